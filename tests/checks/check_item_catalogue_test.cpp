// The closing check list on the test run's database: which items enter it, in which order and
// with which severity for the switches and the side's settings; the keys it leaves in the
// caller's dictionary; its texts in the caller's language; the two SELECTs it writes itself;
// and the options that make it answer nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "checks/check_queries.h"
#include "platform/ado/connection.h"

namespace arp::checks_test {
namespace {

// The item number of a catalogue entry, known by its caption; the three transfer items share
// theirs and differ in name (item 9) and in the blank before the settlement number (item 7).
int ItemNumber(const Dictionary& item) {
    // Built once and shared by all calls. Number 14 appears twice because the confirmation item
    // has one caption for receipts and another for payments. The transfer caption is left out on
    // purpose: one caption cannot tell items 7, 8 and 9 apart.
    static const std::map<std::string, int> by_caption = {
        {"没有审核的单据", 1},
        {"没有核销的现购费用发票", 2},
        {"没有生成凭证的单据", 3},
        {"没有生成凭证的票据", 4},
        {"没有生成凭证的转销单据", 5},
        {"没有生成凭证的退票单据", 6},
        {"物流单据的期间与应收应付不一致", 10},
        {"单据期间与对应的凭证是否相符", 11},
        {"单据往来科目与对应的凭证是否相符", 12},
        {"当前期间与总账、物流系统匹配是否合理", 13},
        {"检查当前期间现金系统发送的收款单是否已经确认", 14},
        {"检查当前期间现金系统发送的付款单是否已经确认", 14},
    };
    // Works on Simplified Chinese texts only, so a catalogue built in another language gets 0 here
    // for its items.
    const std::string caption = item.Item("FCaption").ToString();
    if (caption == "没有生成凭证的转账单据") {
        // Item 9 has to be ruled out first. Its message template has no settlement number at all,
        // so the search below would not find its text and would report it as item 8.
        if (item.Item("FChkItem").ToString() == "0|凭证检查") return 9;
        // The searched text has a blank between the colon and %3, as in item 7's template; item 8
        // writes the same words without it. A change of that one blank in either template changes
        // the numbers this function returns.
        return item.Item("FChkInfo").ToString().find("核销序号: %3") != std::string::npos ? 7 : 8;
    }
    auto it = by_caption.find(caption);
    // An unknown caption becomes 0 and not an exception, so a comparison fails with an entry such
    // as "0S" in the printed list.
    return it == by_caption.end() ? 0 : it->second;
}

// The catalogue as item numbers with S (severe) or W (warning), in its order.
std::vector<std::string> Composition(const VectorPtr& catalogue) {
    std::vector<std::string> out;
    // Catalogue positions count from 1, up to and including Count().
    for (int32_t i = 1; i <= catalogue->Count(); ++i) {
        const auto item = catalogue->Item(i).As<Dictionary>();
        const std::string type = item->Item("FChkType").ToString();
        // Whole texts are compared, prefix included. Any other severity text gives "?", which no
        // expected list contains, so a changed text shows up as a failed comparison.
        const char* grade = type == "0|严重错误" ? "S" : type == "0|警告信息" ? "W" : "?";
        out.push_back(std::to_string(ItemNumber(*item)) + grade);
    }
    return out;
}

// Fixture for the catalogue tests. Build leaves the dictionary it passed in filter_, so a test can
// look at the returned catalogue and then at the keys written beside it.
class Catalogue : public CheckQueryDb {
  protected:
    // The catalogue for options that start as BYear 2008, BPeriod 6 and bchkUnPeriod False.
    VectorPtr Build(const std::vector<Setting>& settings, std::string_view language = "chs") {
        // A new dictionary for each call: keys written by an earlier Build in the same test would
        // otherwise count as the caller's own options and override the settings of the books.
        filter_ = NewDictionary();
        filter_->SetItem("BYear", int32_t{2008});
        filter_->SetItem("BPeriod", int32_t{6});
        filter_->SetItem("bchkUnPeriod", false);
        // Applied after the three starting options, so a case may replace one of them. {"BYear",
        // "abc"} in the conversion test relies on this order.
        for (const Setting& s : settings) filter_->SetItem(s.key, s.value);
        // The checking object is new as well, so what one call learns about the books cannot reach
        // the next.
        clsInitBalCheck obj;
        return obj.GetCheckItemDict(db_.PropsString("AR", language), filter_);
    }
    void Profile(const char* key, const char* value) {
        // Adds a row and removes none. A test that goes through several profiles with one database
        // has to delete the old rows first. The value is always quoted, so a NULL setting needs
        // its own insert.
        db_.Exec(std::string("insert into t_rp_systemprofile (fcategory, fkey, fvalue) values "
                             "('ARP', '") +
                 key + "', '" + value + "')");
    }

