// The types a dispatch table names for parameters and results.
//
// A class of objects that the type library shows under a name of its own (Dictionary, Vector,
// Recordset) declares it with a specialisation of DispTypeOf beside the class; any other object
// class is shown as Object.
#pragma once

#include <string_view>

namespace arp {

enum class DispType {
    Void,
    Variant,
    String,
    Integer,
    Long,
    Double,
    Boolean,
    Date,
    Object,
    Dictionary,
    Vector,
    Recordset
};

// The type's name as the type library shows it ("String", "Long", "Dictionary", ...).
std::string_view DispTypeName(DispType t);

template <class T>
struct DispTypeOf {
    static constexpr DispType kType = DispType::Object;
};

}  // namespace arp
