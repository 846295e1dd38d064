// The payable reconciliation with provisional estimates, through the public entry points: the
// module-side figures of the returned rows carry the hand-worked provisional amounts of
// zangu_books.h, and only where the options ask for them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/components/inventory_profile.h"
#include "reconcile/zangu_books.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"

namespace arp {
namespace {

// Accounts 50 and 51 (payable, kept in all currencies), the local currency.
constexpr const char* kLedger = R"sql(
insert into t_account (faccountid, fnumber, fname, fdc, fdetailid, fcurrencyid) values
  (50, '2202.01', 'Payable one', -1, 0, 0), (51, '2202.02', 'Payable two', -1, 0, 0);
insert into t_currency (fcurrencyid, fnumber, fname, fscale) values (1, 'RMB', 'Renminbi', 2);
)sql";

// The module-side figures of a result row.
struct Arp {
    // The amounts stay as text, so a comparison also covers how a figure is written: "0", "NULL"
    // and "-" are three different results, and a default-made Arp holds four empty texts that
    // equal none of them.
    std::string begin, debit, credit, end;
    friend bool operator==(const Arp&, const Arp&) = default;
};

// Found by gtest through argument-dependent lookup; without it a failed comparison would print the
// raw bytes of the struct instead of its figures.
std::ostream& operator<<(std::ostream& os, const Arp& a) {
    return os << "{begin " << a.begin << ", debit " << a.debit << ", credit " << a.credit
              << ", end " << a.end << "}";
}

// Keeps three states apart that a plain read would blur: "-" when the recordset has no such
// column, "NULL" when the column is there but null, and otherwise the value's own text.
std::string Text(const ado::Recordset& rs, const char* field) {
    if (!rs.HasField(field)) return "-";
    Variant v = rs.Value(field);
    return v.IsNull() ? "NULL" : v.ToString();
}

// Result rows by (account number, contact number, row kind).
using Key = std::tuple<std::string, std::string, int32_t>;

// Turns a result into a map that tests can look up by key, whatever the row order. A null
// recordset gives an empty map. The walk leaves the cursor past the last row, so a caller that
// reads the recordset afterwards has to move it back first.
std::map<Key, Arp> ArpFigures(const ado::RecordsetPtr& rs) {
    std::map<Key, Arp> rows;
    if (!rs) return rows;
    // Along the way each row's four amounts are compared with their "For" twins. These are EXPECT
    // checks because the ASSERT forms need a function that returns void.
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        for (const char* pair :
             {"FArpBegAmount", "FArpDebitAmount", "FArpCreditAmount", "FArpAmount"})
            EXPECT_EQ(Text(*rs, pair), Text(*rs, (std::string(pair) + "For").c_str()))
                << pair << ": local-currency provisional amounts in both columns";
        // Assignment through the key means that of two rows with the same account, contact and
        // kind the later one stays.
        rows[{rs->Value("FAcctNumber").ToString(), rs->Value("FItemClassNumber").ToString(),
              rs->Value("FSumSort").ToLong()}] = {
            Text(*rs, "FArpBegAmount"), Text(*rs, "FArpDebitAmount"), Text(*rs, "FArpCreditAmount"),
            Text(*rs, "FArpAmount")};
    }
    return rows;
}

// Gives each test a fresh set of books with both payable accounts, plus the filter and the two
// calls that the tests vary. Tests add the calendar and the receipts themselves, since those
// differ from case to case.
class ZanGuReconcile : public testing::DbTest {
  protected:
    void SetUp() override {
        db_.Exec(zangu_test::kBaseBooks);
        db_.Exec(kLedger);
        props_ = db_.PropsString("AP", "chs", "UserID=1");
    }

    // Builds a new dictionary on each call: payable side, check period 2024/3, item class 8,
    // accounts 50 and 51, currency 0 for all currencies. bZanGu and bWeiWai are left out on
    // purpose, so a filter used as it stands does not ask for provisional amounts.
    DictionaryPtr Filter(bool detail) const {
        auto d = NewDictionary();
        d->SetItem("bArp", false);
        d->SetItem("bShowDetail", detail);
        d->SetItem("bInitCheck", false);
        d->SetItem("BYear", int32_t{2024});
        d->SetItem("BPeriod", int32_t{3});
        d->SetItem("ItemClass", int32_t{8});
        d->SetItem("AcctList", "50,51");
        d->SetItem("AcctLogic", ",");
        d->SetItem("CurrencyID", int32_t{0});
        return d;
    }

