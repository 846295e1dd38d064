// The closing check on the test run's database: the findings of hand-made books, their numbers
// across items, the may-close verdict for the caller's bCanClose, the Null and "%2" values of
// the columns a template names, and the failure path with its votes. A few cases hand the
// runner a catalogue of their own through the second instance, to reach the forms of an item
// that the real catalogue never writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks/check_queries.h"
#include "platform/ado/recordset.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/automation/yield.h"

namespace arp::checks_test {
namespace {

// A bill not audited (a warning once closing needs no audit) and a receipt of the cash system
// not confirmed (always severe), both in 2008/6 on the receivable side.
constexpr const char* kWarningBook = R"sql(
insert into t_rp_systemprofile (fcategory, fkey, fvalue) values ('ARP', 'FARCloseNeedAudit', '0');
insert into t_rp_contact (fid, fnumber, ftype, fpre, frp, fyear, fperiod, fstatus, fcurrencyid,
                          fcustomer, fdate) values
  (1, 'YS01', 1, 0, 1, 2008, 6, 0, 1, 101, '2008-06-01');
)sql";
// This book fills a table the warning book leaves alone, so a case may enter either or both; its
// single row must yield a single finding.
constexpr const char* kSevereBook = R"sql(
insert into t_rp_newreceivebill (fbillid, fnumber, frp, fclasstypeid_cn, fconfirm, ftransdate_cn)
  values (1, 'SK01', 1, 1006004, 0, '2008-06-15');
)sql";

// The leading 1 is the FID, so this text matches only when the bill is the run's first finding. A
// case with findings before it has to write the number out itself, as the combined verdict case
// does with "2|".
const char* const kWarningFinding = "1|单据审核检查|警告信息|应收单[YS01]:单据没有审核";
const char* const kSevereFinding = "1|单据确认检查|严重错误|收款单[SK01]:单据没有确认";

// One run of the check in an activity of its own.
struct Outcome {
    bool ok = false;
    // Goes in as the caller's bCanClose and comes back as the verdict, since the runner takes it
    // by reference.
    bool can_close = false;
    ado::RecordsetPtr rs;
    // In the order they were cast, so the last entry tells how the run ended.
    std::vector<std::string> votes;
    int yields = 0;
    // "FID|FChkItem|FChkType|FChkInfo" per finding, in the recordset's order.
    std::vector<std::string> findings;
};

// Runs the check on an object made for each call, not on the fixture's check_, so that several
// runs within one test share nothing but the database.
class ClosingCheck : public CheckQueryDb {
  protected:
    // The options of the period 2008/6 of the receivable side, changed as the case says.
    static DictionaryPtr Period(const std::vector<Setting>& settings = {}) {
        // bArp is left out on purpose: the runner takes the receivable side when the option is
        // missing. The case's settings are written last, so {"BPeriod", 0} replaces the 6 and
        // leaves the year at 2008.
        DictionaryPtr d = NewDictionary();
        d->SetItem("BYear", int32_t{2008});
        d->SetItem("BPeriod", int32_t{6});
        for (const Setting& s : settings) d->SetItem(s.key, s.value);
        return d;
    }

    // The activity has to be open before the object is called, because without an object context
    // the check returns False (see NoObjectContextFails). The votes are read while the activity is
    // still in scope, and the yield hook counts into this run alone.
    Outcome Check(const DictionaryPtr& dOption, bool can_close) {
        Outcome run;
        ActivityScope activity;
        ScopedYieldHook hook([&run] { ++run.yields; });
        clsInitBalCheck obj;
        run.can_close = can_close;
        run.ok = obj.CheckClosingData(db_.PropsString(), dOption, run.rs, run.can_close);
        run.votes = activity.Context().VoteNames();
        if (run.rs && run.rs->RecordCount() > 0) {
            // Tested before MoveFirst below, which would hide a recordset handed back at some
            // other row.
            EXPECT_EQ(run.rs->AbsolutePosition(), 1) << "the findings start at their first row";
            for (run.rs->MoveFirst(); !run.rs->EOF_(); run.rs->MoveNext()) {
                run.findings.push_back(run.rs->Value("FID").ToString() + "|" +
                                       run.rs->Value("FChkItem").ToString() + "|" +
                                       run.rs->Value("FChkType").ToString() + "|" +
                                       run.rs->Value("FChkInfo").ToString());
            }
        }
        return run;
    }

