// Shared procedures of the SysEnums module: the caller's side, period dates of the
// receivable/payable module, commercial rounding and dropping temporary tables.
#pragma once

#include <cstdint>
#include <string>

#include "common/c_data_source.h"
#include "platform/ado/recordset.h"
#include "platform/automation/date.h"
#include "platform/automation/variant.h"

namespace arp::SysEnums {

// True when the properties' "SubID" is AR, NAR or XS in any case; error 5 without "SubID".
bool IsARSubSystem(const CDataSourcePtr& ds);
// First / last day of the period of the receivable (or payable) side; a year or period of 0
// stands for the side's current one.
Date GetPeriodStartDate(const CDataSourcePtr& ds, bool receivable, int32_t year, int32_t period);
Date GetPeriodEndDate(const CDataSourcePtr& ds, bool receivable, int32_t year, int32_t period);

// Rounds to `decimals` places with halves going away from zero, judged on the value's decimal
// text (2.675 gives 2.68 although its double lies below). Null and non-numbers give 0.
Variant RoundHalfUp(const Variant& value, int32_t decimals);

// Drops the table on the connection; every failure (a missing table above all) is ignored and
// leaves no pending error.
void DropTable(const ado::ConnectionPtr& connection, const std::string& table);

}  // namespace arp::SysEnums
