// The provisional-estimate SELECTs and update scripts run on the real database: the rows each
// receipt contributes, worked out by hand in zangu_books.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ado/connection.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/components/inventory_profile.h"
#include "reconcile/zangu_books.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"

namespace arp {

// Reaches the private builders of clsInitBalCheck.
struct ClsInitBalCheckProbe {
    static void Init(clsInitBalCheck& c, const std::string& dsn) { c.InitDataSource(dsn); }
    // Takes the pointer by non-const reference, as does Bills, so neither can be handed the
    // temporary that Filter() returns. Select and the tests that call these directly keep a named
    // DictionaryPtr for that reason; Update takes it by value and accepts Filter(true) in place.
    static std::string Amt(clsInitBalCheck& c, DictionaryPtr& d, int32_t kind, bool begin) {
        return c.GetZanGuAmtSql(d, kind, begin);
    }
    static std::string Update(clsInitBalCheck& c, DictionaryPtr d, int32_t kind) {
        return c.GetZanGuUpdateSql(d, kind);
    }
    static Variant Bills(clsInitBalCheck& c, DictionaryPtr& d, int32_t kind) {
        return c.GetZanGuBillSql(d, kind);
    }
};

namespace {

using zangu_test::kBaseBooks;
using zangu_test::kMonthlyCalendar;

// One amount row: year and period (0 in the before-the-period forms), supplier, account, and
// the amount as its text (both amount columns must agree).
struct AmtRow {
    int32_t year = 0;
    int32_t period = 0;
    int32_t customer = 0;
    int32_t account = 0;
    std::string amount;
    friend bool operator==(const AmtRow&, const AmtRow&) = default;
    // The amount compares as text, not as a number, and expected lists must be written in that
    // order. Two rows that differ only in the amounts 110 and 70 sort as "110", "70", because '1'
    // comes before '7'.
    friend bool operator<(const AmtRow& a, const AmtRow& b) {
        return std::tie(a.year, a.period, a.customer, a.account, a.amount) <
               std::tie(b.year, b.period, b.customer, b.account, b.amount);
    }
};

// Lets a failed comparison print its rows in readable form; without it googletest falls back to a
// dump of the bytes.
std::ostream& operator<<(std::ostream& os, const AmtRow& r) {
    return os << "{" << r.year << "/" << r.period << " supplier " << r.customer << " account "
              << r.account << ": " << r.amount << "}";
}

// Keeps a null apart from a zero amount: an aggregate over nothing shows up as "NULL" in a failure
// and can't pass for "0".
std::string Amount(const Variant& v) { return v.IsNull() ? "NULL" : v.ToString(); }

// Fixture for the builders that return a SELECT. A test loads its calendar and receipts with
// db_.Exec, adjusts the dictionary from Filter(), and compares the sorted rows that Select() reads
// back. Base books and the data source are ready before the test body runs.
class ZanGuDb : public testing::DbTest {
  protected:
    // The calendar is deliberately not loaded here. The thirteen-period test fills t_perioddate
    // for the same years itself, and the monthly rows beside it would give those years two sets of
    // periods.
    void SetUp() override {
        db_.Exec(kBaseBooks);
        // Kept in a member because Filter() puts the same string under sDSN. The user id matters
        // to the rights test, which stores its access rows for user 1.
        props_ = db_.PropsString("AP", "chs", "UserID=1");
        ClsInitBalCheckProbe::Init(check_, props_);
    }

    // Inserts a row and replaces nothing, so call it at most once in a test, and after any check
    // that needs the setting to be absent. The value is pasted between quotes as it stands; pass
    // plain literals only.
    void SetVoucherSetting(const char* value) {
        db_.Exec(std::string("insert into t_systemprofile (fcategory, fkey, fvalue) values ('IC', "
                             "'MakeZanGuVoucher', '") +
                 value + "')");
    }

