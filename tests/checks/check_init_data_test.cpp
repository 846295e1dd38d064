// The initialisation-settings check on the test run's database: each of its checks on books
// that fail exactly that check, the side that is fully set up, the texts of the caller's
// language, and the failure path. Its batch is also held against the translation case that runs
// it word for word, so the two cannot drift apart.
#include "checks/check_init_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/globals.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/components/res_loader.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"
#include "tsql/case_file.h"

namespace arp {
namespace {

// Both sides fully set up: start periods equal to the general ledger's, a company name (empty
// counts), accounts, a currency, bill types with default accounts and opening bills with
// contact accounts. The bill types without an account are those the check leaves alone: kinds
// outside 1 to 6, and the opening bill types.
constexpr const char* kSetUpBooks = R"(
insert into t_rp_systemprofile (fcategory, fkey, fvalue) values
    ('ARP', 'FARUseYear', '2008'), ('ARP', 'FARUsePeriod', '3'),
    ('ARP', 'FAPUseYear', '2008'), ('ARP', 'FAPUsePeriod', '3'),
    ('ARP', 'FCompanyName', '');
insert into t_systemprofile (fcategory, fkey, fvalue) values
    ('GL', 'StartYear', '2008'), ('GL', 'StartPeriod', '3');
insert into t_account (faccountid, fnumber, fname) values
    (1131, '1131', '应收账款'), (2121, '2121', '应付账款');
insert into t_currency (fcurrencyid, fnumber, fname, fscale) values (1, 'RMB', '人民币', 2);
insert into t_rp_billtype (fid, frp, faccountid, ftype, fisinit, fname, fname_cht, fname_en) values
    (1, 1, 1131, 1, 0, '销售发票', '銷售發票', 'Sales invoice'),
    (2, 1, 1131, 5, 0, '收款单', '收款單', 'Receipt'),
    (3, 0, 2121, 2, 0, '采购发票', '採購發票', 'Purchase invoice'),
    (4, 0, 2121, 6, 0, '付款单', '付款單', 'Payment'),
    (5, 1, null, 7, 0, '应收票据', '應收票據', 'Notes receivable'),
    (6, 0, 0, 9, 0, '应付票据', '應付票據', 'Notes payable'),
    (7, 1, null, 1, 1, '初始化单据', '初始化單據', 'Initial bills'),
    (8, 0, 0, 2, 1, '初始化单据', '初始化單據', 'Initial bills');
insert into t_rp_begdata (finterid, frp, faccountid, fclasstypeid, fbillno) values
    (1, 1, 1131, 1, 'XS001'), (2, 0, 2121, 3, 'CG001');
)";

// The findings of a run, one "FChkItem|FChkType|FChkInfo" each, <NULL> for a Null message.
using Findings = std::vector<std::string>;

// A Null is shown as <NULL> so that it differs from an empty text in the comparisons; an empty
// text comes out as nothing between the bars.
std::string Text(const Variant& v) { return v.IsNull() ? "<NULL>" : v.ToString(); }

// Takes its argument by value, so the caller's list keeps its order and only the copy is sorted.
Findings Sorted(Findings f) {
    std::sort(f.begin(), f.end());
    return f;
}

// The shared base of the tests here that need books. SetUp inserts the full set-up before each
// test, and a test then breaks just the part it is about, so a finding it sees comes from its own
// change.
class CheckInitDataTest : public testing::DbTest {
  protected:
    void SetUp() override { db_.Exec(kSetUpBooks); }

    // The set-up books again, for the next case of a table.
    void ResetBooks() {
        // These are the six tables that kSetUpBooks fills. A table added there has to be cleared
        // here too, or a second insert would meet the rows of the case before.
        db_.Exec(
            "delete from t_rp_systemprofile; delete from t_systemprofile; delete from t_account;"
            "delete from t_currency; delete from t_rp_billtype; delete from t_rp_begdata;");
        db_.Exec(kSetUpBooks);
    }

