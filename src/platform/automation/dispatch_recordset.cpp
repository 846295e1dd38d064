// Recordset arguments of dispatch calls. Kept apart from the rest of the dispatch code because it
// needs the full Recordset class.
#include "platform/ado/recordset.h"
#include "platform/automation/dispatch.h"

namespace arp::dispatch_detail {

std::shared_ptr<ado::Recordset> RecordsetPtrOf(const Variant& v) {
    if (v.IsNothing() || v.IsEmpty()) return nullptr;
    if (!v.IsObject()) Raise(kErrTypeMismatch);
    auto rs = std::dynamic_pointer_cast<ado::Recordset>(v.GetObject());
    if (!rs) Raise(kErrTypeMismatch);
    return rs;
}

Variant Convert<std::shared_ptr<ado::Recordset>>::To(const std::shared_ptr<ado::Recordset>& v) {
    return Variant(ObjectPtr(v));
}

}  // namespace arp::dispatch_detail