    DictionaryPtr filter_;
};

TEST_F(Catalogue, DefaultsGiveTheVoucherItemsAndWriteEveryKeyBack) {
    VectorPtr catalogue = Build({});
    ASSERT_TRUE(catalogue);
    // With no profile rows and no switches set, audit and vouchers are taken as required: items 1
    // and 3 to 8 are severe. Items 9 to 13 need a switch or the account check, and item 14 is
    // there in any case.
    EXPECT_EQ(Composition(catalogue),
              (std::vector<std::string>{"1S", "2W", "3S", "4S", "5S", "6S", "7S", "8S", "14S"}));

    // The keys in the order the catalogue writes them after the caller's three.
    std::vector<std::string> keys;
    // Read by position from 1, so the comparison covers the order of the keys as well as their
    // presence. A key written earlier or later than now fails the test even with the right value.
    for (int32_t i = 1; i <= filter_->Count(); ++i) keys.push_back(filter_->Key(i));
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "BYear", "BPeriod", "bchkUnPeriod", "strLanguage", "bArp", "LocalDecimal",
                        "bChkUnAudit", "bchkUnVoucher", "bCheckPassed", "bShowAllError",
                        "bChkNOBillVoucher", "bchkCheckRate", "bchkUnPeriodVch", "bchkUnAmountVch",
                        "bCheckAccount", "bchkUnPeriodGYandGL", "CurrencyID", "ItemFilter",
                        "bPreChecked"}));
    const std::map<std::string, Variant> written = {
        {"strLanguage", Variant("chs")},
        {"bArp", Variant(true)},
        {"LocalDecimal", Variant(int32_t{2})},
        {"bChkUnAudit", Variant(true)},
        {"bchkUnVoucher", Variant(true)},
        {"bCheckPassed", Variant(false)},
        {"bShowAllError", Variant(false)},
        {"bChkNOBillVoucher", Variant(false)},
        {"bchkCheckRate", Variant(false)},
        {"bchkUnPeriodVch", Variant(false)},
        {"bchkUnAmountVch", Variant(false)},
        {"bCheckAccount", Variant(false)},
        {"bchkUnPeriodGYandGL", Variant(false)},
        {"CurrencyID", Variant(int32_t{0})},
        {"ItemFilter", Variant("")},
        {"bPreChecked", Variant(true)},
    };
    for (const auto& [key, value] : written)
        EXPECT_EQ(filter_->Item(key), value) << key << " as written back";
    // bShowAll has no default written back, so an absent key must keep working as "one side only"
    // wherever the selects read it.
    EXPECT_FALSE(filter_->Lookup("bShowAll")) << "bShowAll is read, never written";
}

// One row of the composition table: the books' settings, the caller's options and the list
// expected from both. The text in what is printed when the case fails.
struct CompositionCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> profile;  // ARP settings of the books
    std::vector<Setting> settings;
    std::vector<std::string> items;
};

