// The caller's side and the period dates of the receivable/payable module, and dropping work
// tables.
#include "common/globals.h"
#include "common/sys_enums.h"
#include "platform/ado/connection.h"
#include "platform/automation/error.h"
#include "platform/automation/factory.h"
#include "platform/components/period_date.h"

namespace arp::SysEnums {
namespace {

// Covers both a null data source and one whose ParseObject is not set, so the callers can use the
// properties without a check of their own.
const CParse& Props(const CDataSourcePtr& ds) {
    if (!ds || !ds->ParseObject) Raise(kErrObjectNotSet, "SysEnums");
    return *ds->ParseObject;
}

// The side's current year or period; a missing setting reads as "0", a NULL raises 94.
int32_t CurrentSetting(const CDataSourcePtr& ds, const char* key) {
    // LeadingNumber reduces the setting to a number before it is converted to a Long.
    return Variant(LeadingNumber(Globals::GetSystemProfile(ds, key, "ARP"))).ToLong();
}

void PeriodStartEnd(const CDataSourcePtr& ds, bool receivable, int32_t year, int32_t period,
                    Date& start, Date& end) {
    const std::string& props = Props(ds).PropsString();
    // Year and period are replaced independently: year 2024 with period 0 means the side's current
    // period number within 2024, not the current period itself.
    if (year == 0) year = CurrentSetting(ds, receivable ? "FARCurYear" : "FAPCurYear");
    if (period == 0) period = CurrentSetting(ds, receivable ? "FARCurPeriod" : "FAPCurPeriod");
    auto calendar = CreateObjectAs<components::clsPeriodDate>(components::kPeriodDateProgId);
    start = Date();
    end = Date();
    // The calendar takes the period before the year, the reverse of the order used in this file.
    calendar->GetPeriodStartEnd(props, period, year, start, end);
}

}  // namespace

bool IsARSubSystem(const CDataSourcePtr& ds) {
    // Upper-casing first makes "nar" match "NAR".
    std::string sub = ToUpperAscii(Props(ds).GetProperty("SubID"));
    return sub == "AR" || sub == "NAR" || sub == "XS";
}

Date GetPeriodStartDate(const CDataSourcePtr& ds, bool receivable, int32_t year, int32_t period) {
    Date start, end;
    PeriodStartEnd(ds, receivable, year, period, start, end);
    return start;
}

Date GetPeriodEndDate(const CDataSourcePtr& ds, bool receivable, int32_t year, int32_t period) {
    Date start, end;
    PeriodStartEnd(ds, receivable, year, period, start, end);
    return end;
}

void DropTable(const ado::ConnectionPtr& connection, const std::string& table) {
    try {
        if (connection) connection->Execute("drop Table " + table);
    } catch (...) {
    }
    // Runs after success and failure alike, so it also clears an error that was pending before the
    // call.
    Err().Clear();
}

}  // namespace arp::SysEnums
