// Opening a recordset on a connection; replaced by the data layer once connections exist.
#include "platform/ado/recordset.h"

namespace arp::ado {

void Recordset::Open(std::string_view, const ConnectionPtr&, int32_t, int32_t) {
    Raise(kErrNotImplemented, "ADODB.Recordset", "Opening on a connection is not built yet.");
}

}  // namespace arp::ado
