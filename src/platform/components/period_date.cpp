/*
 * Looks up one accounting period by year and number in t_PeriodDate, over a connection opened for
 * this one call; a missing row or a NULL date raises before start or end is written.
 */
#include "platform/components/period_date.h"

#include "platform/automation/error.h"
#include "platform/components/props_connection.h"

namespace arp::components {

void CalendarPeriodDate::GetPeriodStartEnd(const std::string& props_string, int32_t& period,
                                           int32_t& year, Date& start, Date& end) {
    auto cn = OpenDatabaseOf(props_string, kPeriodDateProgId);
    // Both numbers are int32_t, so the joined text can hold only digits and a sign: year 2024 and
    // period 3 end it with "FYear = 2024 and FPeriod = 3".
    auto rs = cn->Execute("select FStartDate, FEndDate from t_PeriodDate where FYear = " +
                          std::to_string(year) + " and FPeriod = " + std::to_string(period));
    if (rs->EOF_())
        Raise(kErrInvalidCall, kPeriodDateProgId,
              "period " + std::to_string(period) + " of " + std::to_string(year) +
                  " is not in the accounting calendar");
    Variant s = rs->Value("FStartDate"), e = rs->Value("FEndDate");
    if (s.IsNull() || e.IsNull())
        Raise(kErrInvalidNull, kPeriodDateProgId,
              "period " + std::to_string(period) + " of " + std::to_string(year) +
                  " has no start or end date in the accounting calendar");
    start = s.ToDate();
    end = e.ToDate();
    cn->Close();
}

}  // namespace arp::components