    // The options that the entry points and builders leave in the dictionary on the payable side.
    DictionaryPtr Filter(bool detail, bool closing = false) const {
        // Each call makes a new dictionary, so a test can overwrite keys without touching another
        // call's options. With detail the rows go by supplier and account, without it by account,
        // and closing without detail gives a single total.
        auto d = NewDictionary();
        d->SetItem("bArp", false);
        d->SetItem("bShowDetail", detail);
        d->SetItem("bInitCheck", false);
        d->SetItem("bChkForAdjust", false);
        d->SetItem("BYear", int32_t{2024});
        d->SetItem("BPeriod", int32_t{3});
        d->SetItem("ItemClass", int32_t{8});
        d->SetItem("AcctList", "50,51");
        d->SetItem("CurrencyID", int32_t{0});
        d->SetItem("sDSN", props_);
        d->SetItem("bItemFilter", false);
        d->SetItem("strItemFilter", "");
        // The key is added only for the closing form, so the other tests run with it missing, not
        // with it set to false.
        if (closing) d->SetItem("bClosingAmt", true);
        return d;
    }

    std::vector<AmtRow> Rows(const std::string& select) {
        auto cn = db_.Connect();
        // The builder's text must work as a subquery: one SELECT, not a script. An empty text
        // would be a syntax error here, which is why the tests that expect "" call the probe and
        // not Select(). The line break keeps the closing parenthesis clear of whatever ends the
        // text's last line.
        auto rs = cn->Execute("select * from (" + select + "\r\n) z");
        std::vector<AmtRow> rows;
        if (rs->State() == ado::adStateClosed) return rows;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            AmtRow r;
            // The forms return different columns. One that is left out keeps the 0 from AmtRow, so
            // the closing total before the period compares as {0, 0, 0, 0, amount}.
            if (rs->HasField("FYear")) r.year = rs->Value("FYear").ToLong();
            if (rs->HasField("FPeriod")) r.period = rs->Value("FPeriod").ToLong();
            if (rs->HasField("FCustomer")) r.customer = rs->Value("FCustomer").ToLong();
            if (rs->HasField("FAccountID")) r.account = rs->Value("FAccountID").ToLong();
            r.amount = Amount(rs->Value("FAmountFor"));
            // EXPECT and not ASSERT, since googletest's fatal assertions can only be used in
            // functions returning void. A mismatch is recorded and reading goes on.
            EXPECT_EQ(Amount(rs->Value("FAmount")), r.amount)
                << "both amount columns carry the local amount";
            rows.push_back(r);
        }
        // The statement has no outer ORDER BY, so the database may return rows in any order. Equal
        // rows are kept, not merged: the outsourced tests rely on seeing one row from each block
        // even when both carry the same amount.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // By value on purpose: the parameter is a named object that can bind to the probe's reference,
    // so callers may write Select(Filter(true), ...).
    std::vector<AmtRow> Select(DictionaryPtr d, int32_t kind, bool begin) {
        return Rows(ClsInitBalCheckProbe::Amt(check_, d, kind, begin));
    }

