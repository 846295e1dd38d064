// Dispatch tables: the type library of a class, and calls by member name or dispatch id with
// variant arguments.
//
// Each public class has one table listing its methods in slot order: name, dispatch id,
// parameters (name, type, by-reference flag, optional with its default) and result type. The
// invoker of a method converts each variant argument to the parameter's C++ type with the
// platform's conversions, calls the member, and writes every by-reference parameter back into
// its argument slot (also when the member raises, as a by-reference argument of the platform
// is the caller's own variable).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/disp_type.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/automation/vector.h"

namespace arp {

struct ParamInfo {
    std::string name;
    DispType type = DispType::Variant;
    bool by_ref = false;
    bool optional = false;
    Variant default_value;  // used when an optional argument is omitted
};

// Makes parameter descriptions readable in the tables.
inline ParamInfo ByVal(std::string name, DispType type) {
    return {std::move(name), type, false, false, {}};
}
inline ParamInfo ByRef(std::string name, DispType type) {
    return {std::move(name), type, true, false, {}};
}
inline ParamInfo Optional(std::string name, DispType type, Variant default_value) {
    return {std::move(name), type, false, true, std::move(default_value)};
}

// Calls the member on `self` with exactly one argument per parameter (defaults already in place).
using Invoker = std::function<Variant(Object& self, std::vector<Variant>& args)>;

struct MethodInfo {
    std::string name;
    int32_t dispid = 0;
    std::vector<ParamInfo> params;
    DispType result = DispType::Void;
    Invoker invoke;

    size_t RequiredCount() const;
    std::string DispIdText() const;  // "0x6003000A"
};

class DispatchTable {
  public:
    DispatchTable(std::string class_name, std::string interface_name, std::string interface_id,
                  std::vector<MethodInfo> methods);

    const std::string& ClassName() const { return class_name_; }
    const std::string& InterfaceName() const { return interface_name_; }
    const std::string& InterfaceId() const { return interface_id_; }  // "" when not published
    const std::vector<MethodInfo>& Methods() const { return methods_; }

    // By name without regard to case, or by dispatch id; nullptr when there is none.
    const MethodInfo* Find(std::string_view name) const;
    const MethodInfo* Find(int32_t dispid) const;

  private:
    std::string class_name_, interface_name_, interface_id_;
    std::vector<MethodInfo> methods_;
};

// Calls a member through the object's table. Omitted trailing optional arguments take their
// defaults and are appended to `args`; by-reference arguments are written back into `args`.
// Errors: 438 when the object has no such member, 449 when a required argument is missing,
// 450 when there are more arguments than parameters, 13 (or 94, 6) when an argument does not
// convert — its description then ends with the argument's position and name.
Variant Invoke(Object& object, std::string_view method, std::vector<Variant>& args);
Variant Invoke(Object& object, int32_t dispid, std::vector<Variant>& args);
Variant Invoke(Object& object, const MethodInfo& method, std::vector<Variant>& args);

// Conversion of arguments and results between variants and the C++ parameter types.
namespace dispatch_detail {

template <class T>
struct Convert;

template <>
struct Convert<Variant> {
    static Variant From(const Variant& v) { return v; }
    static Variant To(const Variant& v) { return v; }
    static bool Fits(DispType t) { return t == DispType::Variant; }
};
template <>
struct Convert<std::string> {
    static std::string From(const Variant& v) { return v.ToString(); }
    static Variant To(const std::string& v) { return Variant(v); }
    static bool Fits(DispType t) { return t == DispType::String; }
};
template <>
struct Convert<int32_t> {
    static int32_t From(const Variant& v) { return v.ToLong(); }
    static Variant To(int32_t v) { return Variant(v); }
    static bool Fits(DispType t) { return t == DispType::Long; }
};
template <>
struct Convert<int16_t> {
    static int16_t From(const Variant& v) { return v.ToInteger(); }
    static Variant To(int16_t v) { return Variant(v); }
    static bool Fits(DispType t) { return t == DispType::Integer; }
};
template <>
struct Convert<double> {
    static double From(const Variant& v) { return v.ToDouble(); }
    static Variant To(double v) { return Variant(v); }
    static bool Fits(DispType t) { return t == DispType::Double; }
};
template <>
struct Convert<bool> {
    static bool From(const Variant& v) { return v.ToBool(); }
    static Variant To(bool v) { return Variant(v); }
    static bool Fits(DispType t) { return t == DispType::Boolean; }
};
template <>
struct Convert<Date> {
    static Date From(const Variant& v) { return v.ToDate(); }
    static Variant To(const Date& v) { return Variant(v); }
    static bool Fits(DispType t) { return t == DispType::Date; }
};
template <>
struct Convert<ObjectPtr> {
    static ObjectPtr From(const Variant& v) { return v.IsEmpty() ? nullptr : v.ToObject(); }
    static Variant To(const ObjectPtr& v) { return Variant(v); }
    static bool Fits(DispType t) { return t == DispType::Object; }
};

// Object parameters of a given class: Nothing passes as nullptr, and so does Empty (an unset
// variable, as the platform converts it to an object); anything else must be an object of that
// class (error 13). The table may declare the parameter as Object or as the class's own type.
template <class T>
requires std::derived_from<T, Object>
struct Convert<std::shared_ptr<T>> {
    static std::shared_ptr<T> From(const Variant& v) {
        if (v.IsNothing() || v.IsEmpty()) return nullptr;
        if (!v.IsObject()) Raise(kErrTypeMismatch);
        auto t = v.TryAs<T>();
        if (!t) Raise(kErrTypeMismatch);
        return t;
    }
    static Variant To(const std::shared_ptr<T>& v) { return Variant(ObjectPtr(v)); }
    static bool Fits(DispType t) { return t == DispTypeOf<T>::kType || t == DispType::Object; }
};

template <class T>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr size_t kArity = sizeof...(A);
};

template <class A>
constexpr bool kIsByRef =
    std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

template <class A>
using Plain = std::remove_cvref_t<A>;

// An argument that does not convert to its parameter's type; Invoke adds the parameter's name.
class ArgumentError : public Error {
  public:
    ArgumentError(const Error& e, size_t index)
        : Error(e.Number(), e.Source(), e.Description()), index_(index) {}
    size_t Index() const { return index_; }