    // Runs the check in an activity of its own, on the side given (the key left out for
    // nullopt), and answers its findings in FID order. A run that fails ends the test.
    Findings Run(std::optional<bool> bArp, std::string_view language = "chs") {
        // With bArp left out the dictionary stays empty and the check picks the side by its own
        // default, which SideFromTheOptionsWhichStayUnchanged holds to be the receivable one.
        auto dFilter = NewDictionary();
        if (bArp) dFilter->SetItem("bArp", *bArp);
        // The activity has to be open before the check runs: its context receives the vote read
        // below, and without one the run answers False, as WithoutAnObjectContextTheRunFails
        // shows.
        ActivityScope activity;
        clsInitBalCheck obj;
        ado::RecordsetPtr rs;
        bool ok = obj.CheckInitData(db_.PropsString("AR", language), dFilter, rs);
        EXPECT_TRUE(ok) << "the check must run on these books";
        // One vote is expected, SetComplete and nothing else; a second vote or an abort would make
        // the lists differ.
        EXPECT_EQ(activity.Context().VoteNames(), std::vector<std::string>{"SetComplete"});
        Findings found;
        // The failure is recorded here because an empty list goes back to the caller, and a test
        // that expects no findings would otherwise take a broken run for a good one.
        if (!ok || !rs) {
            ADD_FAILURE() << "no recordset";
            return found;
        }
        EXPECT_EQ(rs->ActiveConnection(), nullptr) << "the findings come disconnected";
        // Raised before each comparison, so the rows must be numbered 1, 2, 3 and so on without a
        // gap, in the order in which they are read.
        int32_t fid = 0;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            EXPECT_EQ(rs->Value("FID").ToLong(), ++fid) << "rows run in the order of insertion";
            EXPECT_EQ(rs->Value("FTypeID"), Variant(int32_t{0})) << "FTypeID is never filled";
            // Joins the three texts in the form of the expected strings, for example
            // 初始化设置|严重错误|没有设置公司名称. Text() keeps a Null message visible rather than dropping it.
            found.push_back(Text(rs->Value("FChkItem")) + "|" + Text(rs->Value("FChkType")) + "|" +
                            Text(rs->Value("FChkInfo")));
        }
        return found;
    }
};

// --- the fully set-up side --------------------------------------------------------------------

TEST_F(CheckInitDataTest, FullySetUpSideGivesTrueAndNoFindings) {
    // The receivable side holds two bill types without an account, fid 5 (kind 7) and fid 7
    // (fisinit 1), and the payable side fid 6 (kind 9) and fid 8 (fisinit 1). An empty list
    // therefore also shows that these four are passed over.
    EXPECT_EQ(Run(true), Findings{}) << "receivable side";
    EXPECT_EQ(Run(false), Findings{}) << "payable side";
}

// Looks at the shape of the recordset itself, which Run does not do since it reads columns by
// name. The books have no faults, so the columns must be there even when no row is.
TEST_F(CheckInitDataTest, FindingsHaveTheFiveColumnsOfErrorInfo) {
    ActivityScope activity;
    clsInitBalCheck obj;
    ado::RecordsetPtr rs;
    ASSERT_TRUE(obj.CheckInitData(db_.PropsString(), NewDictionary(), rs));
    ASSERT_TRUE(rs);
    struct Column {
        const char* name;
        int32_t type;
        int32_t text_size;  // 0 for the numbers
    };
    const Column columns[] = {{"FID", ado::adInteger, 0},
                              {"FChkItem", ado::adVarWChar, 200},
                              {"FTypeID", ado::adInteger, 0},
                              {"FChkType", ado::adVarWChar, 20},
                              {"FChkInfo", ado::adVarWChar, 300}};
    // Asserted rather than expected, because the loop below reads fields 0 to 4 and must not go
    // past the last one.
    ASSERT_EQ(rs->FieldCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        const auto& f = rs->Field(i);
        const Column& c = columns[i];
        // Case is left out of the comparison, so a column called fid passes for FID. Position does
        // count: the column at index i must be the one listed at index i.
        EXPECT_TRUE(EqualsNoCase(f.name, c.name))
            << "column " << i + 1 << " is " << f.name << ", not " << c.name;
        EXPECT_EQ(f.type, c.type) << c.name;
        if (c.text_size) {
            EXPECT_EQ(f.defined_size, c.text_size) << c.name;
        }
    }
    EXPECT_EQ(rs->RecordCount(), 0);
}

