// The foundation library's global object and its registry reader.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"

namespace arp {

class RegistryAccess : public Object {
  public:
    std::string_view TypeName() const override { return "RegistryAccess"; }
    // The stored value under the full key path (beginning with the hive's full name, such as
    // HKEY_LOCAL_MACHINE; a trailing "\" is ignored), or `default_value` when the key or the
    // value does not exist.
    Variant ReadValue(std::string_view key_path, std::string_view value_name,
                      const Variant& default_value) const;
};

class UtilityGlobal : public Object {
  public:
    std::string_view TypeName() const override { return "UtilityGlobal"; }

    std::shared_ptr<RegistryAccess> Registry() const;
    // The value, or the default when the value is missing (Empty, Null or Nothing); any text,
    // the empty text included, comes back unchanged.
    Variant ValueOrDefault(const Variant& value, const Variant& default_value) const;
    // Each %n (n from 1) replaced by the text of element n - 1 of `args` (lower bound 0). A
    // placeholder without an element, and "%" not followed by a digit, stay as written; the
    // replacements are not searched again. An element that has no text form raises (Null: 94).
    std::string FormatString(std::string_view text, const VariantArray& args) const;
};

// This thread's global object, created on first use.
UtilityGlobal& GetUtilityGlobal();

}  // namespace arp
