// The settlement entry: groups, the three passes per group, and what stays after a failure.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "bills.h"
#include "billsvc/settlement.h"
#include "platform/automation/yield.h"

namespace arp::billsvc {
namespace {

using testing::At;
using testing::Bill;
using testing::Keys;
using testing::MakeBills;
using testing::Rec;

// Insertion order counts: the filter's conditions and the parts of the group key follow it. The
// first name of a pair is compared in the filter, the second supplies the key.
DictionaryPtr Switch(std::initializer_list<std::pair<const char*, const char*>> entries) {
    auto d = NewDictionary();
    for (const auto& [filter_column, key_column] : entries) d->SetItem(filter_column, key_column);
    return d;
}

struct GroupCase {
    const char* name;
    std::vector<Bill> rows;
    std::vector<std::pair<const char*, const char*>> switches;
    std::vector<std::pair<std::string, std::string>> groups;  // key -> filter, in order
};

TEST(GetGroupFilters, GroupsInOrderOfFirstAppearance) {
    // In the second case both rows have the key A|A, since both entries take their key part from
    // FCustomer; the filter says currency 1, from bill 1, and bill 2's currency 3 does not appear.
    // In the fourth the empty order number stays in the filter but adds nothing to the key, which
    // is C1 and not |C1.
    const GroupCase cases[] = {
        {"a text value with a quote",
         {{.bill_id = 1, .customer = "A'B"},
          {.bill_id = 2, .customer = "C"},
          {.bill_id = 3, .customer = "A'B"}},
         {{"FCustomer", "FCustomer"}},
         {{"A'B", "FCustomer = 'A''B'"}, {"C", "FCustomer = 'C'"}}},
        {"the first row of a group makes its filter",
         {{.bill_id = 1, .customer = "A", .currency = 1},
          {.bill_id = 2, .customer = "A", .currency = 3}},
         {{"FCustomer", "FCustomer"}, {"FCurrencyID", "FCustomer"}},
         {{"A|A", "FCustomer = 'A' and FCurrencyID = 1"}}},
        {"a date column",
         {{.bill_id = 4, .date = Date::FromYmd(2024, 12, 31)}},
         {{"FDate", "FBillID"}},
         {{"4", "FDate = '2024-12-31'"}}},
        {"leading empty key values add no separator",
         {{.bill_id = 1, .customer = "C1"}},
         {{"FOrderNo", "FOrderNo"}, {"FCustomer", "FCustomer"}},
         {{"C1", "FOrderNo = '' and FCustomer = 'C1'"}}},
        {"doubles that print with an exponent are written in plain digits",
         {{.bill_id = 1, .price = 0.00001}, {.bill_id = 2, .price = 1e20}},
         {{"FTaxPrice", "FBillID"}},
         {{"1", "FTaxPrice = 0.00001"}, {"2", "FTaxPrice = 100000000000000000000"}}},
        {"a double finer than plain digits can hold keeps its exponent form",
         {{.bill_id = 1, .price = 1e-30}, {.bill_id = 2, .price = 1.5e-28}},
         {{"FTaxPrice", "FBillID"}},
         {{"1", "FTaxPrice = 1E-30"}, {"2", "FTaxPrice = 1.5E-28"}}},
        {"no switch, no group", {{.bill_id = 1}}, {}, {}},
        {"no row, no group", {}, {{"FCustomer", "FCustomer"}}, {}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = MakeBills(c.rows);
        auto sw = NewDictionary();
        for (const auto& [k, g] : c.switches) sw->SetItem(k, g);
        DictionaryPtr groups = GetGroupFilters(rs, sw);
        ASSERT_EQ(groups->Count(), static_cast<int32_t>(c.groups.size()));
        for (size_t i = 0; i < c.groups.size(); ++i) {
            EXPECT_EQ(groups->Key(static_cast<int32_t>(i + 1)), c.groups[i].first);
            EXPECT_EQ(groups->ItemAt(static_cast<int32_t>(i + 1)).ToString(), c.groups[i].second);
        }
        // The end of the walk is checked just for cases with a switch; without one this test
        // leaves the recordset's position open.
        if (!c.switches.empty()) {
            EXPECT_TRUE(rs->EOF_()) << "the walk leaves rsSrc after its end";
        }
        EXPECT_EQ(rs->Filter(), "");
    }
    // A missing dictionary gives an empty result rather than a null one, so its Count can be asked
    // for at once.
    DictionaryPtr none;
    EXPECT_EQ(GetGroupFilters(MakeBills({{.bill_id = 1}}), none)->Count(), 0);
}

TEST(GetGroupFilters, YieldsOncePerSourceRow) {
    int yields = 0;
    ScopedYieldHook hook([&] { ++yields; });
    auto sw = Switch({{"FCustomer", "FCustomer"}});
    GetGroupFilters(MakeBills({{.bill_id = 1}, {.bill_id = 2}, {.bill_id = 3}}), sw);
    EXPECT_EQ(yields, 3);
}

TEST(GetGroupFilters, NullInAFilterColumnIsRefused) {
    // An empty comparison would drop the column from the group's filter and settle the group
    // against the rows of every other value.
    auto rs = MakeBills({{.bill_id = 1}});
    rs->SetValue("FCustomer", Variant::Null());
    // The key comes from FBillID, which has a value, so the failure can come from the filter
    // column alone.
    auto sw = Switch({{"FCustomer", "FBillID"}});
    try {
        GetGroupFilters(rs, sw);
        ADD_FAILURE() << "a Null filter value must fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrInvalidNull);
    }
}

// The settlement as AmtSettlement runs it, with a lookup that counts the passes.
struct Settlement {
    // The Vector outlives one Run, so a second settlement adds to the records of the first.
    VectorPtr chk = NewVector();
    int passes = 0;
    int32_t check_amt_for = 0, check_with_qty = 0;
    bool Run(ado::RecordsetPtr src, ado::RecordsetPtr dest, DictionaryPtr sw = nullptr) {
        return AmtSettlement("ConnectString={x}", src, dest, chk, check_amt_for, check_with_qty, sw,
                             [this](const std::string&) {
                                 // Passes are counted here because AmtSettlement calls the lookup
                                 // once per pass; it answers 2 whatever text it is asked about.
                                 ++passes;
                                 return 2;
                             });
    }
    // A match adds two records, its first side and then the mirror, so a step of two from position
    // 1 gives one bill per match: six records yield three ids.
    std::vector<int32_t> BillIds() const {
        std::vector<int32_t> ids;
        for (int32_t i = 1; i <= chk->Count(); i += 2)
            ids.push_back(Rec(chk, i)->Item("FBillID").ToLong());
        return ids;
    }
};

TEST(AmtSettlement, SettlesEachGroupInOrderOfFirstAppearance) {
    // In group B bill 1 takes 30 of the 40 on bill 102 and bill 3 the remaining 10; then bill 2
    // settles 20 against 101. That gives 1, 3, 2 although bill 2 stands before bill 3.
    auto src = MakeBills({{.bill_id = 1, .amount_for = 30, .customer = "B"},
                          {.bill_id = 2, .amount_for = 20, .customer = "A'B"},
                          {.bill_id = 3, .amount_for = 10, .customer = "B"}});
    // Bills 103 and 104 would cancel each other in the destination's own pass if it ran without a
    // filter. No source row has customer Z, so no group reaches them.
    auto dest = MakeBills({{.bill_id = 101, .amount_for = 20, .customer = "A'B"},
                           {.bill_id = 102, .amount_for = 40, .customer = "B"},
                           {.bill_id = 103, .amount_for = 50, .customer = "Z"},
                           {.bill_id = 104, .amount_for = -50, .customer = "Z"}});
    Settlement s;
    ASSERT_TRUE(s.Run(src, dest, Switch({{"FCustomer", "FCustomer"}})));
    EXPECT_EQ(s.BillIds(), (std::vector<int32_t>{1, 3, 2})) << "group B first, then A'B";
    EXPECT_EQ(s.passes, 6) << "three passes for each of the two groups";
    for (int r = 0; r < 3; ++r) EXPECT_EQ(At(src, r, "FRemark"), 1) << "source row " << r;
    EXPECT_EQ(At(dest, 0, "FRemark"), 1) << "the quoted group's rows are found";
    EXPECT_EQ(At(dest, 2, "FRemark"), 0) << "rows of no group take part in no pass";
    EXPECT_EQ(At(dest, 3, "FRemark"), 0);
    EXPECT_EQ(src->Filter(), "FCustomer = 'A''B'") << "left on the last group's filter";
    EXPECT_EQ(dest->Filter(), "FCustomer = 'A''B'");
    EXPECT_FALSE(src->EOF_()) << "and on its first row";
}

TEST(AmtSettlement, DateAndNumberGroupsSelectTheirRows) {
    const Date d1 = Date::FromYmd(2024, 1, 31), d2 = Date::FromYmd(2024, 2, 1);
    struct Case {
        const char* name;
        const char* column;
        std::vector<Bill> src, dest;
    };
    // The destination holds the values in the reverse order of the source, with equal amounts
    // throughout. A filter that let both rows through would pair bill 1 with 101 first, and the
    // check for 102 would show it.
    const Case cases[] = {
        {"dates",
         "FDate",
         {{.bill_id = 1, .amount_for = 10, .date = d2},
          {.bill_id = 2, .amount_for = 10, .date = d1}},
         {{.bill_id = 101, .amount_for = 10, .date = d1},
          {.bill_id = 102, .amount_for = 10, .date = d2}}},
        {"numbers",
         "FCurrencyID",
         {{.bill_id = 1, .amount_for = 10, .currency = 3},
          {.bill_id = 2, .amount_for = 10, .currency = 1}},
         {{.bill_id = 101, .amount_for = 10, .currency = 1},
          {.bill_id = 102, .amount_for = 10, .currency = 3}}},
        {"doubles too small or too large for their default text",
         "FTaxPrice",
         {{.bill_id = 1, .amount_for = 10, .price = 1e20},
          {.bill_id = 2, .amount_for = 10, .price = 0.00001}},
         {{.bill_id = 101, .amount_for = 10, .price = 0.00001},
          {.bill_id = 102, .amount_for = 10, .price = 1e20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settlement s;
        ASSERT_TRUE(s.Run(MakeBills(c.src), MakeBills(c.dest), Switch({{c.column, c.column}})));
        ASSERT_EQ(s.chk->Count(), 4);
        EXPECT_EQ(Rec(s.chk, 1)->Item("FBillID_SRC").ToLong(), 102) << "same value only";
        EXPECT_EQ(Rec(s.chk, 3)->Item("FBillID_SRC").ToLong(), 101);
    }
}

TEST(AmtSettlement, WithoutGroupsEveryOpenRowTakesPart) {
    // A null dictionary and an empty one must both mean a single run without a group filter.
    for (DictionaryPtr sw : {DictionaryPtr(), NewDictionary()}) {
        SCOPED_TRACE(sw ? "empty switch dictionary" : "no switch dictionary");
        Settlement s;
        auto src = MakeBills({{.bill_id = 1, .amount_for = 30}, {.bill_id = 2, .amount_for = -10}});
        auto dest = MakeBills({{.bill_id = 101, .amount_for = 20}});
        ASSERT_TRUE(s.Run(src, dest, sw));
        // Pass 1: +30 against -10 leaves 20; pass 3: the 20 against the destination's 20.
        EXPECT_EQ(s.BillIds(), (std::vector<int32_t>{1, 1}));
        EXPECT_EQ(Rec(s.chk, 1)->Item("FCheckAmountFor").ToDouble(), 10);
        EXPECT_EQ(Rec(s.chk, 3)->Item("FCheckAmountFor").ToDouble(), 20);
        EXPECT_EQ(Rec(s.chk, 3)->Item("FRemainAmountFor").ToDouble(), 0)
            << "the source entry's balance runs over both passes: 30 - 10 - 20";
        EXPECT_EQ(At(src, 0, "FRemark"), 1);
        EXPECT_EQ(At(dest, 0, "FRemark"), 1);
        EXPECT_EQ(s.passes, 3) << "the destination's own pass runs and finds no pair";
    }
}

TEST(AmtSettlement, EmptySourceStillSettlesTheDestination) {
    Settlement s;
    // No source row means no group even though a switch is given, and the settlement then runs
    // without groups. The destination's own pass pairs 50 with -50 and records the positive bill
    // 101 first.
    auto dest =
        MakeBills({{.bill_id = 101, .amount_for = 50}, {.bill_id = 102, .amount_for = -50}});
    ASSERT_TRUE(s.Run(MakeBills({}), dest, Switch({{"FCustomer", "FCustomer"}})));
    EXPECT_EQ(s.BillIds(), (std::vector<int32_t>{101}));
    EXPECT_EQ(At(dest, 1, "FRemark"), 1);
}

TEST(AmtSettlement, AbsentDestinationRunsOnlyTheSourcePass) {
    Settlement s;
    auto src = MakeBills({{.bill_id = 1, .amount_for = 30}, {.bill_id = 2, .amount_for = -30}});
    ASSERT_TRUE(s.Run(src, nullptr));
    EXPECT_EQ(s.chk->Count(), 2);
    // With no destination, neither its own pass nor the pass between the two sides runs, so the
    // count is 1 rather than 3.
    EXPECT_EQ(s.passes, 1);
    EXPECT_EQ(src->Filter(), "FCheckAmountFor > 0") << "the filter its pass left";
}

TEST(AmtSettlement, FailuresReturnFalseAndKeepEarlierWork) {
    {
        SCOPED_TRACE("no Vector for the records");
        auto src = MakeBills({{.bill_id = 1, .amount_for = 30}, {.bill_id = 2, .amount_for = -30}});
        VectorPtr none;
        EXPECT_FALSE(AmtSettlement("", src, src, none, 0, 0, nullptr, {}));
        EXPECT_EQ(At(src, 0, "FRemark"), 0) << "no row touched";
    }
    {
        SCOPED_TRACE("a failure in the second group");
        auto src = MakeBills({{.bill_id = 1, .amount_for = 20, .customer = "A"},
                              {.bill_id = 2, .amount_for = 30, .customer = "B"},
                              {.bill_id = 3, .amount_for = 40, .customer = "C"}});
        // The text abc in bill 102 cannot be read as an amount, so group B fails after group A has
        // settled.
        auto dest =
            MakeBills({{.bill_id = 101, .amount_for = 20, .customer = "A"},
                       {.bill_id = 102, .amount_for = 30, .customer = "B", .now_remain = "abc"},
                       {.bill_id = 103, .amount_for = 40, .customer = "C"}});
        Settlement s;
        // The error comes back as false, not as an exception. Nothing is rolled back: what group A
        // wrote to the Vector and to both recordsets stays, and the run stops before group C.
        EXPECT_FALSE(s.Run(src, dest, Switch({{"FCustomer", "FCustomer"}})));
        EXPECT_EQ(s.BillIds(), (std::vector<int32_t>{1})) << "group A's match stays";
        EXPECT_EQ(At(src, 0, "FRemark"), 1);
        EXPECT_EQ(At(dest, 0, "FRemark"), 1);
        EXPECT_EQ(At(src, 2, "FRemark"), 0) << "group C never ran";
    }
    {
        SCOPED_TRACE("a group filter column the destination lacks");
        auto src = MakeBills({{.bill_id = 1, .amount_for = 20}});
        // The second argument leaves FCustomer out of the destination, so the filter built from
        // the source cannot be applied there.
        auto dest = MakeBills({{.bill_id = 101, .amount_for = 20}}, "FCustomer");
        Settlement s;
        EXPECT_FALSE(s.Run(src, dest, Switch({{"FCustomer", "FCustomer"}})));
        EXPECT_EQ(At(src, 0, "FRemark"), 0);
    }
    {
        SCOPED_TRACE("a group value that no filter text can hold exactly");
        // The group filter would read FTaxPrice = 1E-30. Rounded to plain digits it would become 0
        // and pick up bill 101, whose price is 0, so refusing the group keeps two different values
        // apart.
        auto src = MakeBills({{.bill_id = 1, .amount_for = 20, .price = 1e-30}});
        auto dest = MakeBills({{.bill_id = 101, .amount_for = 20, .price = 0}});
        Settlement s;
        EXPECT_FALSE(s.Run(src, dest, Switch({{"FTaxPrice", "FTaxPrice"}})));
        EXPECT_EQ(At(dest, 0, "FRemark"), 0) << "a row of another value is not settled";
    }
    {
        SCOPED_TRACE("a mode without measures, once there are rows");
        Settlement s;
        // Mode 2 has an empty measure map. It is refused once there are rows to measure, which is
        // why the same mode succeeds on two empty recordsets.
        s.check_amt_for = 2;
        EXPECT_FALSE(s.Run(MakeBills({{.bill_id = 1, .amount_for = 20}}),
                           MakeBills({{.bill_id = 101, .amount_for = 20}})));
        Settlement empty;
        empty.check_amt_for = 2;
        EXPECT_TRUE(empty.Run(MakeBills({}), MakeBills({}))) << "no rows, nothing to refuse";
    }
}

// The remaining balances as a recomputation over the whole Vector from zero totals gives them.
void ExpectRunningBalances(const VectorPtr& chk) {
    // The sums are kept per bill, type and entry, so matches of one entry in different groups
    // share one running balance.
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::tuple<double, double, double>> totals;
    // Mirrors take part as well: they carry the other bill's balance under that bill's own key.
    for (int32_t i = 1; i <= chk->Count(); ++i) {
        auto rec = Rec(chk, i);
        // An unseen key starts at three zeros, and the names bind by reference, so the additions
        // at the end of the loop reach the map.
        auto& [t_for, t_local, t_qty] =
            totals[{rec->Item("FBillID").ToLong(), rec->Item("FType").ToLong(),
                    rec->Item("FEntryID").ToLong()}];
        double cf = rec->Item("FCheckAmountFor").ToDouble(),
               cl = rec->Item("FCheckAmount").ToDouble();
        double cq = rec->Item("FCheckQuantity").ToDouble();
        // The quantity takes its sign from the amount: 10 goes with a positive quantity, -10 with
        // a negative one. A zero amount falls in the negative branch.
        EXPECT_EQ(cq, cf > 0 ? std::fabs(cq) : -std::fabs(cq)) << "record " << i;
        // What remains is what the bill had open, less its earlier matches, less this one. With 30
        // open, a match of 10 leaves 20 and a further match of 20 leaves 0.
        EXPECT_EQ(rec->Item("FRemainAmountFor").ToDouble(),
                  rec->Item("FBillRemainAmountFor").ToDouble() - t_for - cf)
            << "record " << i;
        EXPECT_EQ(rec->Item("FRemainAmount").ToDouble(),
                  rec->Item("FBillRemainAmount").ToDouble() - t_local - cl)
            << "record " << i;
        EXPECT_EQ(rec->Item("FRemainQuantity").ToDouble(),
                  rec->Item("FBillRemainQty").ToDouble() - t_qty - cq)
            << "record " << i;
        // The sums grow after the checks; done earlier, this record would be subtracted twice.
        t_for += cf;
        t_local += cl;
        t_qty += cq;
    }
}

TEST(AmtSettlement, BalancesEqualARecomputationOverTheWholeVector) {
    std::vector<Bill> src_rows, dest_rows;
    const char* customers[] = {"A", "B", "C"};
    for (int i = 0; i < 24; ++i) {
        const char* c = customers[i % 3];
        // Rows 3, 7, 11 and so on are negative, so the source's own pass has pairs to settle
        // before the two sides meet.
        double sign = i % 4 == 3 ? -1 : 1;
        // Rows 0 and 10 are both bill 1, entry 1, but belong to customers A and B, so an entry's
        // running balance has to carry over from one group to the next. The local amount is twice
        // the other, 16 against 8 in row 0.
        src_rows.push_back({.bill_id = 1 + i % 5,
                            .amount_for = sign * (8 + i),
                            .amount = sign * (16 + 2 * i),
                            .qty = sign * 4,
                            .price = 2,
                            .customer = c,
                            .entry_id = 1 + i % 2});
        dest_rows.push_back({.bill_id = 100 + i % 4,
                             .amount_for = 10.5 + i,
                             .amount = 21.0 + 2 * i,
                             .qty = 3,
                             .price = 4,
                             .customer = c,
                             .entry_id = 1});
    }
    Settlement s;
    s.check_with_qty = 1;
    ASSERT_TRUE(
        s.Run(MakeBills(src_rows), MakeBills(dest_rows), Switch({{"FCustomer", "FCustomer"}})));
    // An empty Vector would pass the balance checks, as their loop would not run; this floor rules
    // that out.
    ASSERT_GT(s.chk->Count(), 20);
    ExpectRunningBalances(s.chk);
    // A second settlement into the same Vector works its balances out over the earlier records too.
    ASSERT_TRUE(
        s.Run(MakeBills(src_rows), MakeBills(dest_rows), Switch({{"FCustomer", "FCustomer"}})));
    ExpectRunningBalances(s.chk);
}

}  // namespace
}  // namespace arp::billsvc