// --- each check -------------------------------------------------------------------------------

struct CheckCase {
    const char* what;
    bool bArp;
    // Only a pointer is kept, so a text built at run time has to outlive the call of Check that
    // uses it.
    const char* books;  // PostgreSQL run on the set-up books before the check
    Findings expected;  // in any order: the opening-bill rows come in the database's order
};

// Whole findings in the form that Run builds. SideFromTheOptionsWhichStayUnchanged cuts the
// message out after the last bar, so a message must not hold a bar itself.
const std::string kNoStartAR = "初始化设置|严重错误|没有设置应收系统的启用期间";
const std::string kNoStartAP = "初始化设置|严重错误|没有设置应付系统的启用期间";
const std::string kLedgerDiffers =
    "初始化设置|警告信息|系统启用期间设置与总账不一致，可能会影响与总账的对账";

class EachCheck : public CheckInitDataTest {
  protected:
    // Each case starts from the set-up books again.
    void Check(const std::vector<CheckCase>& cases) {
        // The books are reset before each change, so cases do not build on one another and can be
        // added or moved freely. A mismatch is only expected against, not asserted, so the
        // remaining cases still run and what names the one that failed.
        for (const auto& c : cases) {
            ResetBooks();
            db_.Exec(c.books);
            // Both lists are sorted, so this comparison says nothing about order;
            // EveryCheckAtOnceInItsOrder is the test that holds the order of the checks.
            EXPECT_EQ(Sorted(Run(c.bArp)), Sorted(c.expected)) << c.what;
        }
    }
};

TEST_F(EachCheck, StartPeriodOfTheSide) {
    // A start needs both year and period: with 2008 and period 0 the side counts as not started,
    // and the comparison with the ledger is then skipped. The last case proves the skip, since a
    // ledger year of 'abc' would make the run fail if it were converted, and Run expects it to
    // succeed.
    Check({
        {"receivable start period 0; the ledger's later start is not compared",
         true,
         "update t_rp_systemprofile set fvalue = '0' where fkey = 'FARUsePeriod';"
         "update t_systemprofile set fvalue = '2009' where fkey = 'StartYear';",
         {kNoStartAR}},
        {"payable start year without a row",
         false,
         "delete from t_rp_systemprofile where fkey = 'FAPUseYear';",
         {kNoStartAP}},
        {"payable start period an empty text, which converts to 0",
         false,
         "update t_rp_systemprofile set fvalue = '' where fkey = 'FAPUsePeriod';",
         {kNoStartAP}},
        {"the payable side's keys do not count for the receivable side",
         true,
         "delete from t_rp_systemprofile where fkey in ('FAPUseYear', 'FAPUsePeriod');",
         {}},
        {"the receivable side's keys do not count for the payable side",
         false,
         "delete from t_rp_systemprofile where fkey in ('FARUseYear', 'FARUsePeriod');",
         {}},
        {"the keys are found whatever their category",
         true,
         "update t_rp_systemprofile set fcategory = 'XX' where fkey like 'FARUse%';",
         {}},
        {"a ledger start that does not convert is not read when the side has no start",
         true,
         "delete from t_rp_systemprofile where fkey = 'FARUseYear';"
         "update t_systemprofile set fvalue = 'abc' where fkey = 'StartYear';",
         {kNoStartAR}},
    });
}