    // A failed call is reported here and gives an empty map. Looking up a key in it then yields
    // four empty texts, which differ from kNothing, so a missing row cannot pass for a row of
    // zeros.
    std::map<Key, Arp> Period(DictionaryPtr d) {
        clsInitBalCheck check;
        auto rs = check.GetInitAmtCheck(props_, d);
        EXPECT_TRUE(rs) << "the period reconciliation failed";
        return ArpFigures(rs);
    }
    // Same contract as Period, but the rows of this reconciliation carry no account number: their
    // keys start with an empty text.
    std::map<Key, Arp> Closing(DictionaryPtr d) {
        clsInitBalCheck check;
        auto rs = check.GetClosingAmtCheck(props_, d);
        EXPECT_TRUE(rs) << "the closing reconciliation failed";
        return ArpFigures(rs);
    }

    // A member rather than a local, so that it spans the whole test body and every component call
    // made in it.
    ActivityScope activity_;
    // The connection text that Period and Closing pass on. Tests that open a database per case
    // overwrite it, which is what sends the next call to that database.
    std::string props_;
};

// Row kind 0 marks a contact's own row. Supplier S01 has its receipts on account 2202.01 and S02
// on 2202.02, so the crossed pairs stay at zero.
const Key kS01 = {"2202.01", "S01", 0};
const Key kS02 = {"2202.02", "S02", 0};
// A subtotal row has the account number with a suffix, an empty contact and row kind 101.
const Key kSubtotal01 = {"2202.01(小计)", "", 101};
// A row that exists and shows zeros, as opposed to a row that is absent.
const Arp kNothing = {"0", "0", "0", "0"};

