// clsInitBalCheck: the reconciliation entry points and their script builders.
#include "server/cls_init_bal_check.h"
#include "server/not_implemented.h"

namespace arp {

ado::RecordsetPtr clsInitBalCheck::GetClosingAmtCheck(const std::string&, DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetClosingAmtCheck");
}

ado::RecordsetPtr clsInitBalCheck::GetInitAmtCheck(const std::string&, DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetInitAmtCheck");
}

bool clsInitBalCheck::GetClosingCheckDataSql(DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetClosingCheckDataSql");
}

bool clsInitBalCheck::GetAmtCheckDataSql(DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetAmtCheckDataSql");
}

}  // namespace arp
