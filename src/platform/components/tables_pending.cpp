// Stand-in members that read the product database; they arrive with the data-access layer.
#include "platform/automation/error.h"
#include "platform/components/data_access.h"
#include "platform/components/period_date.h"

namespace arp::components {

Variant TableDataAccess::IsUsed(const std::string&, const Variant&) {
    Raise(kErrNotImplemented, kDataAccessProgId);
}
Variant TableDataAccess::GetRowAccessInfo2(const std::string&, const Variant&, const VectorPtr&) {
    Raise(kErrNotImplemented, kDataAccessProgId);
}
void CalendarPeriodDate::GetPeriodStartEnd(const std::string&, int32_t&, int32_t&, Date&, Date&) {
    Raise(kErrNotImplemented, kPeriodDateProgId);
}

}  // namespace arp::components
