// The reconciliation end to end on the real database: options in, rows of #AmtCheck out, every
// figure worked out by hand from the books in books.h.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/automation/yield.h"
#include "reconcile/books.h"
#include "reconcile/check_info_sql.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"

namespace arp {
namespace {

using reconcile_test::kBooks;

// One result row: the columns by lower-case name.
using Row = std::map<std::string, Variant>;

// A null recordset and one without rows both come back as an empty vector, so a test that must
// tell "answered nothing" from "no rows" checks the recordset pointer itself before calling this.
std::vector<Row> Rows(const ado::RecordsetPtr& rs) {
    std::vector<Row> rows;
    if (!rs || rs->RecordCount() == 0) return rows;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        Row r;
        // Lower-casing the names here is what lets the tests look columns up in lower case
        // whatever case the query returns. A column that is missing makes the later at() throw,
        // which fails the test instead of passing as an empty value.
        for (int32_t i = 0; i < rs->FieldCount(); ++i)
            r[ToLowerAscii(rs->Field(i).name)] = rs->Value(i);
        rows.push_back(std::move(r));
    }
    return rows;
}

// The text must be a valid decimal literal, because the parse result is dereferenced directly.
// Comparing through Decimal keeps figures such as 800.50 exact, which a double comparison would
// not promise.
Decimal D(const char* text) { return *Decimal::Parse(text); }

// Begin, debit, credit and end balance of one side, as decimal texts.
struct Amounts {
    // The four figures are compared one by one against four columns; none is derived from the
    // others here. When a check runs without movements, end alone is read and the other three
    // carry no meaning.
    const char* beg;
    const char* debit;
    const char* credit;
    const char* end;
};

struct ExpectedRow {
    const char* acct_number;  // FAcctNumber
    const char* number;       // FItemClassNumber
    // Tells detail rows (0) from the rollup rows, which carry 101, 106 or 109 in the expectations
    // below. A totals row asked for without detail also carries 0.
    int sumsort;
    Amounts arp;
    Amounts gl;
};

// The amount columns are exact decimals and the differences are ledger minus module.
void ExpectAmounts(const Row& row, const char* side, const Amounts& a, bool movements,
                   const std::string& what) {
    // The type is asserted before GetDecimal, so a column that comes back as a double or as text
    // fails even when its value looks right. The fatal assertion leaves just this lambda, so the
    // remaining columns of the row are still checked.
    auto check = [&](const std::string& column, const char* expected) {
        const Variant& v = row.at(ToLowerAscii(column));
        ASSERT_EQ(v.Type(), VarType::Decimal)
            << what << ": " << column << " is not an exact number";
        EXPECT_EQ(v.GetDecimal(), D(expected))
            << what << ": " << column << " is " << v.GetDecimal().ToString();
    };
    // The end balance has no kind in its column name: side "Arp" gives FArpAmount, while the begin
    // balance is FArpBegAmount. It is checked first because rows of the initial reconciliation
    // have this column but no movement columns.
    check(std::string("F") + side + "Amount", a.end);
    if (!movements) return;
    check(std::string("F") + side + "BegAmount", a.beg);
    check(std::string("F") + side + "DebitAmount", a.debit);
    check(std::string("F") + side + "CreditAmount", a.credit);
}

// Works from the row's own figures and not from the expected ones, so it also covers the
// foreign-currency columns that ExpectedRow leaves out. With movements it checks eight columns,
// without them two. Example: C02 at period end has a ledger debit of 750.50 and a module debit of
// 800.50, so FDiffDebitAmount must be -50.
void ExpectDifferences(const Row& row, bool movements, const std::string& what) {
    std::vector<std::string> kinds = {""};
    if (movements) kinds = {"", "Beg", "Debit", "Credit"};
    for (const auto& kind : kinds)
        for (const char* cur : {"", "For"}) {
            // Builds side, kind and currency suffix into one name: "GL", "Beg" and "For" give
            // fglbegamountfor. The suffix "For" selects the foreign-currency amount, no suffix the
            // local one.
            auto get = [&](const char* side) {
                return row.at(ToLowerAscii(std::string("F") + side + kind + "Amount" + cur))
                    .ToDecimal();
            };
            EXPECT_EQ(get("Diff"), get("GL") - get("Arp"))
                << what << ": the " << kind << cur << " difference is not ledger minus module";
        }
}

// Rows are matched by position, so the order in which the reconciliation returns them is part of
// what is tested; a correct set of rows in another order fails.
void ExpectRows(const std::vector<Row>& rows, const std::vector<ExpectedRow>& expected,
                bool movements, const std::string& what) {
    // Keeps the loop from indexing past the shorter vector. The assertion returns from this helper
    // alone and the calling test goes on, which is why tests that index rows afterwards assert the
    // size again.
    ASSERT_EQ(rows.size(), expected.size()) << what << ": number of rows";
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const auto& e = expected[i];
        std::string label = what + ", row " + std::to_string(i + 1) + " (" + e.number + ")";
        EXPECT_EQ(r.at("facctnumber").ToString(), e.acct_number) << label;
        EXPECT_EQ(r.at("fitemclassnumber").ToString(), e.number) << label;
        EXPECT_EQ(r.at("fsumsort").ToLong(), e.sumsort) << label;
        ExpectAmounts(r, "Arp", e.arp, movements, label + " module side");
        ExpectAmounts(r, "GL", e.gl, movements, label + " ledger side");
        ExpectDifferences(r, movements, label);
    }
}

class Reconciliation : public testing::DbTest {
  protected:
    // Runs before each test, so a test body can rely on the books being loaded and adds its own
    // rights, settings or documents on top of them.
    void SetUp() override { db_.Exec(kBooks); }

    // The user id 1 is the one the rights tests insert into t_accessuser, t_accesstable and
    // t_accessrow. Changing it here would leave those restrictions without effect.
    std::string Dsn(std::string_view sub_id = "AR") const {
        return db_.PropsString(sub_id, "chs", "UserID=1");
    }

