// The provisional-estimate statements as text: which parts carry which filter, what the update
// script touches, and that nothing but decimal integers reaches the SQL as ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reconcile/zangu_sql.h"

namespace arp::zangu {
namespace {

// Cuts at each CR LF and keeps empty pieces, so a text that ends with CR LF gives a last empty
// line and an empty text gives one empty line. The tests rely on that to see leading and trailing
// line breaks.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t at = text.find("\r\n", start);
        lines.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        // Steps over both characters of the break. When the text ends there, start equals its
        // length, which substr still accepts and answers with an empty text.
        start = at + 2;
    }
    return lines;
}

// Counts every position at which the text occurs. The search resumes one character further on, so
// overlapping hits count too: "aa" occurs twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A complete, valid input for the payable side that each test changes in the one or two fields it
// is about. Fields not set here keep their defaults.
AmtSelectInput Payable(int32_t kind, bool begin, bool hook_form) {
    AmtSelectInput in;
    in.kind = kind;
    in.begin = begin;
    in.hook_form = hook_form;
    in.periods_per_year = 12;
    // The index of check period 2024/3, 2024 * 12 + 3 = 24291, the number the expected conditions
    // contain. It is built with periods_per_year, so a test that changes one must change the other
    // as well.
    in.cur = 2024 * 12 + 3;
    in.ic_start_date = "2024-01-01";
    in.item_class = "8";
    in.acct_list = "50,51";
    // The bill rows have a numbering of their own: amounts of kind 1 are taken from bill rows 11,
    // those of kind 2 from bill rows 12.
    in.bills = BillRowsSql(kind == 1 ? 11 : 12);
    return in;
}

TEST(ZanGuBillRows, OnlyKindsElevenAndTwelveHaveRows) {
    // 1 and 2 are valid for AmtSelectSql but not here; an empty answer keeps the two numberings
    // from being mixed up unnoticed.
    for (int32_t kind : {0, 1, 2, 10, 13}) EXPECT_EQ(BillRowsSql(kind), "") << "kind " << kind;
    const std::string k11 = BillRowsSql(11);
    const std::string k12 = BillRowsSql(12);
    // rfind with position 0 can match at the very start alone, so this is a prefix test. The
    // leading CR LF matters because the rows are pasted straight behind "From (".
    EXPECT_EQ(k11.rfind("\r\nselect 0 FClassTypeID", 0), 0u)
        << "every line, the first too, starts with CR LF";
    EXPECT_EQ(Count(k11, "UNION ALL"), 0u);
    EXPECT_EQ(Count(k12, "\r\nUNION ALL\r\n"), 1u)
        << "kind 12 unites the stock bills and the shop receipts";
    EXPECT_NE(k11.find("where b.ftrantype = 1 and b.FCancellation<>1"), std::string::npos);
    EXPECT_LT(k12.find("where b.ftrantype = 5"), k12.find("from ICShop_SubcIn b"))
        << "the stock-bill rows come first";
    EXPECT_EQ(Count(k12, "Where FIBTag=4)"), 2u) << "both sources drop bills named by a tag-4 hook";
}

TEST(ZanGuAmtSelect, EmptyOnReceivableSideAndForOtherKinds) {
    // Starts from an input that does give a statement, so the empty text can come from the arp
    // flag alone.
    AmtSelectInput in = Payable(1, true, true);
    in.arp = true;
    EXPECT_EQ(AmtSelectSql(in), "");
    for (int32_t kind : {0, 3, 11}) {
        // The kind is changed after Payable has filled in the bill rows, so the kind is what
        // empties the answer and not a lack of rows. 11 is a bill-row kind and is refused here.
        AmtSelectInput other = Payable(1, false, true);
        other.kind = kind;
        EXPECT_EQ(AmtSelectSql(other), "") << "kind " << kind;
    }
}