    ActivityScope activity_;  // the rights are asked for in the caller's activity
    std::string props_;
    // Members are built in declaration order and destroyed in reverse, so the object under test
    // comes after activity_ and goes before it. Keep it last.
    clsInitBalCheck check_;
};

TEST_F(ZanGuDb, HookFormOfPurchaseReceipts) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    // The amount 30.30 of receipt 8 reads back as "30.3": expected texts carry no trailing zeros.
    EXPECT_EQ(Select(Filter(true), 1, true),
              (std::vector<AmtRow>{{0, 0, 101, 50, "1360"}, {0, 0, 102, 51, "30.3"}}))
        << "unhooked 1000, the unhooked share 300 of a part-hooked receipt, 60 of a receipt "
           "whose equity hook comes later; nothing of equity-hooked, tag-4, cancelled or "
           "zero-quantity receipts";
    // Supplier 102 has no row here, not a zero row: its one receipt is dated 2024/2 and has no
    // hook in the period.
    EXPECT_EQ(Select(Filter(true), 1, false), (std::vector<AmtRow>{{2024, 3, 101, 50, "-130"}}))
        << "a receipt of the period +80, hooked 3 of 10 in the period -150, equity-hooked -60";
    EXPECT_EQ(Select(Filter(false), 1, true),
              (std::vector<AmtRow>{{0, 0, 0, 50, "1360"}, {0, 0, 0, 51, "30.3"}}))
        << "without contacts the rows go by account";
    // One sum over both accounts: 1360 + 30.3 = 1390.3.
    EXPECT_EQ(Select(Filter(false, true), 1, true), (std::vector<AmtRow>{{0, 0, 0, 0, "1390.3"}}))
        << "the closing reconciliation takes one total before the period";
    EXPECT_EQ(Select(Filter(false, true), 1, false),
              (std::vector<AmtRow>{{2024, 3, 0, 0, "-130"}}));
}

// The contact range and the foreign-currency reconciliation limit the receipts only: hooks and
// equity hooks of the period still take their amounts out.
TEST_F(ZanGuDb, ReceiptFiltersLeaveTheHooks) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    struct Case {
        const char* what;
        const char* item_filter;  // nullptr: no contact range
        bool adjust;
        int32_t currency;
        std::vector<AmtRow> begin, period;
    };
    // Where receipt 6 (+80) is filtered out, the period keeps only the hooks: -150 - 60 = -210 in
    // place of -130. The range text names the alias t10, so the generated SELECT has to expose the
    // supplier's number under that alias.
    const std::vector<Case> cases = {
        {"currency 1 is every receipt's",
         nullptr,
         false,
         1,
         {{0, 0, 101, 50, "1360"}, {0, 0, 102, 51, "30.3"}},
         {{2024, 3, 101, 50, "-130"}}},
        {"contact range from S02",
         "t10.FNumber>='S02'",
         false,
         0,
         {{0, 0, 102, 51, "30.3"}},
         {{2024, 3, 101, 50, "-210"}}},
        {"foreign currencies", nullptr, true, 0, {}, {{2024, 3, 101, 50, "-210"}}},
    };
    for (const Case& c : cases) {
        // Both calls below share this dictionary, so the period form also sees anything the first
        // build may have left in it.
        DictionaryPtr d = Filter(true);
        d->SetItem("bItemFilter", c.item_filter != nullptr);
        if (c.item_filter) d->SetItem("strItemFilter", c.item_filter);
        d->SetItem("bChkForAdjust", c.adjust);
        d->SetItem("CurrencyID", c.currency);
        EXPECT_EQ(Select(d, 1, true), c.begin) << c.what;
        EXPECT_EQ(Select(d, 1, false), c.period) << c.what;
    }
}

// Row-level rights limit every part, the hooks included.
TEST_F(ZanGuDb, RightsLimitReceiptsAndHooks) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    // User 1 gets supplier 102 only. Unlike the contact range above, which leaves -210 of hooks
    // for supplier 101, the rights remove those too, and the period ends up with no row at all.
    db_.Exec(
        "insert into t_AccessUser (FUserID) values (1);"
        "insert into t_AccessTable (FUserID, FTableName) values (1, 't_item');"
        "insert into t_AccessRow (FUserID, FTableName, FKeyValue) values (1, 't_item', 102);");
    EXPECT_EQ(Select(Filter(true), 1, true), (std::vector<AmtRow>{{0, 0, 102, 51, "30.3"}}));
    EXPECT_EQ(Select(Filter(true), 1, false), (std::vector<AmtRow>{}))
        << "the hooks of supplier 101 are out of sight as well";
}

TEST_F(ZanGuDb, SettingZeroOrAbsentTakesTheHookForm) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    db_.Exec(zangu_test::kVoucherReceipts);
    // Receipts 21 and 22 have no voucher and so stand outside the hook form; receipt 23 has not
    // been hooked before the period (300), receipt 24 neither (120).
    const std::vector<AmtRow> hook_form{{0, 0, 101, 50, "1780"}, {0, 0, 102, 51, "30.3"}};
    EXPECT_EQ(Select(Filter(true), 1, true), hook_form) << "no setting stored";
    // Must follow the check without a setting, because the stored row can't be taken back within
    // the test. The expected 1780 is 1360 from the first set of receipts plus 300 and 120 from
    // receipts 23 and 24.
    SetVoucherSetting("0");
    EXPECT_EQ(Select(Filter(true), 1, true), hook_form) << "setting 0";
}