TEST_F(Catalogue, ItemsAndSeveritiesFollowTheSwitchesAndTheSideSettings) {
    // Two settings work separately here. FARNeedMakeVoucher grades items 3 to 7 and, at 0, drops
    // them unless bShowAllError brings them back as warnings. FARPreNeedVoucher decides item 8
    // alone, which is why 8 stays away in the second case although 7W returns. In the last case
    // bArp is False: FARNeedMakeVoucher "0" has no effect, FAPPreNeedVoucher "0" removes item 8
    // and FAPCloseNeedAudit "0" turns 1S into 1W.
    const std::vector<CompositionCase> cases = {
        {"no vouchers needed, not even for advances",
         {{"FARNeedMakeVoucher", "0"}, {"FARPreNeedVoucher", "0"}},
         {},
         {"1S", "2W", "14S"}},
        {"all errors shown although no voucher is needed: warnings, and no bill-less vouchers "
         "unless asked",
         {{"FARNeedMakeVoucher", "0"}, {"FARPreNeedVoucher", "0"}},
         {{"bShowAllError", true}},
         {"1S", "2W", "3W", "4W", "5W", "6W", "7W", "14S"}},
        {"vouchers without a bill join when all errors are shown",
         {{"FARNeedMakeVoucher", "0"}, {"FARPreNeedVoucher", "0"}},
         {{"bShowAllError", true}, {"bChkNOBillVoucher", true}},
         {"1S", "2W", "3W", "4W", "5W", "6W", "7W", "9W", "14S"}},
        {"vouchers without a bill need all errors shown",
         {},
         {{"bChkNOBillVoucher", true}},
         {"1S", "2W", "3S", "4S", "5S", "6S", "7S", "8S", "14S"}},
        {"the account check turns on items 11 and 12, severe, and makes item 2 severe",
         {{"FCheckAccount", "1"}},
         {},
         {"1S", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "11S", "12S", "14S"}},
        {"the caller's account check overrides the profile",
         {{"FCheckAccount", "1"}},
         {{"bCheckAccount", false}},
         {"1S", "2W", "3S", "4S", "5S", "6S", "7S", "8S", "14S"}},
        {"voucher periods asked for without the account check: warnings",
         {},
         {{"bchkUnPeriodVch", true}},
         {"1S", "2W", "3S", "4S", "5S", "6S", "7S", "8S", "11W", "12W", "14S"}},
        {"closing needs no audit: item 1 is a warning",
         {{"FARCloseNeedAudit", "0"}},
         {},
         {"1W", "2W", "3S", "4S", "5S", "6S", "7S", "8S", "14S"}},
        {"no audit check, no voucher check, inventory periods, the neighbouring systems",
         {},
         {{"bChkUnAudit", false},
          {"bchkUnVoucher", false},
          {"bchkUnPeriod", true},
          {"bchkUnPeriodGYandGL", true}},
         {"10S", "13W", "14S"}},
        {"switches as numbers and numeric texts",
         {},
         {{"bChkUnAudit", int32_t{0}}, {"bchkUnVoucher", "0"}, {"bchkUnPeriod", "1"}},
         {"10S", "14S"}},
        {"the payable side reads its own settings",
         {{"FARNeedMakeVoucher", "0"}, {"FAPPreNeedVoucher", "0"}, {"FAPCloseNeedAudit", "0"}},
         {{"bArp", false}},
         {"1W", "2W", "3S", "4S", "5S", "6S", "7S", "14S"}},
    };
    for (const CompositionCase& c : cases) {
        // The cases share one database, so a setting of the previous case would still apply
        // without this.
        db_.Exec("delete from t_rp_systemprofile");
        for (const auto& [key, value] : c.profile) Profile(key, value);
        VectorPtr catalogue = Build(c.settings);
        // Stops at the first case without a catalogue, because Composition would dereference the
        // null pointer.
        ASSERT_TRUE(catalogue) << c.what;
        EXPECT_EQ(Composition(catalogue), c.items) << c.what;
    }
}

// The account check alone brings items 11 and 12 into the list, yet the caller finds only
// bCheckAccount changed. bchkUnPeriodVch keeps its own default, so it does not tell whether those
// two items were built.
TEST_F(Catalogue, AccountCheckFromTheProfileIsWrittenBackWithoutTouchingVoucherPeriods) {
    Profile("FCheckAccount", "1");
    ASSERT_TRUE(Build({}));
    EXPECT_EQ(filter_->Item("bCheckAccount"), Variant(true));
    EXPECT_EQ(filter_->Item("bchkUnPeriodVch"), Variant(false));
}

// CurrencyID is given as the text "2" and has to come back as that text: a value that converts is
// accepted but not replaced by its number. Only absent keys receive defaults.
TEST_F(Catalogue, CallersFilterAndCurrencyStayAsTheyWere) {
    ASSERT_TRUE(Build({{"ItemFilter", "t1.FNumber = 'C01'"}, {"CurrencyID", "2"}}));
    EXPECT_EQ(filter_->Item("ItemFilter"), Variant("t1.FNumber = 'C01'"));
    EXPECT_EQ(filter_->Item("CurrencyID"), Variant("2"));
}

