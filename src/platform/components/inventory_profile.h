// The inventory system's settings component ("nuvarSystem.SystemProfile").
//
// The provisional-estimate amounts ask it one question: whether the inventory keeps
// provisional-estimate vouchers ("MakeZanGuVoucher" of category "IC"). The stand-in answers from
// t_SystemProfile of the database that the properties string names.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace arp::components {

class SystemProfile : public Object {
  public:
    static constexpr std::string_view kProgId = "nuvarSystem.SystemProfile";

    std::string_view TypeName() const override { return "SystemProfile"; }

    // The stored value of the setting `key` of `category` for the database of the properties
    // string `sDsn`; `vDefault` when no value is stored (a row whose value is NULL included).
    virtual Variant GetSysProfile(const std::string& sDsn, const std::string& category,
                                  const std::string& key, const Variant& vDefault);
};

// Enters the stand-in under its ProgID (called with the component's other built-ins).
void RegisterInventoryProfile();

}  // namespace arp::components
