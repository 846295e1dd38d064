#include "platform/components/inventory_profile.h"

#include <memory>

#include "common/c_data_source.h"
#include "common/c_parse.h"
#include "common/globals.h"
#include "platform/automation/factory.h"

namespace arp::components {

Variant SystemProfile::GetSysProfile(const std::string& sDsn, const std::string& category,
                                     const std::string& key, const Variant& vDefault) {
    auto parse = std::make_shared<CParse>();
    parse->ParseString(sDsn);
    auto ds = std::make_shared<CDataSource>();
    ds->ParseObject = parse;
    // The setting is read with parameters, so neither the category nor the key can change the
    // statement; an inventory that stored no value answers the caller's default.
    Variant value = Globals::GetSystemProfile(ds, key, category, vDefault);
    return value.IsNull() ? vDefault : value;
}

void RegisterInventoryProfile() {
    detail::RegisterBuiltinClass(std::string(SystemProfile::kProgId),
                                 "{6F1B2C8E-4D0A-4E55-9A21-3C7D5E9B0F14}",
                                 [] { return std::make_shared<SystemProfile>(); });
}

}  // namespace arp::components