// The period reconciliation, contact by contact. Every case starts from empty module and ledger
// balances, so the module side shows the provisional amounts alone.
TEST_F(ZanGuReconcile, PeriodReconciliationAddsTheProvisionalAmounts) {
    struct Case {
        const char* what;
        std::vector<const char*> books;
        const char* voucher_setting;  // nullptr: none stored
        // zangu asks for the purchase receipts and weiwai for the outsourced ones; the two work
        // independently, so each has cases of its own.
        bool zangu, weiwai;
        int32_t currency;
        Arp s01, s02;
    };
    using namespace zangu_test;
    // On this side the period's amounts stand in the credit column, and the end is begin plus
    // credit: 1360 - 130 = 1230 and 950 - 580 = 370. The last case is the sum of the separate
    // ones: 1360 + 210 + 55 = 1625 to begin, -130 + 40 = -90 in the period, 1535 at the end.
    const std::vector<Case> cases = {
        {"purchase receipts, hook form",
         {kMonthlyCalendar, kPurchaseReceipts},
         nullptr,
         true,
         false,
         0,
         {"1360", "0", "-130", "1230"},
         {"30.3", "0", "0", "30.3"}},
        {"currency 1 counts as all",
         {kMonthlyCalendar, kPurchaseReceipts},
         "0",
         true,
         false,
         1,
         {"1360", "0", "-130", "1230"},
         {"30.3", "0", "0", "30.3"}},
        {"not asked for",
         {kMonthlyCalendar, kPurchaseReceipts},
         nullptr,
         false,
         false,
         0,
         kNothing,
         kNothing},
        {"asked for outsourced receipts only",
         {kMonthlyCalendar, kPurchaseReceipts},
         nullptr,
         false,
         true,
         0,
         kNothing,
         kNothing},
        {"a foreign currency",
         {kMonthlyCalendar, kPurchaseReceipts},
         nullptr,
         true,
         true,
         2,
         kNothing,
         kNothing},
        {"purchase receipts, voucher form",
         {kMonthlyCalendar, kVoucherReceipts},
         "1",
         true,
         false,
         0,
         {"950", "0", "-580", "370"},
         kNothing},
        {"outsourced receipts of both sources",
         {kMonthlyCalendar, kOutsourcedReceipts},
         nullptr,
         false,
         true,
         0,
         {"210", "0", "40", "250"},
         kNothing},
        // Purchase receipt 32 of the outsourced books counts as a purchase receipt (55).
        {"both kinds",
         {kMonthlyCalendar, kPurchaseReceipts, kOutsourcedReceipts},
         nullptr,
         true,
         true,
         0,
         {"1625", "0", "-90", "1535"},
         {"30.3", "0", "0", "30.3"}},
    };
    for (const Case& c : cases) {
        // A database per case, hiding nothing from the fixture's own: the books of one case must
        // not add to the figures of the next, and the stored setting must be absent again where a
        // case wants none.
        testing::TestDatabase db;
        db.Exec(zangu_test::kBaseBooks);
        db.Exec(kLedger);
        // Currency 2 has to exist for the foreign-currency case; the shared ledger holds the local
        // currency alone.
        db.Exec(
            "insert into t_currency (fcurrencyid, fnumber, fname, fscale) values (2, 'USD', "
            "'Dollar', 2)");
        for (const char* books : c.books) db.Exec(books);
        // No stored setting and a stored "0" both lead to the hook form, which is why the first
        // two cases expect equal figures; "1" selects the voucher form.
        if (c.voucher_setting)
            db.Exec(
                std::string("insert into t_systemprofile (fcategory, fkey, fvalue) values ('IC', "
                            "'MakeZanGuVoucher', '") +
                c.voucher_setting + "')");
        // Has to come before Period, which reads props_ and would otherwise reconcile the
        // fixture's database.
        props_ = db.PropsString("AP", "chs", "UserID=1");
        DictionaryPtr d = Filter(true);
        d->SetItem("bZanGu", c.zangu);
        d->SetItem("bWeiWai", c.weiwai);
        d->SetItem("CurrencyID", c.currency);
        std::map<Key, Arp> rows = Period(d);
        EXPECT_EQ(rows[kS01], c.s01) << c.what;
        EXPECT_EQ(rows[kS02], c.s02) << c.what;
        // S01 is the one contact with amounts on this account, so the subtotal equals its row.
        EXPECT_EQ(rows[kSubtotal01], c.s01) << c.what << ": the account subtotal carries them too";
        // The row must be there with zeros: it shows that supplier 101's receipts are not spread
        // over the other account.
        EXPECT_EQ(rows[(Key{"2202.02", "S01", 0})], kNothing) << c.what;
    }
}

