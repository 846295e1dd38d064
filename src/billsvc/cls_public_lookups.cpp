// clsPublic: lookups and the check-information text files.
#include "server/cls_public.h"
#include "server/not_implemented.h"

namespace arp {

bool clsPublic::WriteCheckInfoByVector(const VectorPtr&, const std::string&) {
    server::RaiseNotImplemented("clsPublic", "WriteCheckInfoByVector");
}

bool clsPublic::WriteCheckInfoByRs(const ado::RecordsetPtr&, const std::string&) {
    server::RaiseNotImplemented("clsPublic", "WriteCheckInfoByRs");
}

int32_t clsPublic::GetDefaultAcctID(const std::string&, int32_t, int32_t, int32_t) {
    server::RaiseNotImplemented("clsPublic", "GetDefaultAcctID");
}

Date clsPublic::GetCurFincDate(const std::string&, bool) {
    server::RaiseNotImplemented("clsPublic", "GetCurFincDate");
}

}  // namespace arp