// The contact range limits only the receipts; rights limit every part and add their join line
// to every part.
TEST(ZanGuAmtSelect, ItemFilterOnReceiptsRightsEverywhere) {
    struct Case {
        int32_t kind;
        bool begin;
        bool hook_form;
        size_t parts;  // SELECTs over the bill rows
    };
    // The period select unites more parts than the one before the period: for purchase receipts
    // three against one in the hook form, two against one in the voucher form. The outsourced kind
    // has 2 and 6 parts, or 2 and 5.
    for (const Case& c : {Case{1, true, true, 1}, Case{1, false, true, 3}, Case{1, true, false, 1},
                          Case{1, false, false, 2}, Case{2, true, true, 2}, Case{2, false, true, 6},
                          Case{2, true, false, 2}, Case{2, false, false, 5}}) {
        // Filter and rights are plain pieces of SQL with distinct wording, so each can be counted
        // in the result without being confused with a condition the builder writes itself.
        AmtSelectInput in = Payable(c.kind, c.begin, c.hook_form);
        in.item_filter = true;
        in.str_item_filter = "t10.FNumber>='S01'";
        in.need_access = true;
        in.rights_from = "left join t_item t13 on b.FCustomer=t13.FItemID";
        in.rights_where = "t13.FItemID>0";
        const std::string sql = AmtSelectSql(in);
        const std::string where = "Kind " + std::to_string(c.kind) +
                                  (c.begin ? " begin" : " period") +
                                  (c.hook_form ? " hook" : " voucher");
        // Counts how often the bill rows are pasted in. The second source of kind 12 follows a
        // UNION ALL and not a "From (", so a part counts once however many sources it has.
        EXPECT_EQ(Count(sql, "From (\r\nselect 0 FClassTypeID"), c.parts) << where;
        EXPECT_EQ(Count(sql, "\r\nleft join t_item t13 on b.FCustomer=t13.FItemID\r\n"), c.parts)
            << where;
        EXPECT_EQ(Count(sql, "\r\n and t13.FItemID>0"), c.parts) << where;
        // One receipts part for purchases and two for outsourcing, whatever the form and period.
        // In the outsourced period select in hook form, all 6 parts thus carry the rights but 2 of
        // them the contact range.
        const size_t receipts = c.kind == 1 ? 1 : 2;
        EXPECT_EQ(Count(sql, " and t10.FNumber>='S01'"), receipts)
            << where << ": receipts parts only";
    }
}

TEST(ZanGuAmtSelect, PeriodIndexUsesPeriodsPerYearButOneConditionKeepsTwelve) {
    AmtSelectInput in = Payable(1, false, false);
    in.periods_per_year = 13;
    // 2024 * 13 + 1 = 26313; this replaces the 24291 from Payable, which would be meaningless with
    // 13 periods.
    in.cur = 2024 * 13 + 1;
    const std::string sql = AmtSelectSql(in);
    // Two hits make up one condition, one for each side of the comparison that follows.
    EXPECT_EQ(Count(sql, "*12"), 2u) << "only the equity-hook bound keeps the literal 12";
    // A row without a tb partner gets 999999 as its bound, above any period index of this size, so
    // the condition holds for it.
    EXPECT_NE(sql.find(" and tz.FYear*12+tz.FPeriod<=isnull(tb.FYear*12+tb.FPeriod,999999)"),
              std::string::npos);
    EXPECT_NE(sql.find("then tz.FYear*13+tz.FPeriod-1 else tz.FYear*13+tz.FPeriod end) = 26313"),
              std::string::npos)
        << "the voucher period is compared with the check period's index under N = 13";
    EXPECT_NE(sql.find("(Fyear*13 + FPeriod) =26313"), std::string::npos);
}

