// One settlement pass on small in-memory recordsets. Amounts are chosen exact in binary unless a
// case is about the lack of tolerance.
#include <gtest/gtest.h>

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

// Holds the arguments one SettleRows call needs, so a case states just its rows and modes. The
// records in chk outlive the call, and a test may preload chk before running. The mirror map
// starts out null and is left to the pass to fill. Don't copy or move a Pass: the lookup lambda
// captures this, so a copy would count into the original object.
struct Pass {
    VectorPtr chk = NewVector();
    DictionaryPtr fields;
    DictionaryPtr keys = GetChkInfoFieldMap();
    DictionaryPtr mirror;
    int lookups = 0;
    // Stands in for the currency query with a fixed scale of 2 and counts its calls, which lets
    // tests tell whether a pass got as far as the lookup and how often it asked.
    CurrencyScaleLookup lookup = [this](const std::string& dsn) {
        EXPECT_EQ(dsn, "ConnectString={x}") << "the pass hands its properties string on";
        ++lookups;
        return 2;
    };
    // check_amt_for picks the amounts that are matched: 0 the foreign ones, 1 the local ones.
    // with_qty set to 1 lets quantities follow the match, though in mode 1 they stay untouched all
    // the same.
    int32_t check_amt_for, check_with_qty;

    // The field map depends on both modes, so it is built from the constructor's parameters. The
    // members of the same meaning are declared after it and are not yet set at that point.
    explicit Pass(int32_t amt_for = 0, int32_t with_qty = 0)
        : fields(GetAmtFieldMap(amt_for, with_qty)),
          check_amt_for(amt_for),
          check_with_qty(with_qty) {
        // The lookup compares its argument with this very string, so the two literals must be
        // changed together.
        fields->SetItem("sDsn", "ConnectString={x}");
    }
    // Source against destination (s = 1).
    bool Run(ado::RecordsetPtr a, ado::RecordsetPtr b, const std::string& fa = "",
             const std::string& fb = "") {
        return SettleRows(a, b, chk, fields, keys, 0, check_amt_for, check_with_qty, fa, fb, mirror,
                          lookup);
    }
    // Positive against negative rows of one recordset (s = -1).
    bool RunSameSet(ado::RecordsetPtr rs) {
        // Reading the column name from the field map keeps the sign filters on the column that the
        // chosen mode settles; in mode 0 that is FCheckAmountFor.
        std::string col = fields->Item("FAmountFor").ToString();
        // An ADO clone shares the rows but has its own cursor and filter. That lets one side walk
        // the positive rows while the other walks the negative ones, and what is written through
        // the clone can be read back through rs.
        ado::RecordsetPtr clone = rs->Clone();
        return SettleRows(rs, clone, chk, fields, keys, 1, check_amt_for, check_with_qty,
                          col + " > 0", col + " < 0", mirror, lookup);
    }
};

// Numbers the bills upwards from first_id in list order. The tests start source rows at 1 and
// destination rows at 101, so an id in a record tells which side it came from.
std::vector<Bill> Amounts(const std::vector<double>& amounts, int32_t first_id) {
    std::vector<Bill> bills;
    for (double a : amounts) bills.push_back({.bill_id = first_id++, .amount_for = a});
    return bills;
}

// One expected match as seen from the rsA row. Amounts keep the sign of their own row, so a
// same-set match of 40 against -100 is written as 40 and -40.
struct Match {
    int32_t bill, bill_src;
    double amount_for, amount_for_src;
};

// The expected remainders and remarks are listed in row order. FRemark becomes 1 once a match has
// used a row up and stays 0 while something is left. In a same-set case the negative rows are
// listed under a as well, so remain_b and remark_b stay empty.
struct FifoCase {
    const char* name;
    std::vector<double> a, b;  // b empty: a same-set pass over the rows of a
    std::vector<Match> matches;
    std::vector<double> remain_a, remain_b;  // FNowRemainAmtFor after the pass
    std::vector<int> remark_a, remark_b;
};

