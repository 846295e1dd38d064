// clsInitBalCheck: the initialisation and closing checks and their query builders.
#include "server/cls_init_bal_check.h"
#include "server/not_implemented.h"

namespace arp {

bool clsInitBalCheck::CheckClosingData(const std::string&, const DictionaryPtr&, ado::RecordsetPtr&,
                                       bool&) {
    server::RaiseNotImplemented("clsInitBalCheck", "CheckClosingData");
}

VectorPtr clsInitBalCheck::GetCheckItemDict(const std::string&, const DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetCheckItemDict");
}

}  // namespace arp