TEST_F(ZanGuDb, VoucherFormOfPurchaseReceipts) {
    db_.Exec(kMonthlyCalendar);
    // Loaded as well to show that hook-form receipts drop out: they have no rows in
    // t_makevouchtemp, so supplier 102 disappears from the result.
    db_.Exec(zangu_test::kPurchaseReceipts);
    db_.Exec(zangu_test::kVoucherReceipts);
    SetVoucherSetting("1");
    // 400 + 250 + 300 = 950. Receipt 21 also has a row of type 7 in 2024/2; if that type counted,
    // the sum would be 1350.
    EXPECT_EQ(Select(Filter(true), 1, true), (std::vector<AmtRow>{{0, 0, 101, 50, "950"}}))
        << "voucher rows before the period: 400, 250 moved back from 2024/3 (receipt dated "
           "before the inventory start), 300; receipts without voucher rows count nothing";
    // -400 - 300 + 120 = -580.
    EXPECT_EQ(Select(Filter(true), 1, false), (std::vector<AmtRow>{{2024, 3, 101, 50, "-580"}}))
        << "the reversal -400 and the equity hook -300 fall in 2024/3, and so does the voucher "
           "row of 2024/4 of receipt 24, whose voucher id is -1: chosen for 2024/3, it is "
           "labelled 2024/3";
}

TEST_F(ZanGuDb, OutsourcedReceiptsOfBothSourcesInEachBlock) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kOutsourcedReceipts);
    // Receipt 41 guards the end of the period: it is stamped 10:30 on 2024-02-29, while the
    // calendar stores that end as a bare date. A plain "not after the end date" comparison would
    // lose its 90 and leave 120.
    EXPECT_EQ(Select(Filter(true), 2, true),
              (std::vector<AmtRow>{{0, 0, 101, 50, "210"}, {0, 0, 101, 50, "210"}}))
        << "processing cost 120 and shop receipt 90, once in each block";
    EXPECT_EQ(Select(Filter(true), 2, false),
              (std::vector<AmtRow>{{2024, 3, 101, 50, "40"}, {2024, 3, 101, 50, "40"}}));

    db_.Exec(zangu_test::kOutsourcedHalfHooked);
    // Bill 31 has 2 of its 4 units hooked, so the first block keeps 120 x 2 / 4 = 60 and adds 90
    // for the shop receipt. The second block still has 120 + 90.
    EXPECT_EQ(Select(Filter(true), 2, true),
              (std::vector<AmtRow>{{0, 0, 101, 50, "150"}, {0, 0, 101, 50, "210"}}))
        << "the second block counts only the shop receipts' hooks";
}

TEST_F(ZanGuDb, OutsourcedVoucherFormInTheFirstBlockOnly) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kOutsourcedReceipts);
    db_.Exec(zangu_test::kOutsourcedVouchers);
    SetVoucherSetting("1");
    EXPECT_EQ(Select(Filter(true), 2, true),
              (std::vector<AmtRow>{{0, 0, 101, 50, "210"}, {0, 0, 101, 50, "210"}}));
    // Amounts that cancel (40 - 40 for receipt 44) still yield a row with 0, so two rows are
    // expected here, one from each block.
    EXPECT_EQ(Select(Filter(true), 2, false),
              (std::vector<AmtRow>{{2024, 3, 101, 50, "0"}, {2024, 3, 101, 50, "40"}}))
        << "the first block nets the provisional voucher of receipt 44 against its reversal; "
           "the second keeps the hook form";
}

// The first block chooses the voucher rows of the period by the receipt's own period, and so
// labels them: a voucher of a later period counts where the balance before the next period
// counts it too.
TEST_F(ZanGuDb, OutsourcedVoucherRowsCountInTheReceiptsOwnPeriod) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kOutsourcedReceipts);
    db_.Exec(zangu_test::kOutsourcedVouchers);
    db_.Exec(zangu_test::kOutsourcedLateVoucher);
    SetVoucherSetting("1");
    EXPECT_EQ(Select(Filter(true), 2, false),
              (std::vector<AmtRow>{{2024, 3, 101, 50, "110"}, {2024, 3, 101, 50, "70"}}))
        << "receipt 45's voucher of 2024/4 in 2024/3 (first block 0 + 70, second 40 + 70)";
    DictionaryPtr d = Filter(true);
    // Moves the check one period on, so that 2024/3 now lies before it. The second block, still in
    // the hook form, gives 120 + 90 + 40 + 70 = 320.
    d->SetItem("BPeriod", int32_t{4});
    EXPECT_EQ(Select(d, 2, true),
              (std::vector<AmtRow>{{0, 0, 101, 50, "280"}, {0, 0, 101, 50, "320"}}))
        << "before 2024/4 the first block counts 120 + 90 + 0 + 70";
}