    // The options of a period-end reconciliation of 2009/1, receivable side, per contact.
    static DictionaryPtr ClosingFilter() {
        // A new dictionary on each call matters, because the reconciliation writes its own entries
        // into the one it is given. bArp and bShowDetail are left out on purpose of the defaults:
        // the first closing test checks that both come back as true.
        auto f = NewDictionary();
        f->SetItem("BYear", 2009);
        f->SetItem("BPeriod", 1);
        f->SetItem("ItemClass", 1);
        f->SetItem("CurrencyID", 0);
        f->SetItem("AcctList", "1122");
        // One sign per account in AcctList, separated by commas like the accounts. A single "-"
        // against two accounts is refused, as FailuresAnswerNothing checks.
        f->SetItem("AcctLogic", "+");
        f->SetItem("bInitCheck", false);
        f->SetItem("bUnPost", false);
        return f;
    }

    // The period form is called without account signs. It still carries bInitCheck false; tests of
    // the opening balances set it to true, and that switch decides whether the rows have movement
    // columns.
    static DictionaryPtr PeriodFilter() {
        auto f = ClosingFilter();
        f->Remove("AcctLogic");
        return f;
    }

    ado::RecordsetPtr Closing(const DictionaryPtr& f, std::string_view sub_id = "AR") {
        // The copy is a second pointer to the same dictionary, so whatever the call writes into it
        // can be read back through f afterwards. Several tests depend on that.
        DictionaryPtr filter = f;
        return check_.GetClosingAmtCheck(Dsn(sub_id), filter);
    }
    // Serves two forms: with bInitCheck true it gives opening balances, otherwise the begin
    // balance, movements and end balance of one period. Both put the account number on each row,
    // which the closing form leaves blank.
    ado::RecordsetPtr Initial(const DictionaryPtr& f, std::string_view sub_id = "AR") {
        DictionaryPtr filter = f;
        return check_.GetInitAmtCheck(Dsn(sub_id), filter);
    }

    // Declared before check_, so it is constructed first and destroyed last, and the scope is in
    // place for the whole life of the object under test.
    ActivityScope activity_;
    clsInitBalCheck check_;
};

// --- period end -------------------------------------------------------------------------------

TEST_F(Reconciliation, ClosingPerContactGivesContactRowsAndRollups) {
    auto f = ClosingFilter();
    auto rs = Closing(f);
    ASSERT_TRUE(rs) << "the closing reconciliation answered nothing";
    auto rows = Rows(rs);
    // The rollups are sums of the contact rows: module debits 500 + 800.50 + 350 = 1650.50, ledger
    // debits 500 + 750.50 + 350 = 1600.50. The 50 between them is C02's unposted voucher, which
    // the first case of ClosingBranches brings in. The row kinds run 106, 109, 101, so the order
    // does not follow FSumSort.
    ExpectRows(rows,
               {
                   {"", "C01", 0, {"1000", "500", "300", "1200"}, {"1000", "500", "300", "1200"}},
                   {"", "C02", 0, {"0", "800.50", "0", "800.50"}, {"0", "750.50", "0", "750.50"}},
                   {"", "C03", 0, {"700", "350", "0", "1050"}, {"700", "350", "0", "1050"}},
                   {"",
                    "(期间小计)",
                    106,
                    {"1700", "1650.50", "300", "3050.50"},
                    {"1700", "1600.50", "300", "3000.50"}},
                   {"",
                    "(年小计)",
                    109,
                    {"1700", "1650.50", "300", "3050.50"},
                    {"1700", "1600.50", "300", "3000.50"}},
                   {"",
                    "(合计)",
                    101,
                    {"1700", "1650.50", "300", "3050.50"},
                    {"1700", "1600.50", "300", "3000.50"}},
               },
               true, "closing per contact");
    // ExpectRows can fail on the size and return without ending this test, so the size is asserted
    // once more before rows are indexed directly.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].at("fitemclassid").ToLong(), 101) << "contact rows carry the contact's id";
    EXPECT_EQ(rows[0].at("fitemclassname").ToString(), "华东贸易");
    // C03's module end balance is 1050 in local currency and 150 in USD, a rate of 7; the expected
    // rows above hold the local figure only.
    EXPECT_EQ(rows[2].at("farpamountfor").ToDecimal(), D("150")) << "the USD amounts of C03";
    for (const auto& r : rows) {
        EXPECT_EQ(r.at("facctid").ToLong(), 0) << "closing rows carry no account";
        EXPECT_EQ(r.at("fcurrencyid").ToLong(), 0);
        EXPECT_EQ(r.at("famountdecimal").ToLong(), 2) << "decimals of the local currency";
    }
    // The three rollups differ in which of year and period they still hold: the period subtotal
    // has both, the year subtotal loses the period, and the grand total loses the year as well.
    EXPECT_EQ(rows[3].at("fyear").ToLong(), 2009);
    EXPECT_EQ(rows[3].at("fperiod").ToLong(), 1);
    EXPECT_TRUE(rows[4].at("fperiod").IsNull()) << "the year subtotal rolls the periods up";
    EXPECT_TRUE(rows[5].at("fyear").IsNull()) << "the grand total rolls the years up";
    // Starts at 1 to compare each row with the one before it. The comparison is strict, so a
    // repeated FID fails too.
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(rows[i - 1].at("fid").ToLong(), rows[i].at("fid").ToLong()) << "rows come by FID";

    // What the call leaves in the caller's dictionary.
    EXPECT_TRUE(f->Item("bArp").ToBool());
    EXPECT_TRUE(f->Item("bShowDetail").ToBool());
    EXPECT_TRUE(f->Item("bClosingAmt").ToBool());
    // The language and sDSN both come from the properties string and not from the options the
    // caller set.
    EXPECT_EQ(f->Item("strLanguage").ToString(), "chs");
    EXPECT_EQ(f->Item("sDSN").ToString(), Dsn());
    // The script texts have to stay in the dictionary after the call:
    // WorkTablesCarryStatisticsOnceFilled takes Chk_CreateTable from there and runs it again.
    for (const char* key :
         {"Chk_CreateTable", "Chk_InitArpAmt", "Chk_InitGlAmt", "Chk_UpdateTable"})
        EXPECT_TRUE(f->Lookup(key)) << key;
    // These keys must be absent altogether, not merely false. The initial reconciliation differs
    // here, as it does write bChkForAdjust back.
    for (const char* key : {"bZanGu", "bWeiWai", "bChkForAdjust"})
        EXPECT_FALSE(f->Lookup(key)) << key << " must not be written back";
}