    // An audited receivable bill of 2008/6 entered in the module, of the bill type given,
    // without its voucher.
    void BillWithoutVoucher(const std::string& number, int32_t bill_type) {
        // Status 1 keeps the audit item quiet and voucher 0 gives the voucher item its row, so the
        // bill makes one finding at most. The id is fixed at 1, so use it once per database. The
        // number is pasted between quotes and must not contain one.
        db_.Exec(
            "insert into t_rp_arpbill (fbillid, fnumber, fdate, frp, fstatus, fvoucherid, fyear, "
            "fperiod, faccountid, famount, famountfor, fclasstypeid, fcurrencyid) values (1, '" +
            number + "', '2008-06-02', 1, 1, 0, 2008, 6, 1131, 200, 200, " +
            std::to_string(bill_type) + ", 1)");
    }

    // The failure result: False, no findings, may not close, the last vote an abort.
    static void ExpectFailure(const Outcome& run, const std::string& what) {
        EXPECT_FALSE(run.ok) << what;
        EXPECT_EQ(run.rs, nullptr) << what << ": nothing half-returned";
        EXPECT_FALSE(run.can_close) << what;
        // Guards the back() below, which is undefined on an empty vector. The ASSERT leaves this
        // helper only; the calling test goes on with its next case.
        ASSERT_FALSE(run.votes.empty()) << what;
        EXPECT_EQ(run.votes.back(), "SetAbort") << what;
    }
};

TEST_F(ClosingCheck, FindingsRecordsetHasItsFourFields) {
    clsInitBalCheck obj;
    auto rs = ClsInitBalCheckProbe::CreateCheckInfoRs(obj);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 0);
    // A null connection means the recordset is disconnected: the rows live in memory and can
    // outlast the object that built them.
    EXPECT_EQ(rs->ActiveConnection(), nullptr);
    struct Field {
        const char* name;
        int32_t type;
        int32_t size;
    };
    const Field fields[] = {{"FID", ado::adInteger, 0},
                            {"FChkItem", ado::adVarWChar, 100},
                            {"FChkType", ado::adVarWChar, 300},
                            {"FChkInfo", ado::adVarWChar, 300}};
    ASSERT_EQ(rs->FieldCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rs->Field(i).name, fields[i].name);
        EXPECT_EQ(rs->Field(i).type, fields[i].type) << fields[i].name;
        // Size 0 in the table means "not compared": an integer field has no length to declare,
        // while the text fields must keep their limits of 100 and 300.
        if (fields[i].size) {
            EXPECT_EQ(rs->Field(i).defined_size, fields[i].size) << fields[i].name;
        }
        EXPECT_EQ(rs->Field(i).attributes, ado::adFldUnspecified) << fields[i].name;
    }
}

// One row of the verdict table; the books are SQL scripts, entered in the order listed.
struct VerdictCase {
    const char* what;
    std::vector<const char*> books;
    bool caller;  // bCanClose as the caller passes it
    bool verdict;
    std::vector<std::string> findings;
};