TEST_F(ZanGuDb, ThirteenPeriodsPerYear) {
    // Replaces the monthly calendar and also updates the start year stored by the base books, so
    // it needs SetUp to have run first. The hook's index is 2023 * 13 + 13 = 26312, one below the
    // check period's 26313; with twelve periods both would be 24289 and the hook would land in the
    // period.
    db_.Exec(zangu_test::kThirteenPeriods);
    DictionaryPtr d = Filter(true);
    d->SetItem("BPeriod", int32_t{1});
    EXPECT_EQ(Select(d, 1, true), (std::vector<AmtRow>{{0, 0, 101, 50, "60"}}))
        << "the hook of 2023/13 lies before 2024/1";
    EXPECT_EQ(Select(d, 1, false), (std::vector<AmtRow>{}));
}

// The module-side figures of one work row: end balance, begin balance, credit movement.
struct Figures {
    // Amounts as Amount() prints them; begin and credit hold "-" when the work table has no
    // movement columns.
    std::string end, begin, credit;
    friend bool operator==(const Figures&, const Figures&) = default;
};

std::ostream& operator<<(std::ostream& os, const Figures& f) {
    return os << "{end " << f.end << ", begin " << f.begin << ", credit " << f.credit << "}";
}

// The update scripts on work tables shaped as the reconciliation makes them.
class ZanGuUpdateDb : public ZanGuDb {
  protected:
    // #AmtDetail with the payable rows of supplier 101 on account 50 and supplier 102 on 51.
    void MakeDetailTable(ado::Connection& cn, bool init) {
        // Movement columns for three sides, three kinds and two currencies, 18 in all, with names
        // such as FArpBegAmountFor and FGLDebitAmount. They are left out for the initial
        // reconciliation, so a script that named one would fail on that table.
        std::string movement;
        for (const char* side : {"Arp", "GL", "Diff"})
            for (const char* kind : {"Beg", "Debit", "Credit"})
                for (const char* cur : {"For", ""})
                    movement += std::string(", F") + side + kind + "Amount" + cur +
                                " decimal(28,4) default 0";
        std::string end;
        for (const char* side : {"Arp", "GL", "Diff"})
            for (const char* cur : {"For", ""})
                end += std::string(", F") + side + "Amount" + cur + " decimal(28,4) default 0";
        // A # table is temporary and belongs to its connection, so creating it, running the script
        // and reading it back must all go through the same cn. The zero defaults matter too: in
        // SQL, null plus an amount stays null.
        cn.Execute(
            "create table #AmtDetail (FID int identity primary key, FYear int default 0, "
            "FPeriod int default 0, FCurrencyID int default 0, FAcctID int default 0, "
            "FAcctNumber varchar(200) default '', FItemClassID int default 0, "
            "FitemClassNumber varchar(255) default '', FClasstypeID int default 0, "
            "FBillID int default 0, FType int default 0, FDC int default 0" +
            (init ? std::string() : movement) + end + ")");
        // Starts at 5, not 0, so the tests can tell a script that adds to the balance from one
        // that overwrites it.
        cn.Execute(
            "insert into #AmtDetail (FYear, FPeriod, FAcctID, FItemClassID, FArpAmount, "
            "FArpAmountFor) values (2024, 3, 50, 101, 5, 5)");
        cn.Execute(
            "insert into #AmtDetail (FYear, FPeriod, FAcctID, FItemClassID) values (2024, 3, 51, "
            "102)");
        // Supplier and account each have receipts, but not together. The row catches an update
        // that matches on only one of the two.
        cn.Execute(
            "insert into #AmtDetail (FYear, FPeriod, FAcctID, FItemClassID) values (2024, 3, 51, "
            "101)");
    }

