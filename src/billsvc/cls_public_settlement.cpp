// clsPublic: amount settlement.
#include "server/cls_public.h"
#include "server/not_implemented.h"

namespace arp {

bool clsPublic::AmtSettlement(const std::string&, ado::RecordsetPtr&, ado::RecordsetPtr&,
                              VectorPtr&, int32_t, int32_t, const DictionaryPtr&) {
    server::RaiseNotImplemented("clsPublic", "AmtSettlement");
}

}  // namespace arp