// The side starts at 2008/3 in these cases, and only a later ledger start gives the warning. Year
// goes before period: 2009/1 is later although 1 is less than 3, and 2007/12 is earlier although
// 12 is more than 3. Comparing the two numbers separately would get one of these wrong.
TEST_F(EachCheck, StartPeriodAgainstTheGeneralLedger) {
    // Builds the change that moves the ledger's start, both keys at once. The leading std::string
    // turns the additions into joins of text; two plain literals and pointers could not be added.
    auto ledger = [](const char* year, const char* period) {
        return std::string("update t_systemprofile set fvalue = '") + year +
               "' where fkey = 'StartYear'; update t_systemprofile set fvalue = '" + period +
               "' where fkey = 'StartPeriod';";
    };
    // Named variables keep the texts alive while the cases point into them through c_str();
    // later_period serves two cases.
    const std::string later_period = ledger("2008", "5"), later_year = ledger("2009", "1"),
                      earlier_year = ledger("2007", "12"), earlier_period = ledger("2008", "2");
    Check({
        {"ledger from 2008/5, side from 2008/3", true, later_period.c_str(), {kLedgerDiffers}},
        {"ledger from 2009/1, side from 2008/3: a later year at an earlier period",
         true,
         later_year.c_str(),
         {kLedgerDiffers}},
        {"the payable side compares too", false, later_period.c_str(), {kLedgerDiffers}},
        {"ledger from 2007/12", true, earlier_year.c_str(), {}},
        {"ledger from 2008/2", true, earlier_period.c_str(), {}},
        {"ledger without start keys", true, "delete from t_systemprofile;", {}},
        {"ledger keys of another category are not read",
         true,
         "update t_systemprofile set fcategory = 'IC', fvalue = '2009' where fkey = "
         "'StartYear';",
         {}},
    });
}

// Accounts and currencies carry no side in their tables, and the company name has one key for
// both, so one side per case is enough here. The set-up books already hold an empty name; the Null
// case goes one step further and still expects no finding.
TEST_F(EachCheck, CompanyNameAccountsAndCurrencies) {
    Check({
        {"no company-name row",
         true,
         "delete from t_rp_systemprofile where fkey = 'FCompanyName';",
         {"初始化设置|严重错误|没有设置公司名称"}},
        {"a company name of Null counts as set: only the row matters",
         false,
         "update t_rp_systemprofile set fvalue = null where fkey = 'FCompanyName';",
         {}},
        {"no account", true, "delete from t_account;", {"基础资料|严重错误|没有填写科目基础资料"}},
        {"no currency",
         false,
         "delete from t_currency;",
         {"基础资料|严重错误|没有填写币别基础资料"}},
    });
}

// Null and 0 both mean that no account is set, which the first case tries on one bill type each.
// However many types lack one, the side gets a single row, unlike the opening bills, which get a
// row per bill. Kind 6 is the upper end of the range that counts.
TEST_F(EachCheck, DefaultContactAccountsOfTheBillTypes) {
    Check({
        {"two receivable bill types without an account give one row",
         true,
         "update t_rp_billtype set faccountid = null where fid = 1;"
         "update t_rp_billtype set faccountid = 0 where fid = 2;",
         {"参数设置|警告信息|没有设置应收系统单据的默认往来科目"}},
        {"a payable bill type of kind 6 without an account",
         false,
         "update t_rp_billtype set faccountid = 0 where fid = 4;",
         {"参数设置|警告信息|没有设置应付系统单据的默认往来科目"}},
        {"the other side's bill types do not count",
         true,
         "update t_rp_billtype set faccountid = null where frp = 0;",
         {}},
    });
}

// The name before the bracket comes from the bill type whose fid equals the bill's fclasstypeid:
// class 2 gives 收款单, class 3 gives 采购发票. Bills 11 to 13 belong to the receivable side and 14 to
// the payable one, so the same rows serve both cases. The opening bills of the set-up have
// accounts and must not appear.
TEST_F(EachCheck, ContactAccountsOfTheOpeningBills) {
    const char* three_receivable =
        "insert into t_rp_begdata (finterid, frp, faccountid, fclasstypeid, fbillno) values"
        " (11, 1, null, 1, 'XS002'), (12, 1, 0, 2, 'SK001'), (13, 1, null, 1, null),"
        " (14, 0, null, 3, 'CG002');";
    Check({
        {"three receivable bills: one row each, a bill without a number shows []",
         true,
         three_receivable,
         {"初始化单据|警告信息|销售发票[XS002] 没有设置往来科目",
          "初始化单据|警告信息|收款单[SK001] 没有设置往来科目",
          "初始化单据|警告信息|销售发票[] 没有设置往来科目"}},
        {"the payable side reports only its own bill",
         false,
         three_receivable,
         {"初始化单据|警告信息|采购发票[CG002] 没有设置往来科目"}},
    });
}