TEST_F(ClosingCheck, MayCloseVerdictForTheCallersValue) {
    // The rule the rows spell out: no finding gives True even to a strict caller, warnings alone
    // hand back the caller's own value, and one severe finding gives False whatever the caller
    // passed or whatever warnings stand beside it.
    const std::vector<VerdictCase> cases = {
        {"no finding, the caller letting warnings pass", {}, true, true, {}},
        {"no finding, the caller strict", {}, false, true, {}},
        {"a warning, the caller letting warnings pass",
         {kWarningBook},
         true,
         true,
         {kWarningFinding}},
        {"a warning, the caller strict", {kWarningBook}, false, false, {kWarningFinding}},
        {"a severe finding", {kSevereBook}, true, false, {kSevereFinding}},
        {"a severe finding, the caller strict", {kSevereBook}, false, false, {kSevereFinding}},
        {"a warning and a severe finding",
         {kWarningBook, kSevereBook},
         true,
         false,
         {kWarningFinding, "2|单据确认检查|严重错误|收款单[SK01]:单据没有确认"}},
    };
    for (const VerdictCase& c : cases) {
        // The cases share one database, so each starts by removing what the one before entered.
        // The profile goes too: a FARCloseNeedAudit of '0' left behind would carry the warning
        // book's setting into the next case.
        db_.Exec(
            "delete from t_rp_systemprofile; delete from t_rp_contact;"
            "delete from t_rp_newreceivebill;");
        for (const char* book : c.books) db_.Exec(book);
        Outcome run = Check(Period(), c.caller);
        EXPECT_TRUE(run.ok) << c.what;
        // A run without findings still hands back an open, empty recordset; null is kept for
        // failure.
        ASSERT_TRUE(run.rs) << c.what;
        EXPECT_EQ(run.can_close, c.verdict) << c.what;
        EXPECT_EQ(run.findings, c.findings) << c.what;
        // One yield per item, one GetData vote per item, and the runner's own at the end:
        // items 1 to 8, 10 and 14 with these settings.
        EXPECT_EQ(run.yields, 10) << c.what;
        // A verdict of False is not a failure: the run did its work, so even a severe finding
        // leaves no SetAbort among the votes.
        EXPECT_EQ(run.votes, std::vector<std::string>(11, "SetComplete")) << c.what;
    }
}

TEST_F(ClosingCheck, FindingsAreNumberedAcrossItems) {
    db_.Exec(kWarningBook);
    db_.Exec(kSevereBook);
    db_.Exec(
        "insert into t_rp_contact (fid, fnumber, ftype, fpre, frp, fyear, fperiod, fstatus, "
        "fcurrencyid, fcustomer, fdate) values (2, 'YS02', 1, 0, 1, 2008, 6, 0, 1, 102, "
        "'2008-06-03')");
    Outcome run = Check(Period(), true);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.findings.size(), 3u);
    // The database gives the two bills in an order of its own.
    std::vector<std::string> first_item = {run.findings[0], run.findings[1]};
    // Each text begins with its number, so the sort puts finding 1 before finding 2 and leaves
    // open which bill received which; the two accepted lists below cover both outcomes.
    std::sort(first_item.begin(), first_item.end());
    EXPECT_TRUE((first_item ==
                 std::vector<std::string>{"1|单据审核检查|警告信息|应收单[YS01]:单据没有审核",
                                          "2|单据审核检查|警告信息|应收单[YS02]:单据没有审核"}) ||
                (first_item ==
                 std::vector<std::string>{"1|单据审核检查|警告信息|应收单[YS02]:单据没有审核",
                                          "2|单据审核检查|警告信息|应收单[YS01]:单据没有审核"}))
        << run.findings[0] << "\n"
        << run.findings[1];
    // The count goes on from the audit item's two rows to the confirmation item, so the receipt is
    // 3 and not 1 again.
    EXPECT_EQ(run.findings[2], "3|单据确认检查|严重错误|收款单[SK01]:单据没有确认");
    EXPECT_FALSE(run.can_close);
}

TEST_F(ClosingCheck, FixedMessageItemGivesOneFindingPerRow) {
    // Voucher ids 0 and -1 both count as not generated, and the dates reach from early June to its
    // last day. The message names no column, so the three findings differ in their number alone.
    db_.Exec(
        "insert into t_rp_newcheckinfo (fid, fcontactid, frp, funtread, fvoucherid, fcheckdate) "
        "values (1, 1, 1, 1, 0, '2008-06-02'), (2, 2, 1, 1, 0, '2008-06-12'), "
        "(3, 3, 1, 1, -1, '2008-06-30')");
    Outcome run = Check(Period(), true);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.findings,
              (std::vector<std::string>{"1|退票凭证检查|严重错误|账款的退票凭证还未生成",
                                        "2|退票凭证检查|严重错误|账款的退票凭证还未生成",
                                        "3|退票凭证检查|严重错误|账款的退票凭证还未生成"}));
    EXPECT_FALSE(run.can_close);
}

