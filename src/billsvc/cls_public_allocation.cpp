// clsPublic: allocation of totals over rows.
#include "server/cls_public.h"
#include "server/not_implemented.h"

namespace arp {

bool clsPublic::GetSwitchData(ado::RecordsetPtr&, const VectorPtr&, std::string&,
                              const DictionaryPtr&) {
    server::RaiseNotImplemented("clsPublic", "GetSwitchData");
}

bool clsPublic::GetSwitchDataExt(const std::string&, ado::RecordsetPtr&, VectorPtr&,
                                 const DictionaryPtr&, std::string&) {
    server::RaiseNotImplemented("clsPublic", "GetSwitchDataExt");
}

bool clsPublic::GetSwitchVectData(VectorPtr&, const VectorPtr&, std::string&) {
    server::RaiseNotImplemented("clsPublic", "GetSwitchVectData");
}

}  // namespace arp