// The reversed-sign case, set against 1122 alone, shows what 2203 contributes: begin 1700 to 1500,
// credit 300 to 200, end 3000.50 to 2700.50. The end is therefore not begin + debit - credit,
// which would be 2900.50, because movements and balances follow different sign rules. In the
// payable case with an unposted voucher, V02's 30 raises the ledger debit from 400 to 430 and the
// end from 900 to 930.
TEST_F(Reconciliation, ClosingBranches) {
    struct Case {
        const char* what;
        // Laid over ClosingFilter, so a case names just what differs from a receivable,
        // per-contact, posted-only reconciliation of all currencies.
        std::vector<std::pair<const char*, Variant>> options;
        std::vector<ExpectedRow> rows;
        // The decimals expected in FAmountDecimal. The single-currency case overrides the default
        // with 4, since asking for one currency returns that currency's decimals and not the local
        // ones.
        int decimals = 2;
    } cases[] = {
        {"unposted vouchers of the period added to the ledger",
         {{"bUnPost", true}},
         {
             {"", "C01", 0, {"1000", "500", "300", "1200"}, {"1000", "500", "300", "1200"}},
             {"", "C02", 0, {"0", "800.50", "0", "800.50"}, {"0", "800.50", "0", "800.50"}},
             {"", "C03", 0, {"700", "350", "0", "1050"}, {"700", "350", "0", "1050"}},
             {"",
              "(期间小计)",
              106,
              {"1700", "1650.50", "300", "3050.50"},
              {"1700", "1650.50", "300", "3050.50"}},
             {"",
              "(年小计)",
              109,
              {"1700", "1650.50", "300", "3050.50"},
              {"1700", "1650.50", "300", "3050.50"}},
             {"",
              "(合计)",
              101,
              {"1700", "1650.50", "300", "3050.50"},
              {"1700", "1650.50", "300", "3050.50"}},
         }},
        {"totals without detail, with unposted vouchers",
         {{"bShowDetail", false}, {"bUnPost", true}},
         {{"",
           "合计",
           0,
           {"1700", "1650.50", "300", "3050.50"},
           {"1700", "1650.50", "300", "3050.50"}}}},
        // 2203's debit and credit count negative, its balances as they are.
        {"an account with reversed sign",
         {{"AcctList", "1122,2203"}, {"AcctLogic", ",-"}, {"bShowDetail", false}},
         {{"",
           "合计",
           0,
           {"1700", "1650.50", "300", "3050.50"},
           {"1500", "1600.50", "200", "2700.50"}}}},
        // The ledger's credit is the payable side's debit; balances count with reversed sign.
        {"payable side",
         {{"bArp", false}, {"ItemClass", 8}, {"AcctList", "2202"}},
         {
             {"", "V01", 0, {"600", "400", "100", "900"}, {"600", "400", "100", "900"}},
             {"", "V02", 0, {"50", "0", "50", "0"}, {"50", "0", "50", "0"}},
             {"", "(期间小计)", 106, {"650", "400", "150", "900"}, {"650", "400", "150", "900"}},
             {"", "(年小计)", 109, {"650", "400", "150", "900"}, {"650", "400", "150", "900"}},
             {"", "(合计)", 101, {"650", "400", "150", "900"}, {"650", "400", "150", "900"}},
         }},
        // The unposted credit of the payable account is a debit of the payable side.
        {"payable side with an unposted voucher",
         {{"bArp", false}, {"ItemClass", 8}, {"AcctList", "2202"}, {"bUnPost", true}},
         {
             {"", "V01", 0, {"600", "400", "100", "900"}, {"600", "400", "100", "900"}},
             {"", "V02", 0, {"50", "0", "50", "0"}, {"50", "30", "50", "30"}},
             {"", "(期间小计)", 106, {"650", "400", "150", "900"}, {"650", "430", "150", "930"}},
             {"", "(年小计)", 109, {"650", "400", "150", "900"}, {"650", "430", "150", "930"}},
             {"", "(合计)", 101, {"650", "400", "150", "900"}, {"650", "430", "150", "930"}},
         }},
        {"one currency: only its module rows and ledger rows, and its decimals",
         {{"CurrencyID", 3}, {"bShowDetail", false}},
         {{"", "合计", 0, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}}},
         4},
    };
    for (const auto& c : cases) {
        // Each case needs its own dictionary; the entries one call writes, such as its scripts and
        // defaults, would otherwise be input to the next.
        auto f = ClosingFilter();
        // Setting a key that ClosingFilter already holds replaces its value, which is how AcctList
        // changes from 1122 to 2202.
        for (const auto& [key, value] : c.options) f->SetItem(key, value);
        auto rows = Rows(Closing(f));
        ExpectRows(rows, c.rows, true, c.what);
        // Checked on every row, rollups included. With no rows the loop would pass silently, but
        // ExpectRows has already failed by then.
        for (const auto& r : rows) EXPECT_EQ(r.at("famountdecimal").ToLong(), c.decimals) << c.what;
    }
}

// --- initial balances and one period ----------------------------------------------------------