TEST_F(ClosingCheck, BillOfAKindWithoutLabelIsReportedWithAnEmptyKind) {
    // A bill of kind 8 has no kind label: its Null is the empty text, and the finding shows.
    db_.Exec(
        "insert into t_rp_contact (fid, fnumber, ftype, fpre, frp, fyear, fperiod, fstatus, "
        "fcurrencyid, fcustomer, fdate) values (1, 'HZ01', 8, 0, 1, 2008, 6, 0, 1, 101, "
        "'2008-06-01')");
    Outcome run = Check(Period(), true);
    ASSERT_TRUE(run.ok) << "one such bill must not make the whole check fail";
    // No FARCloseNeedAudit is entered here, so the same kind of finding that is a warning in
    // kWarningBook is severe and turns the caller's True into False.
    EXPECT_EQ(run.findings,
              (std::vector<std::string>{"1|单据审核检查|严重错误|[HZ01]:单据没有审核"}));
    EXPECT_FALSE(run.can_close);
}

TEST_F(ClosingCheck, PlaceholderInAValueIsFilledByTheNextColumn) {
    // A bill type named with "%2": the bill-number column fills it as it fills the template.
    db_.Exec("insert into t_rp_billtype (fid, frp, fname) values (1000099, 1, '其他%2应收单')");
    BillWithoutVoucher("QT01", 1000099);
    Outcome run = Check(Period(), true);
    ASSERT_TRUE(run.ok);
    // Placeholders are filled one after the other over the whole text, values already put in
    // included. The type name goes in first and brings a second "%2" with it; the bill number then
    // replaces both, which gives 其他QT01应收单[QT01].
    EXPECT_EQ(
        run.findings,
        (std::vector<std::string>{"1|单据凭证检查|严重错误|其他QT01应收单[QT01]:没有生成凭证"}));
}

TEST_F(ClosingCheck, AllErrorsShownWithoutNeedOfVouchersAreWarnings) {
    db_.Exec(
        "insert into t_rp_systemprofile (fcategory, fkey, fvalue) values ('ARP', "
        "'FARNeedMakeVoucher', '0')");
    BillWithoutVoucher("QTYS01", 1000005);
    // First run, without bShowAllError: the profile says no vouchers are needed, so the bill
    // without one is no finding.
    Outcome quiet = Check(Period(), true);
    ASSERT_TRUE(quiet.ok);
    EXPECT_EQ(quiet.findings, std::vector<std::string>{}) << "no voucher check without the need";

    // Same book, same profile: the option alone brings the voucher check back, at the lower
    // severity, so the caller's True stands.
    Outcome run = Check(Period({{"bShowAllError", true}}), true);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(
        run.findings,
        (std::vector<std::string>{"1|单据凭证检查|警告信息|其他应收单[QTYS01]:没有生成凭证"}));
    EXPECT_TRUE(run.can_close);
}

TEST_F(ClosingCheck, PeriodComesFromTheSidesCurrentOneWithoutBYear) {
    db_.Exec(kWarningBook);
    // The two sides get different months, 6 and 5, so that a mix-up of their keys would show. The
    // blank in '6 ' is deliberate: the stored text must still be read as 6.
    db_.Exec(
        "insert into t_rp_systemprofile (fcategory, fkey, fvalue) values ('ARP', 'FARCurYear', "
        "'2008'), ('ARP', 'FARCurPeriod', '6 '), ('ARP', 'FAPCurYear', '2008'), ('ARP', "
        "'FAPCurPeriod', '5')");
    // With an empty dictionary both the side and the period have to come from the runner's
    // defaults.
    DictionaryPtr receivable = NewDictionary();
    Outcome run = Check(receivable, true);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.findings, std::vector<std::string>{kWarningFinding});
    EXPECT_EQ(receivable->Count(), 0) << "the caller's options are only read";

    // The payable side's current period is May, which holds no payable bill.
    db_.Exec(
        "insert into t_rp_contact (fid, fnumber, ftype, fpre, frp, fyear, fperiod, fstatus, "
        "fcurrencyid, fcustomer, fdate) values (2, 'YF01', 2, 0, 0, 2008, 6, 0, 1, 201, "
        "'2008-06-01')");
    DictionaryPtr payable = NewDictionary();
    // YF01 lies in June, the receivables' month, so an empty result shows that the payable side
    // went by its own period 5.
    payable->SetItem("bArp", false);
    run = Check(payable, true);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.findings, std::vector<std::string>{});
    // Still just bArp: the period the runner worked out is not written back into the caller's
    // dictionary.
    EXPECT_EQ(payable->Count(), 1);
}

// --- the failure path ---------------------------------------------------------------------------