// The setting FCheckAccount changes only the severity of the finding, not whether it is made: bill
// FK001 lacks its account in each case and is reported in each.
TEST_F(CheckInitDataTest, AccountCheckSettingMakesOpeningBillsSevere) {
    db_.Exec(
        "insert into t_rp_begdata (finterid, frp, faccountid, fclasstypeid, fbillno) values "
        "(11, 0, null, 4, 'FK001')");
    struct Case {
        const char* what;
        const char* value;  // nullptr: no row
        const char* severity;
    };
    // The number at the start of the text decides: "2 (on)" reads as 2 and is severe like 1, while
    // "yes" reads as 0 and stays a warning. This is more lenient than the start periods, where a
    // text such as '3rd' fails the whole run.
    const Case cases[] = {
        {"no setting: the default 0", nullptr, "警告信息"},
        {"0", "0", "警告信息"},
        {"1", "1", "严重错误"},
        {"a text beginning with 2", "2 (on)", "严重错误"},
        {"a text that begins with no number reads as 0", "yes", "警告信息"},
    };
    for (const auto& c : cases) {
        // Removes the row of the case before, so that the setting has one row at most. The rest of
        // the books can stay, as the cases differ in nothing else.
        db_.Exec("delete from t_rp_systemprofile where fkey = 'FCheckAccount'");
        if (c.value)
            db_.Exec(std::string("insert into t_rp_systemprofile (fcategory, fkey, fvalue) values "
                                 "('ARP', 'FCheckAccount', '") +
                     c.value + "')");
        EXPECT_EQ(Run(false), Findings{std::string("初始化单据|") + c.severity +
                                       "|付款单[FK001] 没有设置往来科目"})
            << c.what;
    }
}

TEST_F(CheckInitDataTest, EveryCheckAtOnceInItsOrder) {
    // Emptying t_rp_systemprofile takes away the start period and the company name together. The
    // warning about the ledger cannot join the others, because it needs a side that has a start.
    db_.Exec(
        "delete from t_rp_systemprofile; delete from t_account; delete from t_currency;"
        "update t_rp_billtype set faccountid = null where fid = 3;"
        "update t_rp_begdata set faccountid = 0 where finterid = 2;");
    // Compared unsorted, so the order of the checks is part of the expectation: start period,
    // company name, accounts, currencies, bill types, opening bills. Only one opening bill is at
    // fault, which leaves no doubt about the order within the last group.
    EXPECT_EQ(Run(false), (Findings{kNoStartAP, "初始化设置|严重错误|没有设置公司名称",
                                    "基础资料|严重错误|没有填写科目基础资料",
                                    "基础资料|严重错误|没有填写币别基础资料",
                                    "参数设置|警告信息|没有设置应付系统单据的默认往来科目",
                                    "初始化单据|警告信息|采购发票[CG001] 没有设置往来科目"}));
}

// --- the caller's language ------------------------------------------------------------------

