// The automation variant and the conversions of the platform that the system relies on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/decimal.h"
#include "platform/automation/error.h"
#include "platform/automation/object.h"

namespace arp {

// Variant type codes as the automation runtime numbers them.
enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Double = 5,
    Date = 7,
    String = 8,
    Object = 9,
    Boolean = 11,
    Decimal = 14,
    Array = 0x200C,  // array of variants
};

class Variant;
// A variant array, lower bound 0. Shared so that an array passed by reference stays one array.
using VariantArray = std::shared_ptr<std::vector<Variant>>;

struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
};

class Variant {
  public:
    Variant() = default;  // Empty
    // Copy, move and destruction are out of line: inlined std::variant moves draw false
    // maybe-uninitialized warnings from g++ 12 in the callers' code.
    Variant(const Variant&);
    Variant(Variant&&) noexcept;
    Variant& operator=(const Variant&);
    Variant& operator=(Variant&&) noexcept;
    ~Variant();
    Variant(bool v) : v_(v) {}
    Variant(int16_t v) : v_(v) {}
    Variant(int32_t v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(const Decimal& v) : v_(v) {}
    Variant(const Date& v) : v_(v) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(ObjectPtr v) : v_(std::move(v)) {}
    template <class T>
    requires std::is_base_of_v<Object, T> Variant(std::shared_ptr<T> v)
        : v_(ObjectPtr(std::move(v))) {}
    Variant(VariantArray v) : v_(std::move(v)) {}
    Variant(std::nullptr_t) : v_(ObjectPtr()) {}  // Nothing

    static Variant Null() {
        Variant v;
        v.v_ = NullTag{};
        return v;
    }
    static Variant Nothing() { return Variant(ObjectPtr()); }
    static Variant Long(int64_t v);  // raises overflow outside 32 bits
    static Variant Array(std::vector<Variant> items = {});

    VarType Type() const;
    bool IsEmpty() const { return v_.index() == 0; }
    bool IsNull() const { return std::holds_alternative<NullTag>(v_); }
    bool IsObject() const { return std::holds_alternative<ObjectPtr>(v_); }
    bool IsNothing() const { return IsObject() && !std::get<ObjectPtr>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool IsNumeric() const;  // Integer, Long, Double, Decimal, Boolean
    // "Missing" in the platform's sense: Empty, Null or Nothing.
    bool IsMissing() const { return IsEmpty() || IsNull() || IsNothing(); }

    // Conversions with the platform's rules (see variant.cpp for the cases).
    bool ToBool() const;           // CBool
    int16_t ToInteger() const;     // CInt: banker's rounding, overflow error 6
    int32_t ToLong() const;        // CLng: banker's rounding, overflow error 6
    double ToDouble() const;       // CDbl
    Decimal ToDecimal() const;     // CDec
    Date ToDate() const;           // CDate
    std::string ToString() const;  // CStr: numbers with up to 15 significant digits
    ObjectPtr ToObject() const;    // error 13 unless an object (Nothing allowed)

    // The object as class T; error 13 when it is another kind of object or no object,
    // error 91 when it is Nothing.
    template <class T>
    std::shared_ptr<T> As() const {
        ObjectPtr o = ToObject();
        if (!o) Raise(kErrObjectNotSet);
        auto t = std::dynamic_pointer_cast<T>(o);
        if (!t) Raise(kErrTypeMismatch);
        return t;
    }
    // As above, but Nothing and non-objects give nullptr.
    template <class T>
    std::shared_ptr<T> TryAs() const {
        if (!IsObject()) return nullptr;
        return std::dynamic_pointer_cast<T>(std::get<ObjectPtr>(v_));
    }

    // Direct access to the stored value; the caller checks Type() first.
    bool GetBool() const { return std::get<bool>(v_); }
    int16_t GetInteger() const { return std::get<int16_t>(v_); }
    int32_t GetLong() const { return std::get<int32_t>(v_); }
    double GetDouble() const { return std::get<double>(v_); }
    const Decimal& GetDecimal() const { return std::get<Decimal>(v_); }
    const Date& GetDate() const { return std::get<Date>(v_); }
    const std::string& GetString() const { return std::get<std::string>(v_); }
    const ObjectPtr& GetObject() const { return std::get<ObjectPtr>(v_); }
    const VariantArray& GetArray() const { return std::get<VariantArray>(v_); }

    // Same type and same value (objects by identity); for tests and containers.
    // Out of line: inlined std::variant comparison draws false maybe-uninitialized warnings.
    friend bool operator==(const Variant& a, const Variant& b);

  private:
    std::variant<std::monostate, NullTag, int16_t, int32_t, double, Date, std::string, ObjectPtr,
                 bool, Decimal, VariantArray>
        v_;
};

// "the number at the start of that text, read with "." as the decimal separator (0 when the
// text does not begin with a number)"; a number converts as itself, Null raises 94.
double LeadingNumber(const Variant& v);

// The platform's Round: half to even, to `digits` decimals.
double RoundHalfEven(double v, int digits = 0);

// Text comparison without regard to case (ASCII letters fold; other characters compare as they
// are), and the helpers built on it.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);

}  // namespace arp