TEST(SettleRows, MatchesFirstInFirstOut) {
    // 100.01 has no exact binary form, so this difference is not the same double as the literal
    // 0.01. Taking it from the same subtraction gives a value that EXPECT_EQ can compare exactly.
    const double cent_over = 100.01 - 100.0;  // what the double arithmetic leaves open
    // Kind A means the rsA row is used up and rsB keeps a rest; kind B means the rsB row is used
    // up. In the second case 30 meets 60 (kind A, rsB keeps 30), then 50 meets those 30 (kind B,
    // rsA keeps 20). An equal pair finishes both rows and both cursors move on. The last case
    // shows that a destination row of 0 is passed over and keeps remark 0.
    const FifoCase cases[] = {
        {"equal pair finishes both rows", {100}, {100}, {{1, 101, 100, 100}}, {0}, {0}, {1}, {1}},
        {"kind A then kind B",
         {30, 50},
         {60},
         {{1, 101, 30, 30}, {2, 101, 30, 30}},
         {0, 20},
         {0},
         {1, 0},
         {1}},
        {"a partly used row stays current for the next rsB row",
         {100},
         {30, 50},
         {{1, 101, 30, 30}, {1, 102, 50, 50}},
         {20},
         {0, 0},
         {0},
         {1, 1}},
        {"an equal pair moves rsA on",
         {50, 50},
         {50, 50},
         {{1, 101, 50, 50}, {2, 102, 50, 50}},
         {0, 0},
         {0, 0},
         {1, 1},
         {1, 1}},
        {"same set: the positive row is used up",
         {40, -100},
         {},
         {{1, 2, 40, -40}},
         {0, -60},
         {},
         {1, 0},
         {}},
        {"same set: the negative rows are used up",
         {100, -30, -50},
         {},
         {{1, 2, 30, -30}, {1, 3, 50, -50}},
         {20, 0, 0},
         {},
         {0, 1, 1},
         {}},
        {"no tolerance: a cent more stays open",
         {100.01},
         {100},
         {{1, 101, 100, 100}},
         {cent_over},
         {0},
         {0},
         {1}},
        {"no tolerance: the open cent is consumed by the next row",
         {100.01},
         {100, 5},
         {{1, 101, 100, 100}, {1, 102, cent_over, cent_over}},
         {0},
         {0, 5 - cent_over},
         {1},
         {1, 0}},
        {"a destination row with nothing left takes no match",
         {50},
         {0, 50},
         {{1, 102, 50, 50}},
         {0},
         {0, 0},
         {1},
         {0, 1}},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pass pass;
        auto a = MakeBills(Amounts(c.a, 1));
        ado::RecordsetPtr b;
        if (c.b.empty()) {
            ASSERT_TRUE(pass.RunSameSet(a));
        } else {
            b = MakeBills(Amounts(c.b, 101));
            ASSERT_TRUE(pass.Run(a, b));
        }
        // Fatal on purpose: the loop below indexes chk by match number and would read past its end
        // if records were missing.
        ASSERT_EQ(pass.chk->Count(), static_cast<int32_t>(2 * c.matches.size()))
            << "a record and its mirror per match";
        // Rec counts from 1 and a match adds two neighbouring items, so match 0 is found at 1 and
        // 2, match 1 at 3 and 4. At, used further down, counts rows from 0.
        for (size_t i = 0; i < c.matches.size(); ++i) {
            auto rec = Rec(pass.chk, static_cast<int>(2 * i + 1));
            auto mirror = Rec(pass.chk, static_cast<int>(2 * i + 2));
            EXPECT_EQ(rec->Item("FBillID").ToLong(), c.matches[i].bill) << "match " << i;
            EXPECT_EQ(rec->Item("FBillID_SRC").ToLong(), c.matches[i].bill_src) << "match " << i;
            EXPECT_EQ(rec->Item("FCheckAmountFor").ToDouble(), c.matches[i].amount_for);
            EXPECT_EQ(rec->Item("FCheckAmountFor_SRC").ToDouble(), c.matches[i].amount_for_src);
            EXPECT_EQ(mirror->Item("FBillID").ToLong(), c.matches[i].bill_src)
                << "the mirror describes the match from the other row";
            EXPECT_EQ(mirror->Item("FCheckAmountFor").ToDouble(), c.matches[i].amount_for_src);
        }
        for (size_t r = 0; r < c.remain_a.size(); ++r) {
            EXPECT_EQ(At(a, static_cast<int>(r), "FNowRemainAmtFor"), c.remain_a[r])
                << "a row " << r;
            EXPECT_EQ(At(a, static_cast<int>(r), "FRemark"), c.remark_a[r]) << "a row " << r;
            EXPECT_EQ(At(a, static_cast<int>(r), "FNowCheckAmtFor") +
                          At(a, static_cast<int>(r), "FNowRemainAmtFor"),
                      c.a[r])
                << "settled and remaining add up to the row's amount, a row " << r;
        }
        // After a same-set pass b is still null. The loop is skipped then because remain_b is
        // empty, so such a case must not list values for b.
        for (size_t r = 0; r < c.remain_b.size(); ++r) {
            EXPECT_EQ(At(b, static_cast<int>(r), "FNowRemainAmtFor"), c.remain_b[r])
                << "b row " << r;
            EXPECT_EQ(At(b, static_cast<int>(r), "FRemark"), c.remark_b[r]) << "b row " << r;
        }
        EXPECT_EQ(pass.lookups, 1) << "one currency lookup per pass";
        // While it runs, the pass narrows the caller's filter to open rows. What must be left
        // afterwards is the plain side filter it was given: the sign condition from RunSameSet, or
        // the empty string from Run.
        EXPECT_EQ(a->Filter(), c.b.empty() ? "FCheckAmountFor > 0" : "")
            << "the pass puts its filters back";
    }
}

