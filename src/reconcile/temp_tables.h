// CREATE texts of the reconciliation's work tables #AmtCheck, #AmtDetail and #AmtAcct.
#pragma once

#include <string>
#include <vector>

namespace arp::reconcile {

// The six end-balance amount columns, in table order.
const std::vector<std::string>& EndAmountColumns();
// The 18 begin, debit and credit amount columns, in table order.
const std::vector<std::string>& MovementAmountColumns();

// The closing reconciliation's tables: " set nocount on ", #AmtCheck and its indexes, #AmtDetail
// and its index when `show_detail`, always #AmtAcct; the text ends with a line of one blank.
std::string AmtTempTableSql(bool show_detail);

// The tables of the initial and period reconciliation: #AmtCheck with a currency name, and
// #AmtDetail when `show_detail`; without the begin, debit and credit columns when `init_check`.
std::string PeriodTempTableSql(bool show_detail, bool init_check);

}  // namespace arp::reconcile
