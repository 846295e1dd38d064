// clsInitBalCheck: the closing check, not built yet.
#include "server/cls_init_bal_check.h"
#include "server/not_implemented.h"

namespace arp {

bool clsInitBalCheck::CheckClosingData(const std::string&, const DictionaryPtr&, ado::RecordsetPtr&,
                                       bool&) {
    server::RaiseNotImplemented("clsInitBalCheck", "CheckClosingData");
}

}  // namespace arp