    Figures Read(ado::Connection& cn, int32_t account, int32_t customer, bool init) {
        auto rs = cn.Execute("select * from #AmtDetail where FAcctID = " + std::to_string(account) +
                             " and FItemClassID = " + std::to_string(customer));
        // Exactly one row must match, so the figures below can't come from a duplicate or a
        // neighbouring row.
        EXPECT_EQ(rs->RecordCount(), 1);
        rs->MoveFirst();
        EXPECT_EQ(Amount(rs->Value("FArpAmountFor")), Amount(rs->Value("FArpAmount")));
        // Has to return before the movement columns are read, since the initial table lacks them.
        if (init) return {Amount(rs->Value("FArpAmount")), "-", "-"};
        EXPECT_EQ(Amount(rs->Value("FArpBegAmountFor")), Amount(rs->Value("FArpBegAmount")));
        EXPECT_EQ(Amount(rs->Value("FArpCreditAmountFor")), Amount(rs->Value("FArpCreditAmount")));
        EXPECT_EQ(Amount(rs->Value("FArpDebitAmount")), "0")
            << "provisional amounts are credit movements";
        return {Amount(rs->Value("FArpAmount")), Amount(rs->Value("FArpBegAmount")),
                Amount(rs->Value("FArpCreditAmount"))};
    }
};

TEST_F(ZanGuUpdateDb, PurchaseReceiptsAddToTheSupplierRows) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    auto cn = db_.Connect();
    MakeDetailTable(*cn, false);
    cn->Execute(ClsInitBalCheckProbe::Update(check_, Filter(true), 1));
    // The end balance takes in both parts: 5 + 1360 - 130 = 1235.
    EXPECT_EQ(Read(*cn, 50, 101, false), (Figures{"1235", "1360", "-130"}))
        << "5 already there, 1360 before the period, -130 in it";
    // Without a row in the period the credit stays 0 and does not turn null.
    EXPECT_EQ(Read(*cn, 51, 102, false), (Figures{"30.3", "30.3", "0"}));
    EXPECT_EQ(Read(*cn, 51, 101, false), (Figures{"0", "0", "0"})) << "no receipt of 101 on 51";
}

// The initial reconciliation's tables have no movement columns: the provisional amounts go into
// the balance. Only amounts of the check period's own rows can meet the work rows, which carry
// the check period.
TEST_F(ZanGuUpdateDb, InitialReconciliationUpdatesTheBalanceOnly) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kPurchaseReceipts);
    auto cn = db_.Connect();
    MakeDetailTable(*cn, true);
    DictionaryPtr d = Filter(true);
    // Must agree with the true passed to MakeDetailTable: this flag selects the script that leaves
    // the movement columns alone.
    d->SetItem("bInitCheck", true);
    cn->Execute(ClsInitBalCheckProbe::Update(check_, d, 1));
    // 5 + 80 - 150 - 60 = -125; the 1360 from earlier periods is not in it.
    EXPECT_EQ(Read(*cn, 50, 101, true), (Figures{"-125", "-", "-"}))
        << "5 plus the 2024/3 row (receipt 80, hooks -150 and -60); the receipts of earlier "
           "periods come in rows of their own periods";
}

// Both blocks of the outsourced SELECT read every outsourced receipt, so an unhooked receipt
// yields a row in each. The update joins a work row to both and the database applies one of
// them: the amount counts once, not twice.
TEST_F(ZanGuUpdateDb, OutsourcedBlocksApplyOneMatchingRow) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kOutsourcedReceipts);
    auto cn = db_.Connect();
    MakeDetailTable(*cn, false);
    cn->Execute(ClsInitBalCheckProbe::Update(check_, Filter(true), 2));
    // 5 + 210 + 40 = 255. Counting both blocks would give 5 + 420 + 80 = 505.
    EXPECT_EQ(Read(*cn, 50, 101, false), (Figures{"255", "210", "40"}))
        << "one block's 210 and 40, not their sums 420 and 80";
}

