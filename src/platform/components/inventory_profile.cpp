#include "platform/components/inventory_profile.h"

#include <memory>

#include "platform/ado/command.h"
#include "platform/automation/factory.h"
#include "platform/components/props_connection.h"

namespace arp::components {

Variant SystemProfile::GetSysProfile(const std::string& sDsn, const std::string& category,
                                     const std::string& key, const Variant& vDefault) {
    auto cmd = ado::NewCommand();
    cmd->ActiveConnection = OpenDatabaseOf(sDsn, std::string(kProgId));
    // The setting is read with parameters, so neither the category nor the key can change the
    // statement; an inventory that stored no value answers the caller's default.
    cmd->CommandText = "Select FValue From t_SystemProfile Where FCategory = ? And FKey = ?";
    cmd->AppendParameter(
        cmd->CreateParameter("", ado::adVarChar, ado::adParamInput, 30, Variant(category)));
    cmd->AppendParameter(
        cmd->CreateParameter("", ado::adVarChar, ado::adParamInput, 30, Variant(key)));
    auto rs = cmd->Execute();
    Variant value = rs->EOF_() ? Variant::Null() : rs->Value("FValue");
    cmd->ActiveConnection->Close();
    return value.IsNull() ? vDefault : value;
}

void RegisterInventoryProfile() {
    detail::RegisterBuiltinClass(std::string(SystemProfile::kProgId),
                                 "{6F1B2C8E-4D0A-4E55-9A21-3C7D5E9B0F14}",
                                 [] { return std::make_shared<SystemProfile>(); });
}

}  // namespace arp::components