// The key has three outcomes. Item 8 built after item 7 leaves True, as in the defaults test; item
// 7 without item 8 leaves False; with neither the key is never written. A reader of the dictionary
// must therefore allow for its absence.
TEST_F(Catalogue, PreCheckedTellsWhichTransferItemWasBuiltLast) {
    Profile("FARPreNeedVoucher", "0");
    ASSERT_TRUE(Build({}));
    EXPECT_EQ(filter_->Item("bPreChecked"), Variant(false)) << "item 7 only";

    // The FARPreNeedVoucher row of the first half is still there and is inserted again below, so
    // the profile is emptied first.
    db_.Exec("delete from t_rp_systemprofile");
    Profile("FARNeedMakeVoucher", "0");
    Profile("FARPreNeedVoucher", "0");
    ASSERT_TRUE(Build({}));
    EXPECT_FALSE(filter_->Lookup("bPreChecked")) << "neither transfer item";
}

// The precision is read from the row with fcurrencyid 1. Both a NULL scale and a missing row fall
// back to 2.
TEST_F(Catalogue, LocalDecimalsComeFromTheLocalCurrency) {
    struct DecimalCase {
        const char* what;
        const char* books;
        int32_t decimals;
    };
    // The statements run one after another on the same books, so their order counts. The second
    // case starts from a scale of 4 and still expects 2, and the delete comes last because an
    // update after it would find no row to change.
    const DecimalCase cases[] = {
        {"four decimals", "update t_currency set fscale = 4 where fcurrencyid = 1", 4},
        {"no decimals given", "update t_currency set fscale = null where fcurrencyid = 1", 2},
        {"no local currency", "delete from t_currency where fcurrencyid = 1", 2},
    };
    for (const DecimalCase& c : cases) {
        db_.Exec(c.books);
        ASSERT_TRUE(Build({})) << c.what;
        EXPECT_EQ(filter_->Item("LocalDecimal"), Variant(c.decimals)) << c.what;
    }
}

// --- the texts --------------------------------------------------------------------------------

struct ItemTexts {
    // Used in failure messages only; the comparison itself goes by position.
    int number;
    const char* caption;
    // A 16-bit integer, the width the items store in FType. Item 6 is the one entry here with 1;
    // the others have 0.
    int16_t type;
    const char* item;
    const char* severity;
    // Message template, a bar, then the result columns that fill it by position. In
    // "%1[%2]:%3|FType,FBillNo,FErrInfo" the bill number goes into %2 and the error text into %3.
    const char* info;
};

// All switches are on, so each of the 14 items appears once and its position equals its number.
// The account check makes items 2, 11 and 12 severe, which leaves 9 and 13 as the only warnings.
TEST_F(Catalogue, EveryItemsTextsInSimplifiedChinese) {
    Profile("FCheckAccount", "1");
    VectorPtr catalogue = Build({{"bShowAllError", true},
                                 {"bChkNOBillVoucher", true},
                                 {"bchkUnPeriod", true},
                                 {"bchkUnPeriodGYandGL", true}});
    ASSERT_TRUE(catalogue);
    const char* S = "0|严重错误";
    const char* W = "0|警告信息";
    // The template shared by the items that report a bill by type, number and error text.
    const char* M1 = "%1[%2]:%3|FType,FBillNo,FErrInfo";
    const ItemTexts expected[] = {
        {1, "没有审核的单据", 0, "0|单据审核检查", S, M1},
        {2, "没有核销的现购费用发票", 0, "0|现购费用发票检查", S, M1},
        {3, "没有生成凭证的单据", 0, "0|单据凭证检查", S, M1},
        {4, "没有生成凭证的票据", 0, "0|票据凭证检查", S, M1},
        {5, "没有生成凭证的转销单据", 0, "0|转销凭证检查", S,
         "账款的转销凭证还未生成。核销序号：%1|FID"},
        {6, "没有生成凭证的退票单据", 1, "0|退票凭证检查", S, "账款的退票凭证还未生成"},
        {7, "没有生成凭证的转账单据", 0, "0|转账凭证检查", S,
         "%1[%2][核销序号: %3]:%4|FType,FBillNo,FID,FErrInfo"},
        {8, "没有生成凭证的转账单据", 0, "0|转账凭证检查", S,
         "%1[%2][核销序号:%3]:%4|FType,FBillNo,FID,FErrInfo"},
        {9, "没有生成凭证的转账单据", 0, "0|凭证检查", W,
         "%1[%2-%3]:%4|FType,FGroupName,FNumber,FErrInfo"},
        {10, "物流单据的期间与应收应付不一致", 0, "0|单据期间检查", S, M1},
        {11, "单据期间与对应的凭证是否相符", 0, "0|单据期间检查", S, M1},
        {12, "单据往来科目与对应的凭证是否相符", 0, "0|单据往来科目检查", S, M1},
        {13, "当前期间与总账、物流系统匹配是否合理", 0, "0|期间检查", W, "%1|FErrInfo"},
        {14, "检查当前期间现金系统发送的收款单是否已经确认", 0, "0|单据确认检查", S, "%1|FErrInfo"},
    };
    // An ASSERT, since the loop below indexes both the catalogue and the table of 14 up to this
    // count.
    ASSERT_EQ(catalogue->Count(), 14);
    for (int32_t i = 1; i <= 14; ++i) {
        const auto item = catalogue->Item(i).As<Dictionary>();
        // The catalogue counts from 1, the array from 0.
        const ItemTexts& e = expected[i - 1];
        std::vector<std::string> keys;
        for (int32_t k = 1; k <= item->Count(); ++k) keys.push_back(item->Key(k));
        // The order of the six keys is checked too, not just their names.
        EXPECT_EQ(keys, (std::vector<std::string>{"FCaption", "FSql", "FType", "FChkItem",
                                                  "FChkType", "FChkInfo"}))
            << "item " << e.number;
        EXPECT_EQ(item->Item("FCaption"), Variant(e.caption)) << "item " << e.number;
        EXPECT_EQ(item->Item("FType"), Variant(e.type)) << "item " << e.number;
        EXPECT_EQ(item->Item("FChkItem"), Variant(e.item)) << "item " << e.number;
        EXPECT_EQ(item->Item("FChkType"), Variant(e.severity)) << "item " << e.number;
        EXPECT_EQ(item->Item("FChkInfo"), Variant(e.info)) << "item " << e.number;
    }
}