TEST_F(Reconciliation, InitialBalancesPerContactAndInTotal) {
    // The subtotal is 1000 + 50 + 700 = 1750 for the module against 1700 in the ledger. The whole
    // difference of 50 is C02, whose opening documents leave 50 while the ledger shows 0.
    auto f = PeriodFilter();
    f->SetItem("bInitCheck", true);
    auto rows = Rows(Initial(f));
    // Ordered by account number, row kind and contact; C02's receipt of 250 counts negative.
    ExpectRows(rows,
               {
                   {"1122", "C01", 0, {"", "", "", "1000"}, {"", "", "", "1000"}},
                   {"1122", "C02", 0, {"", "", "", "50"}, {"", "", "", "0"}},
                   {"1122", "C03", 0, {"", "", "", "700"}, {"", "", "", "700"}},
                   {"1122(小计)", "", 101, {"", "", "", "1750"}, {"", "", "", "1700"}},
               },
               false, "initial per contact");
    ASSERT_EQ(rows.size(), 4u);
    // The 100 USD stand beside 700 in local currency, the same rate of 7 as in the closing test.
    EXPECT_EQ(rows[2].at("fglamountfor").ToDecimal(), D("100")) << "C03 in USD";
    EXPECT_EQ(rows[0].at("facctid").ToLong(), 1122);
    EXPECT_EQ(rows[0].at("facctname").ToString(), "应收账款");
    EXPECT_EQ(rows[3].at("facctid").ToLong(), 0) << "the subtotal row names no account";
    EXPECT_EQ(rows[0].at("fcurrencyname").ToString(), "人民币");
    // Tests for the column itself, not for a null in it. This is why the initial checks run
    // without movements: reading FArpBegAmount here would throw.
    EXPECT_FALSE(rows[0].count("farpbegamount")) << "initial rows have no movement columns";
    EXPECT_FALSE(f->Item("bChkForAdjust").ToBool()) << "bChkForAdjust is written back False";

    // Begins again from a new dictionary, because the first call has written entries into f.
    // Without detail each account gives a single row of kind 0 in place of the contact rows and
    // the 101 subtotal.
    f = PeriodFilter();
    f->SetItem("bInitCheck", true);
    f->SetItem("bShowDetail", false);
    ExpectRows(Rows(Initial(f)), {{"1122", "合计", 0, {"", "", "", "1750"}, {"", "", "", "1700"}}},
               false, "initial totals");
}

// In the first case C01's debit is 500 + 200 = 700 and its credit 300 + 200 = 500, so its end
// balance stays 1200. C02's begin balance is 0 - 100 = -100, and the end follows: -100 + 800.50 =
// 700.50. The second case drops these entries and adds the unposted voucher, after which module
// and ledger agree in every row.
TEST_F(Reconciliation, PeriodPerContactWithSettlementEntriesAndUnpostedVouchers) {
    struct Case {
        const char* what;
        const char* setting;  // FARPreNeedVoucher, or nullptr for no row
        bool unposted;
        std::vector<ExpectedRow> rows;
    } cases[] = {
        // C01's settlement of 2009/1 adds 200 to both movements; C02's of 2008/12 lowers its
        // begin balance by the settled bill.
        {"settlement entries counted",
         nullptr,
         false,
         {
             {"1122", "C01", 0, {"1000", "700", "500", "1200"}, {"1000", "500", "300", "1200"}},
             {"1122", "C02", 0, {"-100", "800.50", "0", "700.50"}, {"0", "750.50", "0", "750.50"}},
             {"1122", "C03", 0, {"700", "350", "0", "1050"}, {"700", "350", "0", "1050"}},
             {"1122(小计)",
              "",
              101,
              {"1600", "1850.50", "500", "2950.50"},
              {"1700", "1600.50", "300", "3000.50"}},
         }},
        {"settlement entries switched off, unposted vouchers added",
         "0",
         true,
         {
             {"1122", "C01", 0, {"1000", "500", "300", "1200"}, {"1000", "500", "300", "1200"}},
             {"1122", "C02", 0, {"0", "800.50", "0", "800.50"}, {"0", "800.50", "0", "800.50"}},
             {"1122", "C03", 0, {"700", "350", "0", "1050"}, {"700", "350", "0", "1050"}},
             {"1122(小计)",
              "",
              101,
              {"1700", "1650.50", "300", "3050.50"},
              {"1700", "1650.50", "300", "3050.50"}},
         }},
    };
    for (const auto& c : cases) {
        // Clears what the previous case inserted, so that a null setting really means no row. In
        // that state the settlement entries are counted.
        db_.Exec("delete from t_rp_systemprofile");
        if (c.setting)
            db_.Exec(std::string("insert into t_rp_systemprofile (fcategory, fkey, fvalue) values "
                                 "('ARP', 'FARPreNeedVoucher', '") +
                     c.setting + "')");
        auto f = PeriodFilter();
        f->SetItem("bUnPost", c.unposted);
        auto rows = Rows(Initial(f));
        ExpectRows(rows, c.rows, true, c.what);
        // strCheckInfoSQL holds the select that reads the settlement entries. It must be empty
        // exactly when the setting switches them off, and filled when the setting has no row.
        EXPECT_EQ(f->Item("strCheckInfoSQL").ToString().empty(), c.setting != nullptr) << c.what;
    }
}