TEST_F(ClosingCheck, NoPeriodToCheckFails) {
    ExpectFailure(Check(NewDictionary(), true), "no current period in the profile");
    // Period() supplies the other half as a valid value, so in these two runs the zero alone makes
    // the check fail.
    ExpectFailure(Check(Period({{"BPeriod", int32_t{0}}}), true), "period 0");
    ExpectFailure(Check(Period({{"BYear", int32_t{0}}}), true), "year 0");
}

// An option of the wrong kind is an error and is not replaced by its default; 2008.5 is refused as
// well, not rounded to a year.
TEST_F(ClosingCheck, OptionsThatDoNotConvertFail) {
    const std::pair<const char*, std::vector<Setting>> cases[] = {
        {"a text in BYear", {{"BYear", "abc"}}},
        {"a year that is no integer", {{"BYear", 2008.5}}},
        {"a text for the side", {{"bArp", "abc"}}},
        {"a text for all errors", {{"bShowAllError", "abc"}}},
    };
    for (const auto& [what, settings] : cases) ExpectFailure(Check(Period(settings), true), what);
    ExpectFailure(Check(nullptr, true), "no option dictionary");
}

TEST_F(ClosingCheck, SelectTheDatabaseRejectsDropsTheFindingsGathered) {
    db_.Exec(kWarningBook);
    // Item 3 reads the receipts; item 1 has found its bill before.
    db_.Exec("drop table t_rp_newreceivebill");
    Outcome run = Check(Period(), true);
    ExpectFailure(run, "a rejected SELECT");
    // Three votes for items 1 to 3, the third cast before its SELECT was rejected, then the
    // runner's own SetAbort. The finding of item 1 is lost with them, as the null recordset shows.
    EXPECT_EQ(run.votes,
              (std::vector<std::string>{"SetComplete", "SetComplete", "SetComplete", "SetAbort"}))
        << "each GetData votes before it runs";
}

TEST_F(ClosingCheck, NoObjectContextFails) {
    // Calls the object directly because Check() would open an activity. There are no votes to read
    // here, so ExpectFailure does not fit either; can_close starts as true to show that the
    // failure path resets it.
    clsInitBalCheck obj;
    ado::RecordsetPtr rs;
    bool can_close = true;
    EXPECT_FALSE(obj.CheckClosingData(db_.PropsString(), Period(), rs, can_close));
    EXPECT_EQ(rs, nullptr);
    EXPECT_FALSE(can_close);
}

TEST_F(ClosingCheck, ThroughTheDispatchInterfaceTheByReferenceArgumentsComeBack) {
    db_.Exec(kSevereBook);
    ActivityScope activity;
    clsInitBalCheck obj;
    // The order is that of the method's parameters. Invoke writes the by-reference ones back into
    // this same vector, so slot 2 goes in as Nothing and returns the recordset, and slot 3 goes in
    // True and returns the verdict.
    std::vector<Variant> args{Variant(db_.PropsString()), Variant(Period()), Variant::Nothing(),
                              Variant(true)};
    EXPECT_EQ(Invoke(obj, "CheckClosingData", args), Variant(true));
    auto rs = args[2].As<ado::Recordset>();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(args[3], Variant(false));
}

// --- a catalogue of the case's own -----------------------------------------------------------

// The second instance with the catalogue a case sets; its GetData is the real one.
class CraftedCatalogue : public clsInitBalCheck {
  public:
    // Static because the runner creates the second instance itself, out of the test's reach. The
    // value outlives a test, so each case must set it before it runs the check.
    static VectorPtr& Items() {
        static VectorPtr items;
        return items;
    }
    // The swap happens in this table: the name GetCheckItemDict leads to Catalogue below, while
    // GetData stays bound to the base class. A runner that called the second instance by a further
    // name would need that name added here.
    const DispatchTable* Dispatch() const override {
        using T = DispType;
        static const DispatchTable table(
            "clsInitBalCheck", "_clsInitBalCheck", "",
            {BindMethod<&CraftedCatalogue::Catalogue>(
                 "GetCheckItemDict", 0x6003000E,
                 {ByVal("sDsn", T::String), ByVal("dFilter", T::Dictionary)}, T::Object),
             BindMethod<&clsInitBalCheck::GetData>(
                 "GetData", 0x6003000D, {ByVal("sDsn", T::String), ByVal("sSql", T::String)},
                 T::Recordset)});
        return &table;
    }
    // Ignores its arguments and hands out whatever the case has set, which may be null.
    VectorPtr Catalogue(const std::string&, const DictionaryPtr&) { return Items(); }
};