  private:
    size_t index_;
};

template <class T>
T ConvertArgument(const std::vector<Variant>& args, size_t i) {
    try {
        return Convert<T>::From(args[i]);
    } catch (const Error& e) {
        throw ArgumentError(e, i);
    }
}

template <auto M, class C, class R, class... A, size_t... I>
Variant Call(C& self, std::vector<Variant>& args, std::index_sequence<I...>) {
    // Braced initialisation converts the arguments left to right.
    std::tuple<Plain<A>...> locals{ConvertArgument<Plain<A>>(args, I)...};
    auto write_back = [&] {
        ((kIsByRef<A> ? void(args[I] = Convert<Plain<A>>::To(std::get<I>(locals))) : void()), ...);
    };
    try {
        if constexpr (std::is_void_v<R>) {
            (self.*M)(std::get<I>(locals)...);
            write_back();
            return Variant();
        } else {
            Variant result = Convert<Plain<R>>::To((self.*M)(std::get<I>(locals)...));
            write_back();
            return result;
        }
    } catch (...) {
        write_back();
        throw;
    }
}

template <auto M, class C, class R, class... A>
Invoker MakeInvoker(R (C::*)(A...)) {
    return [](Object& self, std::vector<Variant>& args) -> Variant {
        auto* typed = dynamic_cast<C*>(&self);
        if (!typed) Raise(kErrTypeMismatch);
        return Call<M, C, R, A...>(*typed, args, std::index_sequence_for<A...>{});
    };
}

template <class R, class... A>
void CheckSignature(const std::string& name, const std::vector<ParamInfo>& params,
                    DispType result) {
    if (params.size() != sizeof...(A))
        throw std::logic_error("dispatch table of " + name +
                               ": parameter count differs from the member");
    constexpr bool by_ref[] = {kIsByRef<A>..., false};
    size_t i = 0;
    bool ok = true;
    ((ok = ok && params[i].by_ref == by_ref[i] && Convert<Plain<A>>::Fits(params[i].type), ++i),
     ...);
    (void)by_ref;
    (void)i;
    if (!ok)
        throw std::logic_error("dispatch table of " + name +
                               ": parameter passing or type differs from the member");
    if constexpr (std::is_void_v<R>) {
        if (result != DispType::Void)
            throw std::logic_error("dispatch table of " + name + ": result type differs");
    } else {
        if (!Convert<Plain<R>>::Fits(result))
            throw std::logic_error("dispatch table of " + name + ": result type differs");
    }
}

template <class C, class R, class... A>
void CheckMember(R (C::*)(A...), const std::string& name, const std::vector<ParamInfo>& params,
                 DispType result) {
    CheckSignature<R, A...>(name, params, result);
}

}  // namespace dispatch_detail

// A table row bound to member function M; the parameter list must match M's parameters in count,
// passing (non-const reference = by reference) and type, or construction throws std::logic_error.
template <auto M>
MethodInfo BindMethod(std::string name, int32_t dispid, std::vector<ParamInfo> params,
                      DispType result) {
    dispatch_detail::CheckMember(M, name, params, result);
    MethodInfo m{std::move(name), dispid, std::move(params), result, {}};
    m.invoke = dispatch_detail::MakeInvoker<M>(M);
    return m;
}

}  // namespace arp