// Each kind of settled document names its account in a table of its own: a sales invoice, a
// purchase invoice and an opening document, all settled by C03 in 2009/1 (local currency).
TEST_F(Reconciliation, SettlementEntriesTakeTheAccountOfTheirDocument) {
    // The ids 701 and 801 tie each invoice to its settlement rows, and the document type in those
    // rows (3, 4 or 5) decides which table is asked for the account. All three must resolve to
    // 1122; an entry looked up in the wrong table would be missing from the totals.
    db_.Exec(
        "insert into icsale (finterid, fcussentacctid) values (701, 1122);"
        "insert into icpurchase (finterid, fcussentacctid) values (801, 1122);"
        "insert into t_rp_newcheckinfo (fid,fcontactid,fcheckdate,fexplanation,fcustomer,"
        "fcurrencyid,frp,fitemclassid,ftype,fbillid,fchecktype) values "
        "(3,31,'2009-01-20','核销',103,1,1,1,3,701,1),(3,32,'2009-01-20','核销',103,1,1,1,5,3,1),"
        "(3,33,'2009-01-20','核销',103,1,1,1,4,801,1);"
        "insert into t_rp_checkentry values (3,31,3,0,701,0,40,40),(3,32,5,1,3,0,40,40),"
        "(3,33,4,0,801,0,15,15);");
    // C03: the receipt of 40 is a debit, the two invoices of 40 and 15 are credits; the end
    // balance follows from begin + debit - credit.
    ExpectRows(
        Rows(Initial(PeriodFilter())),
        {
            {"1122", "C01", 0, {"1000", "700", "500", "1200"}, {"1000", "500", "300", "1200"}},
            {"1122", "C02", 0, {"-100", "800.50", "0", "700.50"}, {"0", "750.50", "0", "750.50"}},
            {"1122", "C03", 0, {"700", "390", "55", "1035"}, {"700", "350", "0", "1050"}},
            {"1122(小计)",
             "",
             101,
             {"1600", "1890.50", "555", "2935.50"},
             {"1700", "1600.50", "300", "3000.50"}},
        },
        true, "settlement entries of invoices and opening documents");
}

// The payable side of one period: the module's own debit (bills) is a ledger credit, so its
// movements come exchanged, the ledger's as they stand, and the balances of both sides count as
// credit balances.
TEST_F(Reconciliation, PeriodPayableSide) {
    // V01 shows the exchange: the closing form reports its debit as 400 and its credit as 100,
    // this one reports 100 and 400. The end balance is the same in both, here as begin + credit -
    // debit = 600 + 400 - 100 = 900.
    struct Case {
        const char* what;
        bool unposted;
        std::vector<ExpectedRow> rows;
    } cases[] = {
        {"payable period",
         false,
         {
             {"2202", "V01", 0, {"600", "100", "400", "900"}, {"600", "100", "400", "900"}},
             {"2202", "V02", 0, {"50", "50", "0", "0"}, {"50", "50", "0", "0"}},
             {"2202(小计)", "", 101, {"650", "150", "400", "900"}, {"650", "150", "400", "900"}},
         }},
        // Unlike the closing reconciliation, the period keeps the ledger's own sense for the
        // unposted entries too: V02's unposted credit of 30 is a ledger credit, and the payable
        // end balance becomes begin + credit - debit = 50 + 30 - 50.
        {"payable period with an unposted voucher",
         true,
         {
             {"2202", "V01", 0, {"600", "100", "400", "900"}, {"600", "100", "400", "900"}},
             {"2202", "V02", 0, {"50", "50", "0", "0"}, {"50", "50", "30", "30"}},
             {"2202(小计)", "", 101, {"650", "150", "400", "900"}, {"650", "150", "430", "930"}},
         }},
    };
    for (const auto& c : cases) {
        auto f = PeriodFilter();
        // The payable side is named both here and by the sub id AP in the call below.
        // ClosingBranches gets its payable figures with bArp alone, leaving the sub id at AR.
        f->SetItem("bArp", false);
        f->SetItem("ItemClass", 8);
        f->SetItem("AcctList", "2202");
        f->SetItem("bUnPost", c.unposted);
        ExpectRows(Rows(Initial(f, "AP")), c.rows, true, c.what);
    }
}

// In the ledger's start period the initial reconciliation counts, per contact, only accounts
// whose detail definition holds the contacts' item class; in any later period it takes the
// opening balances of every detail combination of the contact. 2202 is kept by vendors, yet
// holds a begin balance of 400 on C01's combination and 400 on the account itself.
TEST_F(Reconciliation, InitialLedgerSideInAndAfterTheLedgersStartPeriod) {
    // The two rows hold the same 400 so that the cases can tell which is read: the first belongs
    // to C01's detail combination 11, the second to the account without a combination.
    db_.Exec(
        "insert into t_balance (fyear,fperiod,faccountid,fdetailid,fcurrencyid,fbeginbalance,"
        "fdebit,fcredit,fendbalance,fbeginbalancefor,fdebitfor,fcreditfor,fendbalancefor) values "
        "(2009,1,2202,11,0,400,0,0,400,400,0,0,400),(2009,1,2202,0,0,400,0,0,400,400,0,0,400)");
    // The total expects 400 and not 800, so the two inserted rows must not be added together. The
    // per-contact cases still list all three contacts with zeros, since a contact without figures
    // keeps its row.
    struct Case {
        const char* what;
        const char* start_period;
        bool detail;
        std::vector<ExpectedRow> rows;
    } cases[] = {
        {"start period, per contact: the vendors' account does not count for customers",
         "1",
         true,
         {
             {"2202", "C01", 0, {"", "", "", "0"}, {"", "", "", "0"}},
             {"2202", "C02", 0, {"", "", "", "0"}, {"", "", "", "0"}},
             {"2202", "C03", 0, {"", "", "", "0"}, {"", "", "", "0"}},
             {"2202(小计)", "", 101, {"", "", "", "0"}, {"", "", "", "0"}},
         }},
        {"after the start period, per contact: every combination of the contact counts",
         "12",
         true,
         {
             {"2202", "C01", 0, {"", "", "", "0"}, {"", "", "", "400"}},
             {"2202", "C02", 0, {"", "", "", "0"}, {"", "", "", "0"}},
             {"2202", "C03", 0, {"", "", "", "0"}, {"", "", "", "0"}},
             {"2202(小计)", "", 101, {"", "", "", "0"}, {"", "", "", "400"}},
         }},
        {"start period, account total: the item class restricts nothing",
         "1",
         false,
         {{"2202", "合计", 0, {"", "", "", "0"}, {"", "", "", "400"}}}},
    };
    for (const auto& c : cases) {
        // Changes the period part of the ledger's start and nothing else. The reconciled period
        // stays 2009/1 throughout, so the cases differ by whether the two coincide. An update is
        // enough, as each case overwrites the value of the one before.
        db_.Exec(std::string("update t_systemprofile set fvalue = '") + c.start_period +
                 "' where fcategory = 'GL' and fkey = 'StartPeriod'");
        auto f = PeriodFilter();
        f->SetItem("bInitCheck", true);
        f->SetItem("AcctList", "2202");
        f->SetItem("bShowDetail", c.detail);
        ExpectRows(Rows(Initial(f)), c.rows, false, c.what);
    }
}

