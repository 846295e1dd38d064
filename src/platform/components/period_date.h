// "PeriodDate.clsPeriodDate": first and last day of an accounting period. Our stand-in reads
// t_PeriodDate of the database that the properties string names; a period the calendar lacks
// is an error rather than a zero date that would silently move every date filter.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/date.h"
#include "platform/automation/object.h"

namespace arp::components {

inline constexpr const char* kPeriodDateProgId = "PeriodDate.clsPeriodDate";

class clsPeriodDate : public Object {
  public:
    std::string_view TypeName() const override { return "clsPeriodDate"; }
    // The period comes before the year; start and end receive the period's first and last day.
    virtual void GetPeriodStartEnd(const std::string& props_string, int32_t& period, int32_t& year,
                                   Date& start, Date& end) = 0;
};

class CalendarPeriodDate : public clsPeriodDate {
  public:
    void GetPeriodStartEnd(const std::string& props_string, int32_t& period, int32_t& year,
                           Date& start, Date& end) override;
};

}  // namespace arp::components
