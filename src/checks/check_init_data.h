// The batch of the initialisation-settings check. It writes one row per problem of the side's
// set-up into #ErrorInfo on its connection; the check reads them back with the select below.
#pragma once

#include <string>

namespace arp::checks {

// The whole batch for the receivable side (bArp) or the payable side, in the caller's language.
// bSevereBills makes the opening bills without a contact account severe errors instead of
// warnings.
std::string InitCheckBatch(bool bArp, bool bSevereBills, const std::string& language);

// The read of the batch's findings, in the order they were written.
inline constexpr const char* kInitCheckSelect = " select * from #ErrorInfo ";

}  // namespace arp::checks
