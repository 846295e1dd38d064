// Text builders behind the provisional-estimate ("暂估") amounts of the payable reconciliation.
//
// The members of clsInitBalCheck read the option dictionary and ask the database, the rights
// component and the inventory settings for what the statements need; everything below only
// assembles text from those answers, so the statements can be checked without a connection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace arp::zangu {

inline constexpr std::string_view kCrLf = "\r\n";

// The stock-receipt entry rows of bill kind 11 (purchase receipts) or 12 (outsourced-processing
// receipts of both sources); the empty text for any other kind.
std::string BillRowsSql(int32_t bill_kind);

// What one provisional-amount SELECT depends on, already read and checked.
struct AmtSelectInput {
    int32_t kind = 1;   // 1 purchase receipts, 2 outsourced receipts
    bool begin = true;  // balance before the period, else the period itself
    bool arp = false;
    bool init_check = false;
    bool chk_for_adjust = false;
    bool closing = false;
    bool show_detail = false;
    bool hook_form = true;          // the inventory keeps no provisional vouchers
    int32_t periods_per_year = 12;  // N
    int32_t cur = 0;                // index of the check period, year * N + period
    std::string ic_start_date;      // inventory start date as date text
    std::string item_class;         // decimal text
    std::string acct_list;          // decimal texts separated by commas
    int32_t currency_id = 0;
    bool item_filter = false;
    std::string str_item_filter;
    bool need_access = false;
    std::string rights_from;
    std::string rights_where;
    std::string bills;  // the bill rows text of the kind (BillRowsSql)
};

// The provisional-amount SELECT; the empty text on the receivable side or for another kind.
std::string AmtSelectSql(const AmtSelectInput& in);

// The update script around the two SELECTs (begin_select is not used when init_check is set).
struct UpdateInput {
    int32_t kind = 1;
    bool init_check = false;
    bool show_detail = false;
    bool closing = false;
};
std::string UpdateSql(const UpdateInput& in, std::string_view begin_select,
                      std::string_view period_select);

}  // namespace arp::zangu
