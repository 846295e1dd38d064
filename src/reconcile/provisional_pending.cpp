// Until the provisional-estimate updates are built, the payable reconciliation has nothing to
// add between the module-side and the ledger-side scripts. The file goes once they are.
#include "server/cls_init_bal_check.h"

namespace arp {

std::string clsInitBalCheck::GetZanGuUpdateSql(DictionaryPtr, int32_t) { return ""; }

}  // namespace arp