// The ledger's debit is 420 against the module's 350. That gap of 70 in local currency is 10 USD
// at a rate of 7, which the checks on the foreign amounts confirm: 160 - 150 = 10.
TEST_F(Reconciliation, ForeignCurrencyFormGivesARowPerAccountAndCurrency) {
    auto f = PeriodFilter();
    f->SetItem("AcctList", "1122,1124");
    f->SetItem("bChkForAdjust", true);
    f->SetItem("bShowDetail", false);
    auto rows = Rows(Initial(f));
    // 1124 is kept in USD only and CurrencyID is 0, so it gets no row.
    ExpectRows(rows,
               {
                   {"1122", "合计", 0, {"700", "350", "0", "1050"}, {"700", "420", "0", "1120"}},
                   {"1122", "合计", 0, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
               },
               true, "foreign currencies");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("fcurrencyname").ToString(), "美元");
    EXPECT_EQ(rows[0].at("farpamountfor").ToDecimal(), D("150"));
    EXPECT_EQ(rows[0].at("fglamountfor").ToDecimal(), D("160"));
    EXPECT_EQ(rows[0].at("fdiffdebitamountfor").ToDecimal(), D("10"));
    EXPECT_EQ(rows[1].at("fcurrencyname").ToString(), "欧元");
    EXPECT_EQ(rows[1].at("famountdecimal").ToLong(), 4) << "each row takes its currency's decimals";

    // Asked for USD as well, the account kept in USD only joins with a row of its own.
    f->SetItem("CurrencyID", 2);
    rows = Rows(Initial(f));
    ExpectRows(rows,
               {
                   {"1122", "合计", 0, {"700", "350", "0", "1050"}, {"700", "420", "0", "1120"}},
                   {"1122", "合计", 0, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
                   {"1124", "合计", 0, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
               },
               true, "foreign currencies and the accounts of USD");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].at("fcurrencyid").ToLong(), 2);
    EXPECT_EQ(rows[2].at("fcurrencyname").ToString(), "美元");
}

// --- rights, bad input and failures -----------------------------------------------------------

TEST_F(Reconciliation, ARestrictedUserGetsOnlyTheContactsTheyMaySee) {
    // The three rows work together: user 1 is under row control, the control applies to t_item,
    // and the one item listed is 101, the id of C01. C02 and C03 are hidden because no row names
    // them.
    db_.Exec(
        "insert into t_accessuser (fuserid) values (1);"
        "insert into t_accesstable (fuserid, ftablename) values (1, 't_item');"
        "insert into t_accessrow (fuserid, ftablename, fkeyvalue) values (1, 't_item', 101);");
    auto rows = Rows(Closing(ClosingFilter()));
    ASSERT_EQ(rows.size(), 4u) << "C01 and the three rollup rows";
    EXPECT_EQ(rows[0].at("fitemclassnumber").ToString(), "C01");
    EXPECT_EQ(rows[3].at("farpamount").ToDecimal(), D("1200")) << "the total holds C01 only";

    // Without contact rows the restriction still reaches the module's balances.
    auto f = ClosingFilter();
    // With the contact rows gone, the figure itself is the only sign of the restriction: 1200 for
    // C01, where an unrestricted user gets 3050.50.
    f->SetItem("bShowDetail", false);
    rows = Rows(Closing(f));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("farpamount").ToDecimal(), D("1200"));

    // The opening documents name their contact in another column; C01's bill alone counts.
    f = PeriodFilter();
    // An unrestricted user gets 1750 here; C02's 50 and C03's 700 fall away. The ledger total
    // stays at 1700, so a restricted user sees a difference of 700 in this form.
    f->SetItem("bInitCheck", true);
    f->SetItem("bShowDetail", false);
    rows = Rows(Initial(f));
    ASSERT_EQ(rows.size(), 1u) << "the initial reconciliation of a restricted user";
    EXPECT_EQ(rows[0].at("farpamount").ToDecimal(), D("1000")) << "opening documents of C01 only";
    EXPECT_EQ(rows[0].at("fglamount").ToDecimal(), D("1700")) << "the ledger is not restricted";
}