// The selects are run against the test database, which finds misspelt columns and broken joins
// that a comparison of texts would miss. Their rows are not looked at here.
TEST_F(Catalogue, EveryItemsSelectRunsAndEachTransferItemAsksForItsOwnKind) {
    Profile("FCheckAccount", "1");
    VectorPtr catalogue = Build({{"bShowAllError", true},
                                 {"bChkNOBillVoucher", true},
                                 {"bchkUnPeriod", true},
                                 {"bchkUnPeriodGYandGL", true},
                                 {"AcctList", "1131"}});
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->Count(), 14);
    auto cn = db_.Connect();
    for (int32_t i = 1; i <= 14; ++i) {
        const std::string sql = catalogue->Item(i).As<Dictionary>()->Item("FSql").ToString();
        // The only item whose FSql may be empty, which happens when the neighbouring systems fit.
        // A select that runs is therefore not enough proof for it.
        if (i == 13) {
            // Neither neighbouring system is in use: the ledger's year-invalid message.
            EXPECT_NE(sql, "") << "item 13";
        }
        // Caught inside the loop, so one broken select is reported with its text and the remaining
        // items still run.
        try {
            cn->Execute(sql);
        } catch (const Error& e) {
            ADD_FAILURE() << "item " << i << ": " << e.Description() << "\n" << sql;
        }
    }
    auto sql = [&](int i) { return catalogue->Item(i).As<Dictionary>()->Item("FSql").ToString(); };
    // Items 7 and 8 share caption and check name, so the condition on FTransferID is what shows
    // that each position holds the right select: above 0 for one, equal to 0 for the other.
    EXPECT_NE(sql(7).find(" and FTransferID > 0 "), std::string::npos) << "item 7: plain transfers";
    EXPECT_NE(sql(8).find(" and c.FTransferID=0 "), std::string::npos) << "item 8: advance offsets";
}

TEST_F(Catalogue, ItemThirteenStaysWhenTheNeighbouringSystemsFit) {
    db_.Exec(
        "insert into t_systemprofile (fcategory, fkey, fvalue) values ('IC', 'CurrentYear', "
        "'2008'), ('IC', 'CurrentPeriod', '6'), ('GL', 'CurrentYear', '2008'), ('GL', "
        "'CurrentPeriod', '6')");
    // Both other systems stand at 2008 period 6, the same as BYear and BPeriod in Build, so there
    // is nothing to report. Audit and voucher checks are off to leave a short list.
    VectorPtr catalogue =
        Build({{"bChkUnAudit", false}, {"bchkUnVoucher", false}, {"bchkUnPeriodGYandGL", true}});
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(Composition(catalogue), (std::vector<std::string>{"13W", "14S"}));
    // Item 13 is at position 1 here. It remains in the catalogue with an empty FSql, so code that
    // runs the items has to expect an entry without a statement.
    EXPECT_EQ(catalogue->Item(1).As<Dictionary>()->Item("FSql"), Variant(""));
}

