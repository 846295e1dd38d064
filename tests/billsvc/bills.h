// Small in-memory bill recordsets for the settlement tests: every column that the measure maps
// and the check-information record read, plus a text, a date and a number column to group by.
#pragma once

#include <string>
#include <vector>

#include "platform/ado/recordset.h"
#include "platform/automation/date.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/vector.h"

namespace arp::billsvc::testing {

struct Bill {
    int32_t bill_id = 0;
    double amount_for = 0;  // foreign amount to settle (also its remaining and the bill's)
    double amount = 0;      // local amount to settle
    double qty = 0;         // quantity to settle
    double price = 0;       // FTaxPrice
    int32_t qty_decimal = 0;
    std::string customer = "C1";  // text column FCustomer
    int32_t currency = 1;         // number column FCurrencyID
    int32_t entry_id = 1;
    int32_t type = 1000000;
    int32_t remark = 0;
    Date date = Date::FromYmd(2024, 3, 5);  // date column FDate
    const char* now_remain = nullptr;  // a text stored as it is in FNowRemainAmtFor
};

// The columns a settlement reads, in a fixed order; `without` leaves one out.
ado::RecordsetPtr MakeBills(const std::vector<Bill>& bills, const std::string& without = "");

// Reading the rows back, by position in the recordset's full row order.
double At(const ado::RecordsetPtr& rs, int row, const std::string& column);

// The records of a Vector as Dictionaries.
DictionaryPtr Rec(const VectorPtr& v, int i);

// The keys of a Dictionary in order.
std::vector<std::string> Keys(const DictionaryPtr& d);

}  // namespace arp::billsvc::testing
