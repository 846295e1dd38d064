// The amount scripts of the reconciliation: the module side (contact balances, opening
// documents and settlement entries) and the general-ledger side (balances and unposted
// vouchers). Each is a set of UPDATEs of the work table joined to an aggregate, so they fill
// only the rows that the create script made.
#pragma once

#include <functional>
#include <string>

#include "platform/automation/dictionary.h"

namespace arp::reconcile {

// The source tables whose rows the data-access rights restrict.
enum class RightsSource { BegData, ContactBal };
// Answers the rights dictionary (NeedAccess, From, Where) for a source; raises when the rights
// cannot be determined.
using RightsProvider = std::function<DictionaryPtr(RightsSource)>;

// The work table that the amount scripts fill, as the scripts write it.
inline const char* WorkTable(bool show_detail) { return show_detail ? "#amtdetail" : "#amtcheck"; }

std::string InitArpAmtSql(const Dictionary& filter, const RightsProvider& rights);
std::string InitGlAmtSql(const Dictionary& filter);

}  // namespace arp::reconcile