TEST_F(Catalogue, WriteOffAndReturnedNoteSelectsKeepToThePeriodAndTheSide) {
    // Compared character for character, runs of blanks included. The dates are the first and last
    // day of period 6 of 2008 in the calendar table, and FRP=0 comes from bArp being False.
    const char* write_offs =
        " select distinct fid from t_rp_newcheckinfo    where FARToAR in (0,1)  and "
        "FVoucherID<=0  and FRP=0 and FZXID>0  and fcheckdate>='2008-06-01' and "
        "fcheckdate<='2008-06-30'";
    const char* returned =
        " select 1 from t_rp_newcheckinfo    where FUnTread=1  and FVoucherID<=0  and FRP=0 and "
        "fcheckdate>='2008-06-01' and fcheckdate<='2008-06-30'";
    VectorPtr catalogue = Build({{"bArp", false}});
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->Item(5).As<Dictionary>()->Item("FSql"), Variant(write_offs));
    EXPECT_EQ(catalogue->Item(6).As<Dictionary>()->Item("FSql"), Variant(returned));

    // bShowAll drops the condition on the side from both selects, so receivable and payable
    // entries are read together.
    catalogue = Build({{"bArp", false}, {"bShowAll", true}});
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->Item(5).As<Dictionary>()->Item("FSql").ToString().find(" and FRP="),
              std::string::npos);
    EXPECT_EQ(catalogue->Item(6).As<Dictionary>()->Item("FSql").ToString().find(" and FRP="),
              std::string::npos);
}

// Settlement entries of June 2008 and beside it (fid, side, write-off kind, write-off id,
// returned note, voucher, date):
//   1  receivable, write-off 0, 7, no voucher, 06-10      write-off reported (twice: one fid)
//   1  the same settlement's second entry                 -
//   2  receivable, write-off 1, 8, no voucher, 06-30      write-off reported (last day)
//   3  receivable, write-off 2, 9                         another kind of write-off
//   4  receivable, write-off 0, 10, voucher 5             has its voucher
//   5  receivable, write-off 0, no write-off id           not a write-off
//   6  receivable, write-off 0, 11, 07-01                 July
//   7  payable, write-off 0, 12                           the other side
//   8  receivable, returned note, no voucher, 06-15       returned note reported
//   9  receivable, returned note, voucher 6               has its voucher
constexpr const char* kCheckInfoBook = R"sql(
insert into t_rp_newcheckinfo (fid, fcontactid, frp, fartoar, fzxid, funtread, fvoucherid,
                               fcheckdate) values
  (1, 1, 1, 0, 7, 0, 0, '2008-06-10'), (1, 2, 1, 0, 7, 0, 0, '2008-06-10'),
  (2, 3, 1, 1, 8, 0, -1, '2008-06-30'), (3, 4, 1, 2, 9, 0, 0, '2008-06-12'),
  (4, 5, 1, 0, 10, 0, 5, '2008-06-12'), (5, 6, 1, 0, 0, 0, 0, '2008-06-12'),
  (6, 7, 1, 0, 11, 0, 0, '2008-07-01'), (7, 8, 0, 0, 12, 0, 0, '2008-06-12'),
  (8, 9, 1, 0, 0, 1, 0, '2008-06-15'), (9, 10, 1, 0, 0, 1, 6, '2008-06-15');
)sql";

TEST_F(Catalogue, WriteOffAndReturnedNoteSelectsFindTheirEntries) {
    db_.Exec(kCheckInfoBook);
    VectorPtr catalogue = Build({});
    ASSERT_TRUE(catalogue);
    auto sql = [&](int i) { return catalogue->Item(i).As<Dictionary>()->Item("FSql").ToString(); };
    // Settlement 1 has two matching entries but appears once because of "distinct". Settlement 2
    // has voucher -1 and still counts as lacking one, since the condition is FVoucherID<=0 and not
    // =0; its date, the 30th, shows that the last day belongs to the period.
    EXPECT_EQ(Rows(sql(5), {"fid"}), (std::vector<std::string>{"1", "2"}));
    // This select returns the constant 1 for each entry found, and "?column?" is the name
    // PostgreSQL gives to an unnamed expression. One row means that only entry 8 matched; the
    // result does not say which entry it was.
    EXPECT_EQ(Rows(sql(6), {"?column?"}), (std::vector<std::string>{"1"}));
}

