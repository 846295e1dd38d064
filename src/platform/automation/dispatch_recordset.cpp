// Recordset arguments of dispatch calls. Kept apart from the rest of the dispatch code because it
// needs the full Recordset class.
#include "platform/ado/recordset.h"
#include "platform/automation/dispatch.h"

namespace arp::dispatch_detail {

std::shared_ptr<ado::Recordset> RecordsetPtrOf(const Variant& v) {
    if (v.IsNothing()) return nullptr;
    if (!v.IsObject()) Raise(kErrTypeMismatch);
    const ObjectPtr& o = v.GetObject();
    // Recordset derives from Object alone, so the static cast is exact once the class is known.
    if (o->TypeName() != "Recordset") Raise(kErrTypeMismatch);
    return std::static_pointer_cast<ado::Recordset>(o);
}

Variant Convert<std::shared_ptr<ado::Recordset>>::To(const std::shared_ptr<ado::Recordset>& v) {
    return Variant(ObjectPtr(v));
}

}  // namespace arp::dispatch_detail