// Name and severity read "0|text" for a fixed text, or "1|column" and "2|column" for a value taken
// from the row. The message reads "template|columns", where the first column fills %1, the second
// %2 and so on.
DictionaryPtr Item(const char* sql, const char* item, const char* type, const char* info) {
    DictionaryPtr d = NewDictionary();
    d->SetItem("FCaption", "");
    d->SetItem("FSql", sql);
    d->SetItem("FType", int16_t{0});
    d->SetItem("FChkItem", item);
    d->SetItem("FChkType", type);
    d->SetItem("FChkInfo", info);
    return d;
}

class CraftedClosingCheck : public ClosingCheck {
  protected:
    // The items must be in place before the run and the override must last through it. Check()
    // builds its first object directly, so the override reaches only the instance the runner
    // creates by ProgID.
    Outcome CheckWith(std::vector<DictionaryPtr> items) {
        CraftedCatalogue::Items() = NewVector();
        for (auto& i : items) CraftedCatalogue::Items()->Add(i);
        ScopedClassOverride crafted(clsInitBalCheck::kProgId,
                                    [] { return std::make_shared<CraftedCatalogue>(); });
        return Check(Period(), true);
    }
};

// A SELECT without a table gives exactly one row on an empty database. FEmpty supplies a Null, and
// the blanks around FGroup's value show whether values are trimmed.
constexpr const char* kSalesRow =
    "select '销售发票' as FType, 'XS0001' as FBillNo, '单据没有审核' as FErrInfo, "
    "cast(null as varchar(10)) as FEmpty, ' 审核组 ' as FGroup";

TEST_F(CraftedClosingCheck, NameAndSeverityFromTheTextOrFromAColumn) {
    // The second item shows that blanks around a column name are dropped but those in its value
    // kept; the third that a Null becomes empty text, in the name as in the message. The fourth
    // has no SELECT, so its severe type never counts.
    Outcome run = CheckWith({
        Item(kSalesRow, "0|单据审核检查", "0|警告信息", "%1[%2]:%3|FType,FBillNo,FErrInfo"),
        Item(kSalesRow, "1| FGroup ", "2|FErrInfo", "%1|FBillNo"),
        Item(kSalesRow, "1|FEmpty", "0|警告信息", "%1-%2| FEmpty,FBillNo "),
        Item("", "0|skipped", "0|严重错误", "never"),
    });
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.findings, (std::vector<std::string>{
                                "1|单据审核检查|警告信息|销售发票[XS0001]:单据没有审核",
                                "2| 审核组 |单据没有审核|XS0001",
                                "3||警告信息|-XS0001",
                            }));
    EXPECT_TRUE(run.can_close) << "the empty SELECT is skipped, and only warnings found rows";
    // Three items with a SELECT and the runner's closing vote make four.
    EXPECT_EQ(run.votes, std::vector<std::string>(4, "SetComplete"));
}

TEST_F(CraftedClosingCheck, TemplateNamingAMissingColumnFails) {
    // A column that is missing is not treated like one that is Null: the Null gives empty text,
    // the missing name ends the run. The SELECT has a row, so the column really is looked up.
    ExpectFailure(CheckWith({Item(kSalesRow, "0|x", "0|警告信息", "%1|FNoSuchColumn")}),
                  "a template column the result lacks");
    ExpectFailure(CheckWith({Item(kSalesRow, "1|FNoSuchColumn", "0|警告信息", "%1|FType")}),
                  "a name column the result lacks");
}

TEST_F(CraftedClosingCheck, NoCatalogueFails) {
    // CheckWith always puts a vector in place, so this case sets the null and the override itself.
    CraftedCatalogue::Items() = nullptr;
    ScopedClassOverride crafted(clsInitBalCheck::kProgId,
                                [] { return std::make_shared<CraftedCatalogue>(); });
    ExpectFailure(Check(Period(), true), "the catalogue answered nothing");
}

}  // namespace
}  // namespace arp::checks_test