TEST_F(Catalogue, TextsInTheCallersLanguageUseBothKindsOfKey) {
    VectorPtr catalogue = Build({}, "en");
    ASSERT_TRUE(catalogue);
    // Items are taken by position, because ItemNumber knows only the Chinese captions. Under the
    // default options the first eight positions equal the item numbers.
    auto text = [&](int i, const char* key) {
        return catalogue->Item(i).As<Dictionary>()->Item(key).ToString();
    };
    EXPECT_EQ(text(1, "FChkItem"), "0|Bill audit check") << "the prefix is part of the key";
    EXPECT_EQ(text(4, "FChkItem"), "0|Note voucher check") << "the %1 form filled with 0|";
    EXPECT_EQ(text(1, "FChkType"), "0|Severe error");
    EXPECT_EQ(text(2, "FChkType"), "0|Warning");
}

TEST_F(Catalogue, NoTextOfAnyItemIsLeftUntranslated) {
    Profile("FCheckAccount", "1");
    // Both sides are built because some texts differ between them, such as the receipt and payment
    // captions of item 14.
    for (bool bArp : {true, false}) {
        VectorPtr catalogue = Build({{"bArp", bArp},
                                     {"bShowAllError", true},
                                     {"bChkNOBillVoucher", true},
                                     {"bchkUnPeriod", true},
                                     {"bchkUnPeriodGYandGL", true}},
                                    "en");
        ASSERT_TRUE(catalogue);
        // With fewer items the loop would pass without having seen the missing texts.
        ASSERT_EQ(catalogue->Count(), 14);
        // The templates' column names are ASCII, so any other byte is a text left in Chinese.
        for (int32_t i = 1; i <= catalogue->Count(); ++i) {
            const auto item = catalogue->Item(i).As<Dictionary>();
            for (const char* key : {"FCaption", "FChkItem", "FChkType", "FChkInfo"}) {
                const std::string value = item->Item(key).ToString();
                // The type has to be unsigned. Where plain char is signed, a UTF-8 byte such as
                // 0xE6 reads as -26, is below 0x80, and the check would accept Chinese text.
                for (unsigned char ch : value)
                    EXPECT_LT(ch, 0x80) << "item " << i << " " << key << ": " << value;
            }
        }
    }
}

// --- failures ---------------------------------------------------------------------------------

TEST_F(Catalogue, OptionsThatDoNotConvertGiveNoCatalogue) {
    // Each entry spoils one option. 2008.5 is a number but is refused, not rounded. Period 13
    // converts without trouble and fails later, because the calendar table has months 1 to 12
    // only.
    const std::vector<std::pair<const char*, std::vector<Setting>>> cases = {
        {"a text for a switch", {{"bChkUnAudit", "abc"}}},
        {"a text for the side", {{"bArp", "abc"}}},
        {"a text in BYear", {{"BYear", "abc"}}},
        {"a year that is no integer", {{"BYear", 2008.5}}},
        {"a currency that is no number", {{"CurrencyID", "abc"}}},
        {"a period the calendar lacks", {{"BPeriod", int32_t{13}}}},
        {"the caller's account check no Boolean", {{"bCheckAccount", "abc"}}},
    };
    for (const auto& [what, settings] : cases) {
        // A failure is told by a null result, not by an exception that reaches the caller.
        EXPECT_EQ(Build(settings), nullptr) << what;
        // strLanguage is the first key written, before the options that fail here are read.
        // Nothing is rolled back, so after a null result the caller's dictionary may hold part of
        // the defaults.
        EXPECT_EQ(filter_->Item("strLanguage"), Variant("chs")) << what << ": keys written stay";
    }
}

