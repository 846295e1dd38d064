// The plain query of clsInitBalCheck and clsPublic.
#include "server/cls_init_bal_check.h"
#include "server/cls_public.h"
#include "server/not_implemented.h"

namespace arp {

ado::RecordsetPtr clsInitBalCheck::GetData(const std::string&, const std::string&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetData");
}

ado::RecordsetPtr clsPublic::GetData(const std::string&, const std::string&) {
    server::RaiseNotImplemented("clsPublic", "GetData");
}

}  // namespace arp