// In the totals form the settlement entries reach the account row with no contact left to
// restrict by: they must be cut to the user's contacts before they are summed. C01's entries of
// 2009/1 add 200 to both movements; C02's bill settled in 2008/12 (100) belongs to C02 only.
TEST_F(Reconciliation, ARestrictedUsersPeriodTotalHoldsOnlyTheirSettlementEntries) {
    // The unrestricted run has to come first, because the rights rows inserted further down hold
    // for every later call in this test.
    auto f = PeriodFilter();
    f->SetItem("bShowDetail", false);
    auto rows = Rows(Initial(f));
    ASSERT_EQ(rows.size(), 1u) << "the period total of an unrestricted user";
    ExpectAmounts(rows[0], "Arp", {"1600", "1850.50", "500", "2950.50"}, true,
                  "unrestricted: every contact's balances and settlement entries");
    // Compares the whole text with what the builder returns for the same options, so the cut to
    // the user's contacts must leave the statement of an unrestricted user exactly as it was.
    EXPECT_EQ(f->Item("strCheckInfoSQL").ToString(),
              reconcile::CheckInfoSelectSql(*f, "K", true, false, 12))
        << "the settlement text of a user without rights changed";

    db_.Exec(
        "insert into t_accessuser (fuserid) values (1);"
        "insert into t_accesstable (fuserid, ftablename) values (1, 't_item');"
        "insert into t_accessrow (fuserid, ftablename, fkeyvalue) values (1, 't_item', 101);");
    f = PeriodFilter();
    f->SetItem("bShowDetail", false);
    rows = Rows(Initial(f));
    ASSERT_EQ(rows.size(), 1u) << "the period total of a user restricted to C01";
    // C01 alone: begin 1000, debit 500 + 200, credit 300 + 200. If the entries were summed before
    // being restricted, C02's settled bill would bring the begin balance to 900 and the end to
    // 1100.
    ExpectAmounts(rows[0], "Arp", {"1000", "700", "500", "1200"}, true,
                  "restricted to C01: C02's settled bill must not lower the begin balance");

    // Per contact the entries already stay in their contact's row; the figures are unchanged.
    f = PeriodFilter();
    rows = Rows(Initial(f));
    ASSERT_EQ(rows.size(), 2u) << "C01 and its subtotal";
    ExpectAmounts(rows[0], "Arp", {"1000", "700", "500", "1200"}, true, "C01 per contact");
    ExpectAmounts(rows[1], "Arp", {"1000", "700", "500", "1200"}, true, "C01's subtotal");
}

TEST_F(Reconciliation, UndeterminableRightsGiveNothing) {
    // Makes the factory hand out a null object for the class that reads the rights, for as long as
    // this test runs. The reconciliation must then answer null and not treat the user as
    // unrestricted. The pointer is tested directly, since Rows would show an empty result the same
    // way.
    ScopedClassOverride no_rights("NUVBase.DataAccess", [] { return ObjectPtr(); });
    EXPECT_FALSE(Closing(ClosingFilter())) << "rows were answered without the user's rights";
    EXPECT_FALSE(Initial(PeriodFilter()));
}

TEST_F(Reconciliation, NonIntegersAreRefusedBeforeAnyStatementRuns) {
    int yields = 0;
    // Serves as a detector for running scripts: a successful call yields three times, as
    // YieldsBetweenTheScripts checks, so a count of zero means none of these calls got that far.
    ScopedYieldHook hook([&] { ++yields; });
    // The list mixes texts that begin with a valid number with fractions given as text and as a
    // double. A conversion that stops at the first odd character, or one that rounds, would accept
    // some of them.
    const std::pair<const char*, Variant> bad[] = {
        {"AcctList", "1122,1123 or 1=1"},
        {"ItemClass", "1 or 1=1"},
        {"CurrencyID", "0; drop table t_item"},
        {"BYear", "2009.5"},
        {"BPeriod", 1.5},
    };
    for (const auto& [key, value] : bad) {
        auto f = ClosingFilter();
        f->SetItem(key, value);
        EXPECT_FALSE(Closing(f)) << "closing accepted " << key;
        // A missing key shows that the value was refused before the scripts were put together, not
        // merely that the database rejected them later.
        EXPECT_FALSE(f->Lookup("Chk_CreateTable")) << key << ": scripts were built";
        f = PeriodFilter();
        f->SetItem(key, value);
        EXPECT_FALSE(Initial(f)) << "initial accepted " << key;
        EXPECT_FALSE(f->Lookup("strCheckInfoSQL")) << key << ": the settlement entries were read";
    }
    // Stands after the loop, so it covers both calls for every value in the list.
    EXPECT_EQ(yields, 0) << "a script ran";
}

TEST_F(Reconciliation, AQuoteInARangeValueOnlyChangesTheComparison) {
    auto f = ClosingFilter();
    // The quote has to remain part of the compared text. If it ended the literal, the added
    // condition would be true for each contact, and C02 and C03 would appear beside C01. Four rows
    // are C01 and its three rollups.
    f->SetItem("EItemNumber", "C01' or '1'='1");
    auto rows = Rows(Closing(f));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].at("fitemclassnumber").ToString(), "C01");
    EXPECT_EQ(rows.size(), 4u) << "only C01 lies at or below the quoted value";
}

TEST_F(Reconciliation, FailuresAnswerNothing) {
    auto f = ClosingFilter();
    f->SetItem("AcctList", "1122,2203");
    f->SetItem("AcctLogic", "-");
    EXPECT_FALSE(Closing(f)) << "two accounts against one sign";
    // The mismatch is found while the options are read, so no script text has been stored.
    EXPECT_FALSE(f->Lookup("Chk_CreateTable"));

    // Calls the object directly, because the helper Initial always passes a properties string that
    // has a SubID.
    DictionaryPtr filter = PeriodFilter();
    EXPECT_FALSE(check_.GetInitAmtCheck(
        "ConnectString={" + db_.ConnectString() + "};LANGUAGE=chs;UserID=1", filter))
        << "a properties string without SubID";

    // This failure arises inside the database, when a script turns the start year into a number,
    // and not in the checks on the options. bInitCheck is set because the initial form is the one
    // that asks for the ledger's start.
    db_.Exec("update t_systemprofile set fvalue = 'x' where fkey = 'StartYear'");
    f = PeriodFilter();
    f->SetItem("bInitCheck", true);
    EXPECT_FALSE(Initial(f)) << "a ledger start year that is no number fails the script";
}

TEST_F(Reconciliation, YieldsBetweenTheScripts) {
    int yields = 0;
    ScopedYieldHook hook([&] { ++yields; });
    ASSERT_TRUE(Closing(ClosingFilter()));
    // Four scripts are stored by the closing call, which leaves three gaps between them: there is
    // a yield in each gap and none before the first or after the last. The period call must give
    // the same count.
    EXPECT_EQ(yields, 3);
    yields = 0;
    ASSERT_TRUE(Initial(PeriodFilter()));
    EXPECT_EQ(yields, 3);
}