TEST_F(Catalogue, SettingsThatDoNotConvertGiveNoCatalogue) {
    for (const char* key : {"FARNeedMakeVoucher", "FCheckAccount"}) {
        // Removes the bad value of the previous round; otherwise the second setting could pass the
        // test because of the first.
        db_.Exec("delete from t_rp_systemprofile");
        Profile(key, "abc");
        EXPECT_EQ(Build({}), nullptr) << key;
    }
    db_.Exec("delete from t_rp_systemprofile");
    // Written directly, since Profile would store a quoted text. A stored NULL is not the same as
    // a missing row: without the row the default applies, with NULL there the catalogue is
    // refused.
    db_.Exec(
        "insert into t_rp_systemprofile (fcategory, fkey, fvalue) values ('ARP', "
        "'FARCloseNeedAudit', null)");
    EXPECT_EQ(Build({}), nullptr) << "a setting stored as NULL";
}

TEST_F(Catalogue, NoOptionDictionaryGivesNoCatalogue) {
    clsInitBalCheck obj;
    EXPECT_EQ(obj.GetCheckItemDict(db_.PropsString(), nullptr), nullptr);
}

// --- the consistency items nothing asks for ------------------------------------------------------

TEST_F(Catalogue, BillAndVoucherConsistencyItemsNameTheCheckingComponent) {
    clsInitBalCheck obj;
    // AddBillVchCheckItems is called here without GetCheckItemDict, so the object must first
    // receive its properties string. Q5Version=PWA in it supplies the prefix of the component name
    // expected below.
    ClsInitBalCheckProbe::Init(obj, db_.PropsString("AR", "chs", "Q5Version=PWA"));
    // Filled by hand for the same reason: no earlier step writes defaults into this dictionary.
    DictionaryPtr d = NewDictionary();
    d->SetItem("bArp", false);
    d->SetItem("bCheckAccount", true);
    d->SetItem("strLanguage", "chs");
    d->SetItem("BYear", int32_t{2008});
    d->SetItem("BPeriod", int32_t{6});
    VectorPtr catalogue = NewVector();
    ASSERT_TRUE(ClsInitBalCheckProbe::AddBillVchCheckItems(obj, d, catalogue));
    ASSERT_EQ(catalogue->Count(), 3);
    // Caption and bill type number of the three payable kinds, in the order in which the items are
    // added.
    const std::pair<const char*, int32_t> kinds[] = {
        {"单据金额与对应的凭证是否相符-付款单", 6},
        {"单据金额与对应的凭证是否相符-其他应付单", 2},
        {"单据金额与对应的凭证是否相符-采购发票", 4},
    };
    for (int32_t i = 1; i <= 3; ++i) {
        const auto item = catalogue->Item(i).As<Dictionary>();
        EXPECT_EQ(item->Item("FCaption"), Variant(kinds[i - 1].first));
        // With FType 2 the FSql key holds a component name and not a statement, so such an item
        // must not be sent to the database.
        EXPECT_EQ(item->Item("FSql"), Variant("PWA_nuvarVoucher.clsArVchCheck"));
        EXPECT_EQ(item->Item("FType"), Variant(int16_t{2}));
        EXPECT_EQ(item->Item("FChkItem"), Variant("0|单据与凭证一致性检查"));
        EXPECT_EQ(item->Item("FChkType"), Variant("0|严重错误"));
        EXPECT_EQ(item->Item("FChkInfo"), Variant("%1|ErrMsgInfo"));
        // FBillType is a vector whose first element is a dictionary, and that dictionary has a key
        // FBillType of its own with the number. FBillFilter is built the same way.
        const auto bill = item->Item("FBillType").As<Vector>()->Item(1).As<Dictionary>();
        EXPECT_EQ(bill->Item("FBillType"), Variant(kinds[i - 1].second));
        EXPECT_EQ(bill->Item("FYear"), Variant(int32_t{2008}));
        EXPECT_EQ(bill->Item("FPeriod"), Variant(int32_t{6}));
        // 0 for the payable side, taken from bArp being False.
        EXPECT_EQ(bill->Item("FRP"), Variant(int32_t{0}));
        const auto filter = item->Item("FBillFilter").As<Vector>()->Item(1).As<Dictionary>();
        EXPECT_EQ(filter->Item("FFilter"), Variant(""));
    }

    // The component's name needs the product version of the properties string.
    ClsInitBalCheckProbe::Init(obj, db_.PropsString());
    // A separate vector, so the three items of the successful call play no part in this one.
    VectorPtr other = NewVector();
    EXPECT_FALSE(ClsInitBalCheckProbe::AddBillVchCheckItems(obj, d, other));
}

}  // namespace
}  // namespace arp::checks_test