TEST_F(ZanGuReconcile, PeriodReconciliationByAccount) {
    db_.Exec(zangu_test::kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    // Without detail there is one row per account, and the contact column holds the text for the
    // total instead of a number.
    DictionaryPtr d = Filter(false);
    d->SetItem("bZanGu", true);
    std::map<Key, Arp> rows = Period(d);
    // Each account has a single supplier with receipts, so these are the same figures as in the
    // detailed rows of the case table.
    EXPECT_EQ(rows[(Key{"2202.01", "合计", 0})], (Arp{"1360", "0", "-130", "1230"}));
    EXPECT_EQ(rows[(Key{"2202.02", "合计", 0})], (Arp{"30.3", "0", "0", "30.3"}));
}

// Without the inventory settings the form of the provisional amounts is unknown: a
// reconciliation that asks for them answers nothing rather than figures without them.
TEST_F(ZanGuReconcile, NoSettingsComponentNoResult) {
    db_.Exec(zangu_test::kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    // Until the end of the test, creating the settings component yields a null object, as if it
    // were not installed.
    ScopedClassOverride missing(std::string(components::SystemProfile::kProgId),
                                [] { return ObjectPtr(); });
    clsInitBalCheck check;
    DictionaryPtr d = Filter(true);
    EXPECT_TRUE(check.GetInitAmtCheck(props_, d)) << "not asked for: the component is not needed";
    // The second half covers both entry points and both flags crosswise: the period call with
    // bZanGu and detail, the closing call with bWeiWai and totals.
    d = Filter(true);
    d->SetItem("bZanGu", true);
    EXPECT_FALSE(check.GetInitAmtCheck(props_, d));
    d = Filter(false);
    d->SetItem("bWeiWai", true);
    EXPECT_FALSE(check.GetClosingAmtCheck(props_, d));
}

TEST_F(ZanGuReconcile, ReceivableSideNeverAddsThem) {
    db_.Exec(zangu_test::kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    DictionaryPtr d = Filter(true);
    d->SetItem("bArp", true);
    d->SetItem("bZanGu", true);
    d->SetItem("bWeiWai", true);
    std::map<Key, Arp> rows = Period(d);
    // Without this the loop below would pass on an empty result and prove nothing.
    ASSERT_FALSE(rows.empty());
    for (const auto& [key, arp] : rows)
        EXPECT_EQ(arp, kNothing) << std::get<0>(key) << "/" << std::get<1>(key);
}

TEST_F(ZanGuReconcile, ThirteenPeriodsPerYear) {
    // Periods are compared as year * N + period. With N = 13, 2023/13 is 26312 and 2024/1 is
    // 26313. With N = 12 both would come to 24289 and the hook would no longer lie before the
    // check period.
    db_.Exec(zangu_test::kThirteenPeriods);
    DictionaryPtr d = Filter(true);
    d->SetItem("BPeriod", int32_t{1});
    d->SetItem("bZanGu", true);
    EXPECT_EQ(Period(d)[kS01], (Arp{"60", "0", "0", "60"}))
        << "the hook of 2023/13 lies before 2024/1";
}

// The closing reconciliation adds the period's provisional amounts to the debit movement.
TEST_F(ZanGuReconcile, ClosingReconciliationTotals) {
    db_.Exec(zangu_test::kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    DictionaryPtr d = Filter(false);
    d->SetItem("bZanGu", true);
    std::map<Key, Arp> rows = Closing(d);
    // Both suppliers in one row: 1360 + 30.3 = 1390.3. The -130 that the period reconciliation
    // shows as credit stands in the debit here, and the end is begin plus debit, 1260.3.
    EXPECT_EQ(rows[(Key{"", "合计", 0})], (Arp{"1390.3", "-130", "0", "1260.3"}));

    d = Filter(true);
    d->SetItem("bZanGu", true);
    rows = Closing(d);
    // The same total split by contact; the two rows add up to the figures above.
    EXPECT_EQ(rows[(Key{"", "S01", 0})], (Arp{"1360", "-130", "0", "1230"})) << "supplier 101";
    EXPECT_EQ(rows[(Key{"", "S02", 0})], (Arp{"30.3", "0", "0", "30.3"})) << "supplier 102";
}

// In the first period with provisional receipts the closing totals take the balance before
// the period as a sum over no receipts: nothing to add, and every amount stays a number.
TEST_F(ZanGuReconcile, ClosingTotalsWithNothingBeforeThePeriod) {
    // The opening is "0" in each case. An SQL sum over no rows is null, and if that reached the
    // result Text would answer "NULL" and the comparison would fail.
    struct Case {
        const char* what;
        std::vector<const char*> books;
        bool voucher_form;
        // False means the case asks for outsourced receipts instead; exactly one of the two flags
        // is set.
        bool zangu;
        int32_t period;
        Arp total;
    };
    using namespace zangu_test;
    // With nothing before the period, debit and end are equal: 400 + 250 + 300 = 950 and 120 + 90
    // = 210. The same 950 and 210 are the openings of 2024/3 in the period test above.
    const std::vector<Case> cases = {
        {"purchase receipts, hook form: receipts 2 and 3 of 2024/1",
         {kPurchaseReceipts},
         false,
         true,
         1,
         {"0", "700", "0", "700"}},
        {"purchase receipts, voucher form: the vouchers of 2024/2 (400, 250 moved back, 300)",
         {kVoucherReceipts},
         true,
         true,
         2,
         {"0", "950", "0", "950"}},
        {"purchase receipts, voucher form, nothing at all in 2024/1",
         {kVoucherReceipts},
         true,
         true,
         1,
         {"0", "0", "0", "0"}},
        {"outsourced receipts, hook form: 120 and 90 in 2024/2",
         {kOutsourcedReceipts},
         false,
         false,
         2,
         {"0", "210", "0", "210"}},
        {"outsourced receipts, voucher form",
         {kOutsourcedReceipts, kOutsourcedVouchers},
         true,
         false,
         2,
         {"0", "210", "0", "210"}},
    };
    for (const Case& c : cases) {
        testing::TestDatabase db;
        db.Exec(kBaseBooks);
        db.Exec(kLedger);
        db.Exec(kMonthlyCalendar);
        for (const char* books : c.books) db.Exec(books);
        if (c.voucher_form)
            db.Exec(
                "insert into t_systemprofile (fcategory, fkey, fvalue) values ('IC', "
                "'MakeZanGuVoucher', '1')");
        props_ = db.PropsString("AP", "chs", "UserID=1");
        DictionaryPtr d = Filter(false);
        // Replaces the 2024/3 that Filter puts in, which would have receipts before it.
        d->SetItem("BPeriod", c.period);
        d->SetItem(c.zangu ? "bZanGu" : "bWeiWai", true);
        clsInitBalCheck check;
        auto rs = check.GetClosingAmtCheck(props_, d);
        // Stops the test on a null recordset, since the lines below dereference it.
        ASSERT_TRUE(rs) << c.what;
        EXPECT_EQ(ArpFigures(rs)[(Key{"", "合计", 0})], c.total) << c.what;
        // No ledger balances: each difference is the module figure negated.
        auto negated = [](const std::string& v) { return v == "0" ? v : "-" + v; };
        // ArpFigures has walked to the end of the recordset, so the cursor must go back before the
        // total row is read. The difference is ledger minus module: 0 - 700 gives "-700", while
        // zero stays "0" and not "-0".
        rs->MoveFirst();
        EXPECT_EQ((Arp{Text(*rs, "FDiffBegAmount"), Text(*rs, "FDiffDebitAmount"),
                       Text(*rs, "FDiffCreditAmount"), Text(*rs, "FDiffAmount")}),
                  (Arp{negated(c.total.begin), negated(c.total.debit), negated(c.total.credit),
                       negated(c.total.end)}))
            << c.what;
    }
}

// A receipt whose voucher id is -1 counts its provisional voucher in the period before the
// voucher's own: receipt 24's voucher of 2024/4 is in the close of 2024/3 and in the opening
// of 2024/4, 950 - 400 + 120 - 300 = 370 for supplier 101.
TEST_F(ZanGuReconcile, VoucherFormCloseIsTheNextOpening) {
    db_.Exec(zangu_test::kMonthlyCalendar);
    db_.Exec(zangu_test::kVoucherReceipts);
    db_.Exec(
        "insert into t_systemprofile (fcategory, fkey, fvalue) values ('IC', 'MakeZanGuVoucher', "
        "'1')");
    // The closing rows have no account number, hence a key of its own instead of kS01.
    const Key s01 = {"", "S01", 0};
    DictionaryPtr d = Filter(true);
    d->SetItem("bZanGu", true);
    EXPECT_EQ(Closing(d)[s01], (Arp{"950", "-580", "0", "370"})) << "the close of 2024/3";
    d = Filter(true);
    d->SetItem("bZanGu", true);
    d->SetItem("BPeriod", int32_t{4});
    // Just the opening is compared; it has to equal the end figure of the close above, 950 - 580 =
    // 370.
    EXPECT_EQ(Closing(d)[s01].begin, "370") << "the opening of 2024/4";
}

// The initial reconciliation's tables hold balances only; the provisional amounts of the check
// period's rows go into them, and the call succeeds.
TEST_F(ZanGuReconcile, InitialReconciliationTakesThemIntoTheBalance) {
    db_.Exec(zangu_test::kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    DictionaryPtr d = Filter(true);
    d->SetItem("bInitCheck", true);
    d->SetItem("bZanGu", true);
    std::map<Key, Arp> rows = Period(d);
    // "-" says that the columns do not exist at all in this result. The balance takes the -130 of
    // 2024/3 itself; the 1360 from before the period is not part of it.
    EXPECT_EQ(rows[kS01], (Arp{"-", "-", "-", "-130"}));
    EXPECT_EQ(rows[kS02], (Arp{"-", "-", "-", "0"}));
}

}  // namespace
}  // namespace arp
