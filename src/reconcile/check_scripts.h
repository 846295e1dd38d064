// The builders of the four reconciliation scripts ("Chk_CreateTable", "Chk_InitArpAmt",
// "Chk_InitGlAmt", "Chk_UpdateTable"), written into the option dictionary.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/automation/dictionary.h"
#include "reconcile/amount_sql.h"

namespace arp::reconcile {

// What the builders need from the caller's session.
struct ScriptEnv {
    // A user-visible label in the caller's language.
    std::function<std::string(std::string_view text, std::string_view language)> translate;
    // The derived table of the contacts the user may see; empty when no restriction applies.
    std::function<std::string()> item_access_sql;
    RightsProvider rights;
};

// Writes bItemFilter/strItemFilter, bDptFilter/strDptFilter and bEmpFilter/strEmpFilter.
void WriteRangeFilters(Dictionary& filter);

// The closing reconciliation. False (with only the range filters written) when AcctList and
// AcctLogic have different numbers of entries; errors raise.
bool BuildClosingScripts(Dictionary& filter, const ScriptEnv& env);

// The initial (bInitCheck) or period reconciliation; errors raise.
bool BuildPeriodScripts(Dictionary& filter, const ScriptEnv& env);

}  // namespace arp::reconcile