TEST(ZanGuAmtSelect, PeriodConditionFollowsFormAndReconciliation) {
    struct Case {
        int32_t kind;
        bool begin;
        bool init;
        bool hook_form;
        // Compared as exact text, spaces included: some conditions have two blanks after "and" or
        // "when", and the expected texts must repeat them.
        std::string condition;
    };
    // The part the three voucher conditions share. A voucher that meets the test is counted one
    // period earlier: one of 2024/4 has index 24292 and is compared as 24291, so it falls into
    // check period 2024/3.
    const std::string voucher_tail =
        "' and tz.FTranType in (4000,5)) then tz.FYear*12+tz.FPeriod-1 else tz.FYear*12+tz.FPeriod "
        "end) ";
    // The comparison depends on the use: "<" before the period, "=" for the period itself, "<="
    // for the initial reconciliation. The kind 2 rows pass hook_form as false and still expect the
    // bill's own period; the shift by voucher is expected for purchase receipts.
    for (const Case& c : {
             Case{1, true, false, true, " and b.FYear*12+b.FPeriod < 24291"},
             Case{1, false, false, true, " and  b.FYear*12+b.FPeriod = 24291"},
             Case{1, false, true, true, " and b.FYear*12+b.FPeriod <= 24291"},
             Case{2, true, false, false, " and b.FYear*12+b.FPeriod < 24291"},
             Case{2, false, true, false, " and b.FYear*12+b.FPeriod <= 24291"},
             Case{1, true, false, false,
                  " and (case when  b.FVoucherID = -1 or ( b.FDate<'2024-01-01" + voucher_tail +
                      "< 24291"},
             Case{1, false, false, false,
                  " and (case when b.FVoucherID = -1 or (b.FDate<'2024-01-01" + voucher_tail +
                      "= 24291"},
             Case{1, false, true, false,
                  " and (case when b.FVoucherID = -1 or (b.FDate<'2024-01-01" + voucher_tail +
                      "<= 24291"},
         }) {
        AmtSelectInput in = Payable(c.kind, c.begin, c.hook_form);
        in.init_check = c.init;
        const std::string sql = AmtSelectSql(in);
        // The period condition must come directly after the class, account and side conditions, so
        // the whole run is searched for as one text.
        EXPECT_NE(sql.find(" where b.FItemClassID=8 and b.FAccountID in (50,51)  and b.Frp = 0" +
                           c.condition),
                  std::string::npos)
            << "kind " << c.kind << (c.begin ? " begin" : " period") << (c.init ? " init" : "")
            << (c.hook_form ? " hook" : " voucher") << "\n"
            << sql;
    }
}

TEST(ZanGuAmtSelect, ClosingBeforePeriodHasNoKeysNorGrouping) {
    AmtSelectInput in = Payable(1, true, true);
    in.closing = true;
    const std::vector<std::string> lines = SplitLines(AmtSelectSql(in));
    // Guards the fixed indexes below; with fewer lines they would read past the vector.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Select ") << "no key columns: one total row";
    EXPECT_EQ(lines.back(), "") << "an empty grouping line";
    // An aggregate without a grouping gives exactly one row, even over no receipts, and that row
    // is what the closing total is updated from.
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("group by b.") != std::string::npos; }),
              0);
}

TEST(ZanGuAmtSelect, CurrencyConditions) {
    struct Case {
        bool adjust;
        int32_t currency;
        size_t equal_one;  // " and b.FCurrencyID = 1"
        size_t above_one;  // " and b.FCurrencyID > 1 "
    };
    // The hook-form period select has three parts, and an ordinary currency condition goes into
    // each of them. Currency 0 adds none. With the adjustment flag, currency 1 turns into a single
    // "> 1" condition.
    for (const Case& c : {Case{false, 0, 0, 0}, Case{false, 1, 3, 0}, Case{true, 1, 0, 1}}) {
        AmtSelectInput in = Payable(1, false, true);
        in.chk_for_adjust = c.adjust;
        in.currency_id = c.currency;
        const std::string sql = AmtSelectSql(in);
        EXPECT_EQ(Count(sql, " and b.FCurrencyID = 1"), c.equal_one)
            << c.adjust << "/" << c.currency;
        EXPECT_EQ(Count(sql, " and b.FCurrencyID > 1 "), c.above_one)
            << c.adjust << "/" << c.currency;
        EXPECT_EQ(Count(sql, "b.Frp = 0"), c.adjust ? 0u : 3u)
            << "the side condition is left out when every foreign currency is reconciled";
    }
}