TEST_F(CheckInitDataTest, TextsAndBillTypeNamesInTheCallersLanguage) {
    // Two faults are enough to reach both sources of text. The company name gives fixed texts
    // only, while the opening bill joins a name from the language's column of t_rp_billtype,
    // fname_cht or fname_en, with a fixed text.
    db_.Exec(
        "delete from t_rp_systemprofile where fkey = 'FCompanyName';"
        "update t_rp_begdata set faccountid = null where finterid = 1;");
    struct Case {
        const char* language;
        Findings expected;
    };
    const Case cases[] = {
        {"cht",
         {"初始化設置|嚴重錯誤|沒有設置公司名稱",
          "初始化單據|警告信息|銷售發票[XS001] 沒有設置往來科目"}},
        {"en",
         {"Initialisation settings|Severe error|The company name is not set",
          "Initial bills|Warning|Sales invoice[XS001] Contact account not set"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(true, c.language), c.expected) << c.language;
}

// A bill type without a name in the language's column leaves the message of its bills Null:
// the database joins a Null name into a Null text. The finding itself still counts, with its
// group and severity.
TEST_F(CheckInitDataTest, BillTypeWithoutANameGivesANullMessage) {
    // The Chinese (cht) name is left in place, so the same bill gives a Null message in two
    // languages and a full one in the third. A missing bill number behaves differently: it shows
    // as [] and the message survives.
    db_.Exec(
        "update t_rp_billtype set fname = null, fname_en = null where fid = 1;"
        "update t_rp_begdata set faccountid = null where finterid = 1;");
    EXPECT_EQ(Run(true), Findings{"初始化单据|警告信息|<NULL>"});
    EXPECT_EQ(Run(true, "en"), Findings{"Initial bills|Warning|<NULL>"});
    EXPECT_EQ(Run(true, "cht"), Findings{"初始化單據|警告信息|銷售發票[XS001] 沒有設置往來科目"})
        << "only the language's own name column counts";
}

// A translation that holds quotes stays text: the batch runs and the findings carry it as it
// is. (Kept short: a severity word longer than its column of 20 would fail the batch.)
struct QuotingLoader : components::ResLoader {
    // The file name and the language are ignored, since the texts are made from the key alone.
    void SetResFileBaseName(const std::string&) override {}
    void SetLanguageID(const std::string&) override {}
    // The added characters would close an SQL literal, end the statement and comment out the rest
    // if a text went into the batch unescaped. They add six characters, so a severity word of four
    // becomes ten and still fits its column of 20.
    Variant LoadString(const std::string& key) override { return Variant("'" + key + "');--"); }
    void Unload() override {}
};

TEST_F(CheckInitDataTest, QuotesInTranslationsStayText) {
    db_.Exec(
        "delete from t_rp_systemprofile where fkey = 'FCompanyName';"
        "update t_rp_begdata set faccountid = null where finterid = 1;");
    // Declared outside the block so that the comparison comes after the real loader class is back
    // in force.
    Findings found;
    {
        // While this object lives, creating the class under kResLoaderProgId gives the quoting
        // loader; the end of the block lifts the override.
        ScopedClassOverride fake(components::kResLoaderProgId,
                                 [] { return std::make_shared<QuotingLoader>(); });
        found = Run(true, "xx");
        // Lets go of the loader that served this run, so that the quoting one is not carried on
        // into later tests.
        Globals::ReleaseResLoader();
    }
    // Must wrap a key exactly as QuotingLoader::LoadString does. The bill's name and number stay
    // unwrapped in the expectation because they come from the database; for the language "xx" the
    // name is taken from fname.
    auto t = [](const std::string& key) { return "'" + key + "');--"; };
    EXPECT_EQ(found, (Findings{t("初始化设置") + "|" + t("严重错误") + "|" + t("没有设置公司名称"),
                               t("初始化单据") + "|" + t("警告信息") + "|销售发票[XS001] " +
                                   t("没有设置往来科目")}));
}

// --- the option dictionary ------------------------------------------------------------------

TEST_F(CheckInitDataTest, SideFromTheOptionsWhichStayUnchanged) {
    // Both sides lose their start period, so whichever side is checked gives one finding, and its
    // text tells which side that was.
    db_.Exec("delete from t_rp_systemprofile where fkey in ('FARUsePeriod', 'FAPUsePeriod')");
    struct Case {
        const char* what;
        // A Variant rather than a bool, so that the number 0 and the text "True" can be passed
        // just as a caller might pass them.
        std::optional<Variant> bArp;
        std::string expected;
    };
    const Case cases[] = {
        {"no bArp: the receivable side", std::nullopt, kNoStartAR},
        {"bArp False", Variant(false), kNoStartAP},
        {"bArp 0", Variant(int32_t{0}), kNoStartAP},
        {"bArp \"True\"", Variant("True"), kNoStartAR},
    };
    for (const auto& c : cases) {
        auto dFilter = NewDictionary();
        if (c.bArp) dFilter->SetItem("bArp", *c.bArp);
        ActivityScope activity;
        clsInitBalCheck obj;
        ado::RecordsetPtr rs;
        ASSERT_TRUE(obj.CheckInitData(db_.PropsString(), dFilter, rs)) << c.what;
        // One row has to be there before its message is read. The recordset is read without a
        // move, so it must also arrive placed on its first row.
        ASSERT_EQ(rs->RecordCount(), 1) << c.what;
        // Takes the part after the last bar, which for kNoStartAR is 没有设置应收系统的启用期间.
        EXPECT_EQ(rs->Value("FChkInfo").ToString(), c.expected.substr(c.expected.rfind('|') + 1))
            << c.what;
        // An option that was left out must not be added with its default value, and the check
        // below holds that a given one is not replaced by its converted form.
        ASSERT_EQ(dFilter->Count(), c.bArp ? 1 : 0) << c.what << ": nothing is written";
        if (c.bArp) {
            EXPECT_EQ(dFilter->Item("bArp"), *c.bArp) << c.what;
        }
    }
}

TEST_F(CheckInitDataTest, ThroughTheDispatchInterfaceTheRecordsetComesByReference) {
    db_.Exec("delete from t_currency");
    ActivityScope activity;
    auto obj = std::make_shared<clsInitBalCheck>();
    // The arguments stand in the order of the CheckInitData parameters: connection text, options,
    // result. The third starts empty and is filled by the call, so args has to be a variable that
    // is read again afterwards.
    std::vector<Variant> args{Variant(db_.PropsString()), Variant(ObjectPtr(NewDictionary())),
                              Variant()};
    EXPECT_EQ(Invoke(*obj, 0x60030001, args), Variant(true));
    auto rs = args[2].TryAs<ado::Recordset>();
    ASSERT_TRUE(rs) << "rsReturn holds the findings";
    EXPECT_EQ(rs->RecordCount(), 1);
}

// --- the failure path -----------------------------------------------------------------------

TEST_F(CheckInitDataTest, FailuresAnswerFalseNothingAndAbort) {
    // Each case breaks the run in one way, by the books, the options or the connection, and the
    // same five expectations follow for all of them.
    struct Case {
        const char* what;
        const char* books;
        std::optional<Variant> bArp;
        std::string props;  // "" for the test database's
        // Has a default so that only the case without a dictionary needs to name it. That case
        // must leave bArp out, because the loop would otherwise set an item on a null pointer.
        bool no_options = false;
    };
    const Case cases[] = {
        {"a start year that does not convert to int",
         "update t_rp_systemprofile set fvalue = 'abc' where fkey = 'FARUseYear'", std::nullopt,
         ""},
        {"a ledger start period that does not convert to int",
         "update t_systemprofile set fvalue = '3rd' where fkey = 'StartPeriod'", Variant(false),
         ""},
        {"a bArp that is no Boolean", "", Variant("abc"), ""},
        {"no option dictionary", "", std::nullopt, "", true},
        {"a connection that cannot open", "", std::nullopt, "ConnectString={Driver=NoSuchDriver}"},
    };
    for (const auto& c : cases) {
        ResetBooks();
        // Cases that change nothing in the books have no SQL to run and are passed over here.
        if (*c.books) db_.Exec(c.books);
        DictionaryPtr dFilter = c.no_options ? nullptr : NewDictionary();
        if (c.bArp) dFilter->SetItem("bArp", *c.bArp);
        ActivityScope activity;
        clsInitBalCheck obj;
        // Starts with a real recordset, so that the null found afterwards proves that the check
        // cleared it; a pointer that was null from the start would prove nothing.
        ado::RecordsetPtr rs = ado::NewRecordset();
        EXPECT_FALSE(obj.CheckInitData(c.props.empty() ? db_.PropsString() : c.props, dFilter, rs))
            << c.what;
        EXPECT_EQ(rs, nullptr) << c.what << ": rsReturn is set to nothing";
        // SetAbort must be the only vote: a SetComplete given before the failure would show up in
        // the list as well.
        EXPECT_EQ(activity.Context().VoteNames(), std::vector<std::string>{"SetAbort"}) << c.what;
        EXPECT_FALSE(Err().Pending()) << c.what << ": no error reaches the caller";
    }
}

TEST_F(CheckInitDataTest, WithoutAnObjectContextTheRunFails) {
    // No ActivityScope is opened here. The books and options are those with which
    // FindingsHaveTheFiveColumnsOfErrorInfo succeeds, so the lack of a context is the one
    // difference that can make the run fail.
    clsInitBalCheck obj;
    ado::RecordsetPtr rs = ado::NewRecordset();
    EXPECT_FALSE(obj.CheckInitData(db_.PropsString(), NewDictionary(), rs))
        << "the vote of a finished run has no context to go to";
    EXPECT_EQ(rs, nullptr);
}

// --- the batch and its translation case -------------------------------------------------------

size_t CommonPrefix(const std::string& a, const std::string& b) {
    // The form of mismatch with both end iterators stops at the end of the shorter text, so
    // lengths may differ. For "abc" and "abd" the result is 2; if one text begins the other, it is
    // the length of the shorter.
    return std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
}

// Where two batches first differ, as "line N: <a> / <b>".
std::string FirstDifference(const std::string& a, const std::string& b) {
    // The position is at most the length of either text, so the cuts made from it below stay
    // within both.
    const size_t at = CommonPrefix(a, b);
    auto line_of = [at](const std::string& s) {
        // Looks for the last line break before the difference. Position 0 is handled apart, since
        // at - 1 would wrap round to the largest value and the search would start at the end of
        // the text.
        size_t begin = at == 0 ? 0 : s.rfind('\n', at - 1);
        begin = begin == std::string::npos || at == 0 ? 0 : begin + 1;
        // Lines end in \r\n, so the cut stops before the \r. On a last line without one, find
        // gives npos and substr takes everything that is left.
        return s.substr(begin, s.find('\r', begin) - begin);
    };
    // Counting the breaks in a alone is enough, because both texts are equal up to the difference.
    return "line " + std::to_string(std::count(a.begin(), a.begin() + at, '\n') + 1) + ": " +
           line_of(a) + " / " + line_of(b);
}

// Every case of init_check.case runs one of the batches the check builds (in the language whose
// texts are their own keys), then the check's select; between them the cases cover both sides.
TEST(InitCheckBatch, TranslationCasesRunTheBatchAsBuilt) {
    std::set<bool> sides;
    int cases = 0;
    for (const auto& c : tsql::testing::LoadCases()) {
        // Cases of other files are skipped, so a renamed file would leave the loop with nothing to
        // check; the count after the loop catches that.
        if (c.file != "init_check.case") continue;
        ++cases;
        // Asserted because both batches are read by index below.
        ASSERT_EQ(c.batches.size(), 2u) << c.name << ": the batch, then the read";
        std::optional<bool> side;
        // The built batch that agrees with the case for the longest stretch, kept only to make the
        // failure message point at a useful place.
        std::string closest;
        for (bool bArp : {true, false})
            for (bool severe : {true, false}) {
                // Four batches are tried, two sides by two severities. A match records its side
                // only, so the cases are not required to cover both severities.
                std::string built = checks::InitCheckBatch(bArp, severe, "chs");
                if (c.batches[0] == built) side = bArp;
                // The >= lets the first built batch replace the empty start value even when
                // nothing agrees, so the message always has a real batch to compare with.
                if (CommonPrefix(c.batches[0], built) >= CommonPrefix(c.batches[0], closest))
                    closest = built;
            }
        // Tests whether the optional holds a value, not what the value is: a match on the payable
        // side stores false and still passes.
        EXPECT_TRUE(side) << c.name << ": its batch is not one that the check builds; case / built "
                          << FirstDifference(c.batches[0], closest);
        if (side) sides.insert(*side);
        EXPECT_EQ(c.batches[1], checks::kInitCheckSelect) << c.name;
    }
    EXPECT_GE(cases, 2);
    // The set holds true and false only if at least one case matched each side; two cases of the
    // same side would satisfy the count above but not this.
    EXPECT_EQ(sides.size(), 2u) << "the cases run the batch of both sides";
}

}  // namespace
}  // namespace arp