// Pins the key order of a record, which is the order of first writes: a later write to an existing
// key changes its item but not its place. The 12 computed keys come first and the copied ones
// follow, 59 together.
TEST(SettleRows, RecordHas59KeysInFirstWriteOrder) {
    const std::vector<std::string> copied = Keys(GetChkInfoFieldMap());
    struct OrderCase {
        const char* name;
        Bill a, b;
        int32_t with_qty;
        std::vector<std::string> computed;
    };
    // The order shows which branch wrote first. Where quantities follow, the used-up row leads:
    // FCheckQuantity in kind A, FCheckQuantity_SRC in kind B. For local amounts FCheckAmount leads
    // just in the kind A case where they follow; in the other three FCheckAmount_SRC comes first.
    const OrderCase cases[] = {
        {"kind A, local amounts follow",
         {.bill_id = 1, .amount_for = 30, .amount = 60},
         {.bill_id = 2, .amount_for = 60, .amount = 120},
         0,
         {"FCheckAmount", "FCheckAmount_SRC", "FRemainAmount", "FRemainAmount_SRC",
          "FCheckQuantity", "FCheckQuantity_SRC", "FRemainQuantity", "FRemainQuantity_SRC",
          "FCheckAmountFor", "FCheckAmountFor_SRC", "FRemainAmountFor", "FRemainAmountFor_SRC"}},
        {"kind A, nothing follows",
         {.bill_id = 1, .amount_for = 30},
         {.bill_id = 2, .amount_for = 60},
         0,
         {"FCheckAmount_SRC", "FCheckAmount", "FRemainAmount", "FRemainAmount_SRC",
          "FCheckQuantity", "FCheckQuantity_SRC", "FRemainQuantity", "FRemainQuantity_SRC",
          "FCheckAmountFor", "FCheckAmountFor_SRC", "FRemainAmountFor", "FRemainAmountFor_SRC"}},
        {"kind A, quantities follow",
         {.bill_id = 1, .amount_for = 30, .qty = 3, .price = 10},
         {.bill_id = 2, .amount_for = 60, .qty = 6, .price = 10},
         1,
         {"FCheckAmount_SRC", "FCheckAmount", "FRemainAmount", "FRemainAmount_SRC",
          "FCheckQuantity", "FRemainQuantity", "FCheckQuantity_SRC", "FRemainQuantity_SRC",
          "FCheckAmountFor", "FCheckAmountFor_SRC", "FRemainAmountFor", "FRemainAmountFor_SRC"}},
        {"kind B, local amounts and quantities follow",
         {.bill_id = 1, .amount_for = 60, .amount = 60, .qty = 6, .price = 10},
         {.bill_id = 2, .amount_for = 30, .amount = 30, .qty = 3, .price = 10},
         1,
         {"FCheckAmount_SRC", "FCheckAmount", "FRemainAmount", "FRemainAmount_SRC",
          "FCheckQuantity_SRC", "FCheckQuantity", "FRemainQuantity", "FRemainQuantity_SRC",
          "FCheckAmountFor", "FCheckAmountFor_SRC", "FRemainAmountFor", "FRemainAmountFor_SRC"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pass pass(0, c.with_qty);
        ASSERT_TRUE(pass.Run(MakeBills({c.a}), MakeBills({c.b})));
        ASSERT_EQ(pass.chk->Count(), 2);
        std::vector<std::string> expected = c.computed;
        // The copied keys are taken from a fresh field map, so a key added to that map moves the
        // expected list along by itself, while the count of 59 below has to be changed by hand.
        expected.insert(expected.end(), copied.begin(), copied.end());
        EXPECT_EQ(Keys(Rec(pass.chk, 1)), expected);
        EXPECT_EQ(Keys(Rec(pass.chk, 2)), expected) << "the mirror keeps the record's order";
        EXPECT_EQ(Rec(pass.chk, 1)->Count(), 59);
    }
}

// The two rows differ in bill id, price and entry id, so a value read from the wrong side shows
// up. The source row carries price 2.5 and the destination row entry 4.
TEST(SettleRows, CopiedKeysComeFromBothRows) {
    Pass pass;
    ASSERT_TRUE(pass.Run(MakeBills({{.bill_id = 1, .amount_for = 30, .price = 2.5}}),
                         MakeBills({{.bill_id = 2, .amount_for = 60, .entry_id = 4}})));
    auto rec = Rec(pass.chk, 1);
    EXPECT_EQ(rec->Item("FContactID").ToLong(), 7);
    EXPECT_EQ(rec->Item("FInvoiceID").ToLong(), 1);
    EXPECT_EQ(rec->Item("FTaxPrice").ToDouble(), 2.5);
    EXPECT_EQ(rec->Item("FContractNo").ToString(), "CN-1");
    EXPECT_EQ(rec->Item("FContractNo_SRC").ToString(), "CN-2");
    EXPECT_EQ(rec->Item("FEntryID_SRC").ToLong(), 4);
    // The match takes 30 from this row, yet the bill remainder is copied as 60: it is the figure
    // from before the match, and the running balances are computed from such figures.
    EXPECT_EQ(rec->Item("FBillRemainAmountFor_SRC").ToDouble(), 60);
    auto mirror = Rec(pass.chk, 2);
    // Turning a record round does not swap every key. The entry id changes sides, whereas the
    // invoice and the tax price stay those of the source row.
    EXPECT_EQ(mirror->Item("FInvoiceID").ToLong(), 1) << "the mirror keeps side 1's invoice";
    EXPECT_EQ(mirror->Item("FTaxPrice").ToDouble(), 2.5);
    EXPECT_EQ(mirror->Item("FEntryID").ToLong(), 4);
    ASSERT_TRUE(pass.mirror) << "an absent source-key map is built and handed back";
    EXPECT_EQ(pass.mirror->Count(), 28);
}

// check and check_src are the local amounts written to the record; the other four are the working
// columns of the two rows, where settled and remaining must split the row's local amount.
struct LocalCase {
    const char* name;
    Bill a, b;
    double check, check_src;           // record "FCheckAmount", "FCheckAmount_SRC"
    double a_now_check, a_now_remain;  // rows' FNowCheckAmt / FNowRemainAmt after
    double b_now_check, b_now_remain;
};

TEST(SettleRows, LocalAmountsFollowTheForeignMatch) {
    // In kind B, 100 meets 40 in foreign currency. The rsB row is used up and gives its whole
    // local 80; the rsA row settles the same 80 of its 200 and keeps 120. In the last case the
    // foreign match still happens, but with a local amount of 0 on rsB the local 60 of rsA stays
    // open.
    const LocalCase cases[] = {
        {"kind A: the used-up row gives all its local rest",
         {.bill_id = 1, .amount_for = 30, .amount = 60},
         {.bill_id = 2, .amount_for = 60, .amount = 120},
         60,
         60,
         60,
         0,
         60,
         60},
        {"kind B: the partner row takes the local rest of the used-up row",
         {.bill_id = 1, .amount_for = 100, .amount = 200},
         {.bill_id = 2, .amount_for = 40, .amount = 80},
         80,
         80,
         80,
         120,
         80,
         0},
        {"no local amount to settle on the rsB row: nothing follows",
         {.bill_id = 1, .amount_for = 30, .amount = 60},
         {.bill_id = 2, .amount_for = 60, .amount = 0},
         0,
         0,
         0,
         60,
         0,
         0},
    };
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pass pass;
        auto a = MakeBills({c.a}), b = MakeBills({c.b});
        ASSERT_TRUE(pass.Run(a, b));
        auto rec = Rec(pass.chk, 1);
        EXPECT_EQ(rec->Item("FCheckAmount").ToDouble(), c.check);
        EXPECT_EQ(rec->Item("FCheckAmount_SRC").ToDouble(), c.check_src);
        EXPECT_EQ(At(a, 0, "FNowCheckAmt"), c.a_now_check);
        EXPECT_EQ(At(a, 0, "FNowRemainAmt"), c.a_now_remain);
        EXPECT_EQ(At(b, 0, "FNowCheckAmt"), c.b_now_check);
        EXPECT_EQ(At(b, 0, "FNowRemainAmt"), c.b_now_remain);
        EXPECT_EQ(rec->Item("FRemainAmount").ToDouble(), c.a.amount - c.check)
            << "running local balance of the side-1 entry";
    }
}

// The matching writes its results under the foreign keys whatever the mode, and mode 1 then swaps
// them with the local ones. Here 30 meets 60 in local amounts, so 30 ends up under FCheckAmount
// and the foreign key gets the 0. The foreign amounts of 1 are there to show that they are not
// drawn on.
TEST(SettleRows, ModeOneMatchesLocalAmountsUnderTheLocalKeys) {
    Pass pass(1, 1);
    auto a = MakeBills({{.bill_id = 1, .amount_for = 1, .amount = 30, .qty = 3}});
    auto b = MakeBills({{.bill_id = 2, .amount_for = 1, .amount = 60, .qty = 6}});
    ASSERT_TRUE(pass.Run(a, b));
    EXPECT_EQ(At(a, 0, "FNowRemainAmt"), 0) << "mode 1 settles the local working columns";
    EXPECT_EQ(At(b, 0, "FNowRemainAmt"), 30);
    EXPECT_EQ(At(a, 0, "FNowRemainAmtFor"), 1) << "foreign columns are left alone";
    EXPECT_EQ(At(a, 0, "FNowCheckQty"), 0) << "quantities never follow in mode 1";
    auto rec = Rec(pass.chk, 1);
    EXPECT_EQ(rec->Item("FCheckAmount").ToDouble(), 30) << "matched local amount, swapped in";
    EXPECT_EQ(rec->Item("FCheckAmount_SRC").ToDouble(), 30);
    EXPECT_EQ(rec->Item("FCheckAmountFor").ToDouble(), 0);
    EXPECT_EQ(rec->Item("FRemainAmount").ToDouble(), 0);
    // Nothing foreign was settled, so the balance is still the bill's full foreign amount of 1.
    EXPECT_EQ(rec->Item("FRemainAmountFor").ToDouble(), 1);
    EXPECT_EQ(Rec(pass.chk, 2)->Item("FRemainAmount").ToDouble(), 30)
        << "the mirror's local balance is the destination's";
    EXPECT_EQ(Keys(rec)[0], "FCheckAmount_SRC") << "the swap exchanges items, not positions";
}

// check_qty belongs to the rsA row and check_qty_src to the rsB row. They may differ, because the
// used-up row gives its own quantity while the partner's is worked out from the amount and the
// partner's price.
struct QtyCase {
    const char* name;
    Bill a, b;
    double check_qty, check_qty_src;  // record keys after the pass
    double a_remain_qty, b_remain_qty;
};

TEST(SettleRows, QuantitiesFollowWithRoundingAndCaps) {
    // The partner's quantity is matched amount / partner price, rounded to its quantity decimals
    // and capped at what it has left. First case: 30 / 12 = 2.5 becomes 3, and 5 - 3 leaves 2.
    // With two decimals 30 / 8 stays 3.75. In the capped case 30 / 10 asks for 3 but gets 2. The
    // equal pair is the exception: 30 / 10 would give 3, yet rsA hands over all 4, since a
    // finished row must not keep a quantity.
    const QtyCase cases[] = {
        {"kind A: half a unit rounds up, away from zero",
         {.bill_id = 1, .amount_for = 30, .qty = 3, .price = 10},
         {.bill_id = 2, .amount_for = 60, .qty = 5, .price = 12},
         3,
         3,
         0,
         2},
        {"kind A: the partner's quantity is cut to what it has left",
         {.bill_id = 1, .amount_for = 30, .qty = 3, .price = 10},
         {.bill_id = 2, .amount_for = 60, .qty = 2, .price = 10},
         3,
         2,
         0,
         0},
        {"kind A: a partner price of 0 gives quantity 0",
         {.bill_id = 1, .amount_for = 30, .qty = 3, .price = 10},
         {.bill_id = 2, .amount_for = 60, .qty = 5, .price = 0},
         3,
         0,
         0,
         5},
        {"kind A: the partner's quantity decimals",
         {.bill_id = 1, .amount_for = 30, .qty = 3, .price = 10},
         {.bill_id = 2, .amount_for = 60, .qty = 5, .price = 8, .qty_decimal = 2},
         3,
         3.75,
         0,
         1.25},
        {"kind A: a partner without quantity takes none",
         {.bill_id = 1, .amount_for = 30, .qty = 3, .price = 10},
         {.bill_id = 2, .amount_for = 60, .qty = 0, .price = 10},
         3,
         0,
         0,
         0},
        {"kind B: the partner row's quantity from the amount",
         {.bill_id = 1, .amount_for = 100, .qty = 10, .price = 10},
         {.bill_id = 2, .amount_for = 30, .qty = 3, .price = 10},
         3,
         3,
         7,
         0},
        {"kind B, equal pair: the partner gives all its quantity",
         {.bill_id = 1, .amount_for = 30, .qty = 4, .price = 10},
         {.bill_id = 2, .amount_for = 30, .qty = 3, .price = 10},
         4,
         3,
         0,
         0},
    };
    for (const QtyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pass pass(0, 1);
        auto a = MakeBills({c.a}), b = MakeBills({c.b});
        ASSERT_TRUE(pass.Run(a, b));
        auto rec = Rec(pass.chk, 1);
        EXPECT_EQ(rec->Item("FCheckQuantity").ToDouble(), c.check_qty);
        EXPECT_EQ(rec->Item("FCheckQuantity_SRC").ToDouble(), c.check_qty_src);
        EXPECT_EQ(At(a, 0, "FNowRemainQty"), c.a_remain_qty);
        EXPECT_EQ(At(b, 0, "FNowRemainQty"), c.b_remain_qty);
        EXPECT_EQ(At(a, 0, "FNowCheckQty") + At(a, 0, "FNowRemainQty"), c.a.qty);
        // The running balance starts from the bill's quantity, so with a single match it equals
        // the row's own rest. The mirror on the next line gives the same figure for the
        // destination entry.
        EXPECT_EQ(rec->Item("FRemainQuantity").ToDouble(), c.a.qty - c.check_qty);
        EXPECT_EQ(Rec(pass.chk, 2)->Item("FRemainQuantity").ToDouble(), c.b.qty - c.check_qty_src);
    }
}

// Quantities are present on both rows but with_qty is 0. The match writes zeros, and the balance
// step afterwards overwrites just the plain FRemainQuantity, with the bill's 5 less the 0 settled.
TEST(SettleRows, WithoutQuantitiesTheQuantityKeysStayZero) {
    Pass pass;
    ASSERT_TRUE(pass.Run(MakeBills({{.bill_id = 1, .amount_for = 30, .qty = 5}}),
                         MakeBills({{.bill_id = 2, .amount_for = 60, .qty = 9}})));
    auto rec = Rec(pass.chk, 1);
    EXPECT_EQ(rec->Item("FCheckQuantity").ToDouble(), 0);
    EXPECT_EQ(rec->Item("FCheckQuantity_SRC").ToDouble(), 0);
    EXPECT_EQ(rec->Item("FRemainQuantity_SRC").ToDouble(), 0) << "twins keep the match's value";
    EXPECT_EQ(rec->Item("FRemainQuantity").ToDouble(), 5)
        << "the running balance is the entry's remaining quantity";
}

// The source row is the used-up one in these cases, so its whole quantity is settled and the sign
// is the one thing that can differ from the input.
struct SignCase {
    const char* name;
    Bill a, b;
    double check_qty;  // record "FCheckQuantity" after the balances
};

TEST(SettleRows, QuantitySignFollowsTheSettledAmount) {
    // The balance step keeps the size of the quantity and sets its sign from the settled amount:
    // plus for an amount above zero, minus otherwise. Zero therefore counts as negative and turns
    // 2 into -2. That case also shows that a source row of 0 does produce a match, unlike a
    // destination row of 0.
    const SignCase cases[] = {
        {"negative amount, positive quantity",
         {.bill_id = 1, .amount_for = -30, .qty = 3, .price = 10},
         {.bill_id = 2, .amount_for = -60, .qty = 6, .price = 10},
         -3},
        {"zero amount",
         {.bill_id = 1, .amount_for = 0, .qty = 2, .price = 10},
         {.bill_id = 2, .amount_for = 50, .qty = 5, .price = 10},
         -2},
        {"positive amount, negative quantity",
         {.bill_id = 1, .amount_for = 30, .qty = -3, .price = 10},
         {.bill_id = 2, .amount_for = 60, .qty = 6, .price = 10},
         3},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pass pass(0, 1);
        ASSERT_TRUE(pass.Run(MakeBills({c.a}), MakeBills({c.b})));
        EXPECT_EQ(Rec(pass.chk, 1)->Item("FCheckQuantity").ToDouble(), c.check_qty);
    }
}

// Balances are summed per bill id, entry id and bill type. Changing either of the last two gives
// the second row totals of its own, so it ends at 30 - 30 = 0 and not at 30 - 30 - 30 = -30.
TEST(SettleRows, RunningBalancesPerBillEntry) {
    struct EntryCase {
        const char* name;
        Bill second;  // a second source row of bill 1, entry 1 unless changed
        double second_remain;
    };
    const EntryCase cases[] = {
        {"the same entry runs on", {.bill_id = 1, .amount_for = 30}, -30},
        {"another entry id keeps its own totals",
         {.bill_id = 1, .amount_for = 30, .entry_id = 2},
         0},
        {"another bill type keeps its own totals", {.bill_id = 1, .amount_for = 30, .type = 5}, 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pass pass;
        ASSERT_TRUE(pass.Run(MakeBills({{.bill_id = 1, .amount_for = 30}, c.second}),
                             MakeBills({{.bill_id = 9, .amount_for = 60}})));
        // Two matches with two records each: 1 and 3 describe the source rows, 2 and 4 the
        // destination row.
        ASSERT_EQ(pass.chk->Count(), 4);
        EXPECT_EQ(Rec(pass.chk, 1)->Item("FRemainAmountFor").ToDouble(), 0);
        // Both rows show a bill remaining of 30: as one entry, the second match is charged
        // against what the first already took.
        EXPECT_EQ(Rec(pass.chk, 3)->Item("FRemainAmountFor").ToDouble(), c.second_remain);
        EXPECT_EQ(Rec(pass.chk, 4)->Item("FRemainAmountFor").ToDouble(), 0)
            << "destination entry: 60 - 30 - 30";
        // In the first case the source entry's running balance in record 3 is -30, but its twin
        // here still holds 0, the rest of the second row right after its own match. The balance
        // step leaves the twins alone.
        EXPECT_EQ(Rec(pass.chk, 4)->Item("FRemainAmountFor_SRC").ToDouble(), 0)
            << "the _SRC twins keep the values of their match";
    }
}

// The balance step walks the whole Vector, including records that were there before the call, so a
// repeated pass on the same chk goes on from the earlier totals.
TEST(SettleRows, RecordsOfEarlierPassesAreRecomputed) {
    Pass pass;
    // Bill id, type and entry id must equal those of the source row built below, or the old record
    // would count as another entry and the new balance would be 100 - 30 = 70. The 999 and the
    // negative quantity are wrong on purpose, to show that both get replaced.
    auto stale = NewDictionary();
    stale->SetItem("FBillID", 1);
    stale->SetItem("FType", 1000000);
    stale->SetItem("FEntryID", 1);
    stale->SetItem("FCheckAmountFor", 10.0);
    stale->SetItem("FCheckAmount", 0.0);
    stale->SetItem("FCheckQuantity", -2.0);
    stale->SetItem("FBillRemainAmountFor", 100.0);
    stale->SetItem("FBillRemainAmount", 0.0);
    stale->SetItem("FBillRemainQty", 0.0);
    stale->SetItem("FRemainAmountFor", 999.0);
    // The Vector holds the same dictionary object, not a copy, which is why the changes can be
    // read through stale after the pass.
    pass.chk->Add(stale);

    ASSERT_TRUE(pass.Run(MakeBills({{.bill_id = 1, .amount_for = 100}}),
                         MakeBills({{.bill_id = 2, .amount_for = 30}})));
    ASSERT_EQ(pass.chk->Count(), 3);
    EXPECT_EQ(stale->Item("FRemainAmountFor").ToDouble(), 90) << "recomputed from zero totals";
    EXPECT_EQ(stale->Item("FCheckQuantity").ToDouble(), 2) << "sign of the settled amount";
    // The sign is corrected before the balance is taken: 0 - 2 gives -2, whereas the old value of
    // -2 would have given 2.
    EXPECT_EQ(stale->Item("FRemainQuantity").ToDouble(), -2);
    EXPECT_EQ(Rec(pass.chk, 2)->Item("FRemainAmountFor").ToDouble(), 60)
        << "the new record continues after the earlier one: 100 - 10 - 30";
}

TEST(SettleRows, NoOpenRowEndsThePassAtOnce) {
    Pass pass;
    // A remark of 1 marks the row as finished, so the open-row filter leaves rsA empty although 30
    // is still shown as its amount.
    auto a = MakeBills({{.bill_id = 1, .amount_for = 30, .remark = 1}});
    auto b = MakeBills({{.bill_id = 2, .amount_for = 60}});
    ASSERT_TRUE(pass.Run(a, b, "FCurrencyID = 1"));
    EXPECT_EQ(pass.chk->Count(), 0);
    EXPECT_EQ(pass.lookups, 1) << "the lookup comes before the rows are looked at";
    // The early end returns true but skips the step that puts the filters back, so a caller who
    // reuses these recordsets has to reset the filter. The two spaces come from joining " and "
    // with a condition that itself begins with a space, as the bare rsB filter shows.
    EXPECT_EQ(a->Filter(), "FCurrencyID = 1 and  FRemark = 0") << "the open-row filter stays";
    EXPECT_EQ(b->Filter(), " FRemark = 0");
    EXPECT_EQ(At(b, 0, "FNowRemainAmtFor"), 60);
}

TEST(SettleRows, YieldsPerRowOfEitherCursor) {
    // Declared before the hook, which captures it by reference, so that it outlives the hook.
    int yields = 0;
    ScopedYieldHook hook([&] { ++yields; });
    Pass pass;
    // rsB rows 30 and 50 visit rsA's single row once each.
    ASSERT_TRUE(pass.Run(MakeBills({{.bill_id = 1, .amount_for = 100}}),
                         MakeBills(Amounts({30, 50}, 101))));
    // Two rsB rows plus two visits to the rsA row, one for 30 and one for 50.
    EXPECT_EQ(yields, 4);
}

TEST(SettleRows, FailuresKeepTheWorkDoneBefore) {
    {
        // The match updates both rows first and builds the record after that, so a column that is
        // missing on reading stops the pass between the two steps. Nothing is rolled back: the
        // rows say 30 is settled while chk has no record of it.
        SCOPED_TRACE("a column of the record missing in rsB");
        Pass pass;
        auto a = MakeBills({{.bill_id = 1, .amount_for = 30}});
        auto b = MakeBills({{.bill_id = 2, .amount_for = 60}}, "FContractNo");
        // Written out instead of EXPECT_THROW because the error number and the name of the missing
        // column are checked too.
        try {
            pass.Run(a, b);
            ADD_FAILURE() << "the pass must fail";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), kErrAdoNotFound);
            EXPECT_NE(e.Description().find("FContractNo"), std::string::npos) << e.Description();
        }
        EXPECT_EQ(At(a, 0, "FRemark"), 1) << "the match's row writes stay";
        EXPECT_EQ(At(b, 0, "FNowRemainAmtFor"), 30);
        EXPECT_EQ(pass.chk->Count(), 0) << "no half-made record is appended";
    }
    {
        // The filter is applied before the first match, so the rows are still as they were when
        // the error comes.
        SCOPED_TRACE("a filter the recordset rejects");
        Pass pass;
        auto a = MakeBills({{.bill_id = 1, .amount_for = 30}});
        EXPECT_THROW(pass.Run(a, MakeBills({{.bill_id = 2, .amount_for = 60}}), "FNoSuch = 1"),
                     Error);
        EXPECT_EQ(At(a, 0, "FRemark"), 0);
    }
    {
        SCOPED_TRACE("no Vector for the records");
        Pass pass;
        // The Vector is checked ahead of the currency lookup, hence the count of 0 below, in
        // contrast to a pass without open rows, which has already made its lookup.
        pass.chk = nullptr;
        auto a = MakeBills({{.bill_id = 1, .amount_for = 30}});
        EXPECT_THROW(pass.Run(a, MakeBills({{.bill_id = 2, .amount_for = 60}})), Error);
        EXPECT_EQ(At(a, 0, "FRemark"), 0) << "refused before any row is touched";
        EXPECT_EQ(pass.lookups, 0);
    }
    {
        SCOPED_TRACE("an item of the Vector that is no record");
        Pass pass;
        // The matching does not look at older items, so it runs to its end and appends its two
        // records. The error comes from the balance step, which needs each item to be a record;
        // that leaves 1 + 2 = 3 items.
        pass.chk->Add(NewVector());  // an object, but no record
        EXPECT_THROW(pass.Run(MakeBills({{.bill_id = 1, .amount_for = 30}}),
                              MakeBills({{.bill_id = 2, .amount_for = 60}})),
                     Error);
        EXPECT_EQ(pass.chk->Count(), 3) << "the records of the match stay appended";
    }
}

}  // namespace
}  // namespace arp::billsvc