TEST(ZanGuUpdate, StatementsTargetsAndColumns) {
    struct Case {
        // Filled by position below: kind, init_check, show_detail, closing.
        UpdateInput in;
        size_t statements;
        std::string table;
        std::string period_columns;  // "" when no movement column is touched
        std::string period_join;
    };
    // The movement goes to the credit column, except in the closing reconciliation, which puts it
    // in the debit column.
    const std::string credit =
        "v1.FArpCreditAmountfor = v1.FArpCreditAmountfor + isnull(u1.FAmountFor,0)";
    const std::string debit =
        "v1.FArpDebitAmountfor = v1.FArpDebitAmountfor + isnull(u1.FAmountFor,0)";
    // Detail decides the target table and whether the contact joins in; closing drops the account
    // from the join; the initial check leaves out the statement for the time before the period, so
    // one statement remains.
    for (const Case& c : {
             Case{{1, false, false, false},
                  2,
                  "#Amtcheck",
                  credit,
                  ") u1 on (v1.FYear = u1.Fyear and v1.FPeriod = u1.FPeriod and v1.FAcctID = "
                  "u1.FAccountID)"},
             Case{{2, false, true, false},
                  2,
                  "#AmtDetail",
                  credit,
                  ") u1 on (v1.FYear = u1.Fyear and v1.FPeriod = u1.FPeriod and v1.FAcctID = "
                  "u1.FAccountID and v1.FItemClassID = u1.FCustomer )"},
             Case{{1, false, false, true},
                  2,
                  "#Amtcheck",
                  debit,
                  ") u1 on (v1.FYear = u1.Fyear and v1.FPeriod = u1.FPeriod )"},
             Case{{1, true, true, false},
                  1,
                  "#AmtDetail",
                  "",
                  ") u1 on (v1.FYear = u1.Fyear and v1.FPeriod = u1.FPeriod and v1.FAcctID = "
                  "u1.FAccountID and v1.FItemClassID = u1.FCustomer )"},
         }) {
        // Marker texts stand in for the two selects. That keeps this test independent of
        // AmtSelectSql and shows where each select ends up.
        const std::string sql = UpdateSql(c.in, "\r\nBEGIN_SELECT", "\r\nPERIOD_SELECT");
        const std::string where =
            "kind " + std::to_string(c.in.kind) + (c.in.init_check ? " init" : "") +
            (c.in.show_detail ? " detail" : "") + (c.in.closing ? " closing" : "");
        EXPECT_EQ(Count(sql, "\r\nupdate v1 set"), c.statements) << where;
        EXPECT_EQ(Count(sql, "from " + c.table + " v1 inner join (\r\n"), c.statements) << where;
        // Equals 1 for the normal runs and 0 for the initial one, where the given select must not
        // be used at all.
        EXPECT_EQ(Count(sql, "BEGIN_SELECT"), c.statements - 1) << where;
        EXPECT_NE(sql.find("PERIOD_SELECT\r\n" + c.period_join), std::string::npos) << where << "\n"
                                                                                    << sql;
        if (c.period_columns.empty()) {
            EXPECT_EQ(Count(sql, "Credit"), 0u)
                << where << ": the initial tables have no movement columns";
            EXPECT_EQ(Count(sql, "Beg"), 0u) << where;
            // The line break and "from" right behind the last column prove that the assignment
            // list ends there.
            EXPECT_NE(sql.find("v1.FArpAmount = v1.FArpAmount + isnull(u1.FAmount,0)\r\nfrom "),
                      std::string::npos)
                << where << ": the balance alone, no dangling comma";
        } else {
            EXPECT_NE(sql.find(c.period_columns), std::string::npos) << where;
        }
        EXPECT_EQ(Count(sql, "\r\n-- "), c.statements)
            << where << ": a comment before each statement";
    }
    // For an unknown kind the answer is empty even though both selects are given.
    EXPECT_EQ(UpdateSql({3, false, false, false}, "x", "y"), "");
}

TEST(ZanGuUpdate, BeforePeriodJoinsOnAccountOrOnTheTotalRow) {
    // With detail, the opening amounts are matched by account and contact. Year and period take no
    // part, because the select sums over all earlier periods.
    const std::string open = UpdateSql({1, false, true, false}, "\r\nB", "\r\nP");
    EXPECT_NE(
        open.find(
            "\r\nB\r\n) u1 on v1.FAcctID = u1.FAccountID and v1.FItemClassID = u1.FCustomer \r\n"),
        std::string::npos)
        << open;
    // In the closing run the select before the period returns one row without keys, so there is
    // nothing to match on and 1=1 joins it to the total row.
    const std::string closing = UpdateSql({2, false, false, true}, "\r\nB", "\r\nP");
    EXPECT_NE(closing.find("\r\nB\r\n) u1 on 1=1 \r\n-- 委外暂估更新应收应付余额"),
              std::string::npos)
        << closing;
    // The script starts with a line break and the comment of its first statement.
    EXPECT_EQ(closing.rfind("\r\n-- 委外暂估更新应收应付期初余额\r\n", 0), 0u);
}

}  // namespace
}  // namespace arp::zangu
