/*
 * Calls an object's methods by name or by number through the table the object supplies. The two
 * lookups by name and by id find the method's record and hand it to the Invoke that takes a
 * MethodInfo, which checks the argument count, fills in defaults and runs the method. Failures on
 * the way are raised as errors that name the class or method concerned. The table refuses
 * duplicates when it is built, so a lookup has at most one answer.
 */
#include "platform/automation/dispatch.h"

#include <cstdio>

namespace arp {

std::string_view DispTypeName(DispType t) {
    switch (t) {
        case DispType::Void:
            return "Void";
        case DispType::Variant:
            return "Variant";
        case DispType::String:
            return "String";
        case DispType::Integer:
            return "Integer";
        case DispType::Long:
            return "Long";
        case DispType::Double:
            return "Double";
        case DispType::Boolean:
            return "Boolean";
        case DispType::Date:
            return "Date";
        case DispType::Object:
            return "Object";
        case DispType::Dictionary:
            return "Dictionary";
        case DispType::Vector:
            return "Vector";
        case DispType::Recordset:
            return "Recordset";
    }
    // Reached only by a value outside the enumerators.
    return "Variant";
}

// Optional parameters may be left out only at the end of the list: for required, optional,
// required, optional the answer is 3.
size_t MethodInfo::RequiredCount() const {
    size_t n = params.size();
    while (n > 0 && params[n - 1].optional) --n;
    return n;
}

std::string MethodInfo::DispIdText() const {
    char buf[16];
    // The cast shows a negative id as its 32-bit pattern: -4 becomes 0xFFFFFFFC.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(dispid));
    return buf;
}

DispatchTable::DispatchTable(std::string class_name, std::string interface_name,
                             std::string interface_id, std::vector<MethodInfo> methods)
    : class_name_(std::move(class_name)),
      interface_name_(std::move(interface_name)),
      interface_id_(std::move(interface_id)),
      methods_(std::move(methods)) {
    // Compares each pair once, on methods_ since the parameter has been moved from. Names are
    // matched without case as in Find, which would otherwise reach only the first of two.
    for (size_t i = 0; i < methods_.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (methods_[i].dispid == methods_[j].dispid ||
                EqualsNoCase(methods_[i].name, methods_[j].name))
                throw std::logic_error("dispatch table of " + class_name_ + ": " +
                                       methods_[i].name + " repeats the name or id of " +
                                       methods_[j].name);
}

const MethodInfo* DispatchTable::Find(std::string_view name) const {
    for (const auto& m : methods_)
        if (EqualsNoCase(m.name, name)) return &m;
    return nullptr;
}

const MethodInfo* DispatchTable::Find(int32_t dispid) const {
    for (const auto& m : methods_)
        if (m.dispid == dispid) return &m;
    return nullptr;
}

namespace {

const DispatchTable& TableOf(Object& object) {
    const DispatchTable* table = object.Dispatch();
    if (!table)
        Raise(kErrNoSuchMember, std::string(object.TypeName()),
              std::string(object.TypeName()) + " cannot be called by name");
    return *table;
}

// Being [[noreturn]], it lets the callers dereference their method pointer right after the null
// check.
[[noreturn]] void NoSuchMember(const DispatchTable& table, const std::string& what) {
    Raise(kErrNoSuchMember, table.ClassName(),
          "Object doesn't support this property or method: " + table.ClassName() + "." + what);
}

}  // namespace

Variant Invoke(Object& object, const MethodInfo& method, std::vector<Variant>& args) {
    const size_t given = args.size();
    if (given > method.params.size())
        Raise(kErrWrongArgCount, method.name,
              method.name + " takes at most " + std::to_string(method.params.size()) +
                  " arguments; " + std::to_string(given) + " given");
    // given is the index of the first missing argument, and lies inside params because
    // RequiredCount is at most params.size().
    if (given < method.RequiredCount())
        Raise(kErrArgNotOptional, method.name,
              "Argument not optional: " + method.name + " needs `" + method.params[given].name +
                  "` (" + std::to_string(method.RequiredCount()) + " required, " +
                  std::to_string(given) + " given)");
    // The caller's own vector grows by the defaults. After the checks above, each parameter filled
    // here is optional.
    for (size_t i = given; i < method.params.size(); ++i)
        args.push_back(method.params[i].default_value);
    try {
        return method.invoke(object, args);
    } catch (const dispatch_detail::ArgumentError& e) {
        // The index counts from 0 and the message from 1. A source already set in the error is
        // kept; other kinds of exception pass through unchanged.
        const size_t i = e.Index();
        const std::string name = i < method.params.size() ? method.params[i].name : "?";
        throw Error(e.Number(), e.Source().empty() ? method.name : e.Source(),
                    e.Description() + " (argument " + std::to_string(i + 1) + " `" + name +
                        "` of " + method.name + ")");
    }
}

Variant Invoke(Object& object, std::string_view method, std::vector<Variant>& args) {
    const DispatchTable& table = TableOf(object);
    const MethodInfo* m = table.Find(method);
    if (!m) NoSuchMember(table, std::string(method));
    return Invoke(object, *m, args);
}

Variant Invoke(Object& object, int32_t dispid, std::vector<Variant>& args) {
    const DispatchTable& table = TableOf(object);
    const MethodInfo* m = table.Find(dispid);
    if (!m) {
        // Made only to borrow DispIdText for the message.
        MethodInfo probe;
        probe.dispid = dispid;
        NoSuchMember(table, "dispatch id " + probe.DispIdText());
    }
    return Invoke(object, *m, args);
}

}  // namespace arp