// Where the blocks disagree the database takes one block's row; which one is its own choice.
TEST_F(ZanGuUpdateDb, OutsourcedBlocksThatDisagreeGiveOneOfTheirFigures) {
    db_.Exec(kMonthlyCalendar);
    db_.Exec(zangu_test::kOutsourcedReceipts);
    db_.Exec(zangu_test::kOutsourcedHalfHooked);
    auto cn = db_.Connect();
    MakeDetailTable(*cn, false);
    cn->Execute(ClsInitBalCheckProbe::Update(check_, Filter(true), 2));
    const Figures f = Read(*cn, 50, 101, false);
    // The end balance is left unchecked because it follows the chosen block: 5 + 150 + 40 = 195 or
    // 5 + 210 + 40 = 255. The credit is 40 in both blocks, so it can be compared exactly.
    EXPECT_TRUE(f.begin == "150" || f.begin == "210") << f << ": never the sum 360";
    EXPECT_EQ(f.credit, "40");
}

TEST_F(ZanGuDb, NothingOnTheReceivableSideOrForAnotherKind) {
    db_.Exec(kMonthlyCalendar);
    DictionaryPtr d = Filter(true);
    EXPECT_EQ(ClsInitBalCheckProbe::Amt(check_, d, 3, true), "");
    EXPECT_EQ(ClsInitBalCheckProbe::Update(check_, d, 3), "");
    EXPECT_EQ(ClsInitBalCheckProbe::Bills(check_, d, 1).ToString(), "");
    // Set last, because the dictionary is shared with the checks above, which are meant to run on
    // the payable side.
    d->SetItem("bArp", true);
    EXPECT_EQ(ClsInitBalCheckProbe::Amt(check_, d, 1, true), "");
}

// Ids go into the statements as decimal integers; anything else stops the build of the text.
TEST_F(ZanGuDb, RefusesIdsThatAreNotIntegers) {
    db_.Exec(kMonthlyCalendar);
    struct Case {
        const char* key;
        Variant value;
    };
    for (const Case& c :
         {Case{"ItemClass", Variant("8 or 1=1")}, Case{"AcctList", Variant("50) or (1=1")},
          Case{"CurrencyID", Variant("1;drop table t_item")}, Case{"BYear", Variant("2024.5")},
          Case{"BPeriod", Variant("x")}}) {
        // A fresh dictionary for each case, so exactly one key is bad and the error can be put
        // down to it.
        DictionaryPtr d = Filter(true);
        d->SetItem(c.key, c.value);
        try {
            // Only the text is built, nothing is run, so the refusal has to come from the builder
            // and not from the database.
            ClsInitBalCheckProbe::Amt(check_, d, 1, false);
            ADD_FAILURE() << c.key << " accepted " << c.value.ToString();
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), kErrTypeMismatch) << c.key;
        }
    }
    DictionaryPtr d = Filter(true);
    // The year itself fits in 32 bits; the period index does not: 200000000 * 12 + 3 = 2400000003,
    // above the limit of 2147483647.
    d->SetItem("BYear", int32_t{200000000});
    try {
        ClsInitBalCheckProbe::Amt(check_, d, 1, false);
        ADD_FAILURE() << "an index beyond 32 bits";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrOverflow);
    }
}

TEST_F(ZanGuDb, SettingsComponentThatCannotBeCreatedStopsTheBuild) {
    db_.Exec(kMonthlyCalendar);
    // The factory hands back a null object for the settings component. The override needs a name:
    // a temporary would be gone at the end of this statement, before the build below.
    ScopedClassOverride missing(std::string(components::SystemProfile::kProgId),
                                [] { return ObjectPtr(); });
    DictionaryPtr d = Filter(true);
    try {
        ClsInitBalCheckProbe::Amt(check_, d, 1, true);
        ADD_FAILURE() << "built without knowing the form";
    } catch (const Error& e) {
        // An absent setting means the hook form, but a component that can't be created must not be
        // taken for an absent setting: the build stops with an error.
        EXPECT_EQ(e.Number(), kErrCannotCreate);
    }
}

}  // namespace
}  // namespace arp