TEST_F(Reconciliation, ADictionaryFromTheClosingReconciliationServesThePeriodOne) {
    // The dictionary goes into the second call with everything the first one stored in it:
    // scripts, defaults, properties string and the AcctLogic that PeriodFilter leaves out. None of
    // it may change the period result.
    auto f = ClosingFilter();
    ASSERT_TRUE(Closing(f));
    f->SetItem("bShowDetail", false);
    // Switches the settlement entries off so that the period figures equal the closing ones. With
    // them the module side would be 1600, 1850.50, 500 and 2950.50.
    db_.Exec(
        "insert into t_rp_systemprofile (fcategory, fkey, fvalue) values ('ARP', "
        "'FARPreNeedVoucher', '0')");
    ExpectRows(Rows(Initial(f)),
               {{"1122",
                 "合计",
                 0,
                 {"1700", "1650.50", "300", "3050.50"},
                 {"1700", "1600.50", "300", "3000.50"}}},
               true, "period after closing");
}

}  // namespace
}  // namespace arp

namespace arp {
namespace {

// The planner must know how many rows the work tables hold once the create script has filled
// them; without statistics it joins ten thousand contact rows by nested loops.
TEST_F(Reconciliation, WorkTablesCarryStatisticsOnceFilled) {
    auto f = ClosingFilter();
    ASSERT_TRUE(Closing(f));
    // The work tables are temporary and belong to one database session, so the create script is
    // run again on this connection and inspected on the same one.
    auto cn = db_.Connect();
    cn->Execute(f->Item("Chk_CreateTable").ToString());
    // PostgreSQL sets reltuples when statistics are gathered, not on insert, and autovacuum does
    // not process temporary tables. A value of 3 therefore means that the script itself analysed
    // the table after filling it; analysed while still empty, it would show 0.
    auto rs = cn->ExecuteNative(
        "select reltuples from pg_class where relname = '#amtdetail' and relpersistence = 't'");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value(0).ToDouble(), 3.0) << "the three detail contacts are counted";
}

}  // namespace
}  // namespace arp

namespace arp {
namespace {

// Binary mode passes the bytes on unchanged, which keeps the script's text and line ends as
// stored. A path that cannot be opened gives an empty string and no error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The demo books reconcile as the demo shows them, and the provisional estimates reach the
// payable side only, and only for the local currency or all currencies together.
class DemoBooks : public testing::DbTest {
  protected:
    // Loads the demo script in place of kBooks, so the contacts, periods and figures of the tests
    // above do not apply here. ARP_SOURCE_DIR comes from the build and must point at the source
    // tree.
    void SetUp() override { db_.Exec(ReadFile(std::string(ARP_SOURCE_DIR) + "/db/demo.sql")); }

    // A payable closing reconciliation of 2026/2 with unposted vouchers. The caller's options are
    // set after the defaults and so win over them. A null answer also arrives as an empty vector,
    // which is why callers assert that it is not empty.
    std::vector<Row> Payables(std::vector<std::pair<const char*, Variant>> options) {
        auto f = NewDictionary();
        for (const auto& [key, value] :
             std::vector<std::pair<const char*, Variant>>{{"BYear", 2026},
                                                          {"BPeriod", 2},
                                                          {"ItemClass", 8},
                                                          {"CurrencyID", 0},
                                                          {"AcctList", "2202"},
                                                          {"AcctLogic", "+"},
                                                          {"bArp", false},
                                                          {"bInitCheck", false},
                                                          {"bUnPost", true}})
            f->SetItem(key, value);
        for (const auto& [key, value] : options) f->SetItem(key, value);
        return Rows(check_.GetClosingAmtCheck(db_.PropsString("AP", "chs", "UserID=1"), f));
    }

    ActivityScope activity_;
    clsInitBalCheck check_;
};

TEST_F(DemoBooks, TheDifferencesTheDemoShows) {
    // bArp is not set, which leaves the call on the receivable side.
    auto f = NewDictionary();
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, Variant>>{{"BYear", 2026},
                                                      {"BPeriod", 2},
                                                      {"ItemClass", 1},
                                                      {"CurrencyID", 0},
                                                      {"AcctList", "1122"},
                                                      {"AcctLogic", "+"},
                                                      {"bInitCheck", false},
                                                      {"bUnPost", true}})
        f->SetItem(key, value);
    auto rows = Rows(check_.GetClosingAmtCheck(db_.PropsString("AR", "chs", "UserID=1"), f));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].at("fitemclassnumber").ToString(), "C002");
    // Differences are ledger minus module, so -200 means the ledger stands 200 below the module
    // for this contact.
    EXPECT_EQ(rows[1].at("fdiffamount").ToDecimal(), D("-200")) << "the bill entered as 7,800";
    EXPECT_EQ(rows[2].at("fdiffamount").ToDecimal(), D("0")) << "the unposted voucher is counted";

    auto without = Payables({});
    ASSERT_FALSE(without.empty());
    EXPECT_EQ(without[0].at("fitemclassnumber").ToString(), "V001");
    // Establishes that there is a gap at all; without this check the comparison with bZanGu below
    // could pass on books that already agree.
    const Decimal gap = without[0].at("fdiffamount").ToDecimal();
    EXPECT_FALSE(gap.IsZero()) << "the provisional receipt stands in the ledger only";

    // The same call as before apart from bZanGu, so the closed gap can be put down to that option
    // alone.
    auto with = Payables({{"bZanGu", true}});
    ASSERT_FALSE(with.empty());
    EXPECT_TRUE(with[0].at("fdiffamount").ToDecimal().IsZero())
        << "the provisional estimate brings the module side level with the ledger";

    // Another currency: nothing of the local-currency receipt reaches the module side.
    auto other = Payables({{"bZanGu", true}, {"CurrencyID", 2}});
    ASSERT_FALSE(other.empty());
    EXPECT_TRUE(other[0].at("farpamount").ToDecimal().IsZero())
        << "provisional amounts in currency 2";
}

}  // namespace
}  // namespace arp
