// The reconciliation scripts as texts: what reaches them from the caller's options, and the
// keys the builders write. What the scripts compute is tested against the database elsewhere.
#include <gtest/gtest.h>

#include "common/sql_text.h"
#include "reconcile/check_info_sql.h"
#include "reconcile/check_scripts.h"

namespace arp::reconcile {
namespace {

// Checks SQL text built from an options dictionary, without running any of it. The script tests
// take ClosingOptions, change a few keys, run a builder with PlainEnv's callbacks and search the
// strings that the builder wrote back into the same dictionary. Because that dictionary is both
// input and output, a test that needs a clean start makes a new one. The ReconcileSqlText tests
// call the smaller text helpers directly. Refusal takes two forms: builders return false when
// account and sign counts differ, and a value that is not an integer throws Error.
DictionaryPtr RightsNotInUse() {
    auto d = NewDictionary();
    d->SetItem("NeedAccess", false);
    d->SetItem("From", "");
    d->SetItem("Where", "");
    return d;
}

// Translation hands back its input, so tests can search for labels in their source wording. Tests
// that care about a callback replace just that one.
ScriptEnv PlainEnv() {
    ScriptEnv env;
    env.translate = [](std::string_view text, std::string_view) { return std::string(text); };
    env.item_access_sql = [] { return std::string(); };
    env.rights = [](RightsSource) { return RightsNotInUse(); };
    return env;
}

// AcctLogic ",-" splits into two entries, an empty one and a minus, matching the two accounts.
// Change one list and the other must follow, or the closing build returns false.
DictionaryPtr ClosingOptions() {
    auto f = NewDictionary();
    f->SetItem("strLanguage", "chs");
    f->SetItem("bArp", true);
    f->SetItem("bShowDetail", true);
    f->SetItem("bInitCheck", false);
    f->SetItem("BYear", 2009);
    f->SetItem("BPeriod", 3);
    f->SetItem("ItemClass", 1);
    f->SetItem("CurrencyID", 0);
    f->SetItem("AcctList", "1122,1123");
    f->SetItem("AcctLogic", ",-");
    f->SetItem("bUnPost", false);
    return f;
}

// Matches anywhere in the text, so a piece must be long enough to identify the statement it is
// meant to find.
bool Contains(const std::string& text, std::string_view piece) {
    return text.find(piece) != std::string::npos;
}

// Whole numbers pass whatever type carries them: 3.0 gives "3" and the decimal 8.000 gives "8",
// while 1.5 is refused as a number and as text. An unset Variant becomes "0", but Null and an
// empty string are refused. So is 99999999999, which does not fit in 32 bits.
TEST(ReconcileSqlText, IntegersAreWrittenAndEverythingElseRefused) {
    struct Case {
        Variant value;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {Variant(2009), "2009"},
        {Variant(int16_t(-3)), "-3"},
        {Variant("2009"), "2009"},
        {Variant(" 12 "), "12"},
        {Variant("+7"), "7"},
        {Variant(3.0), "3"},
        {Variant(*Decimal::Parse("8.000")), "8"},
        {Variant(), "0"},
        {Variant("1; drop table t_item"), nullptr},
        {Variant("1.5"), nullptr},
        {Variant(1.5), nullptr},
        {Variant(""), nullptr},
        {Variant("1e3"), nullptr},
        {Variant("0x10"), nullptr},
        {Variant("99999999999"), nullptr},
        {Variant(true), nullptr},
        {Variant::Null(), nullptr},
    };
    for (const auto& c : cases) {
        Dictionary d;
        d.SetItem("BYear", c.value);
        if (c.expected) {
            EXPECT_EQ(IntOptionText(d, "BYear"), c.expected) << "value " << c.value.ToString();
        } else {
            // Null is spelled out by hand in the failure message instead of going through
            // ToString.
            EXPECT_THROW(IntOptionText(d, "BYear"), Error)
                << "a non-integer reached the SQL text: "
                << (c.value.IsNull() ? "Null" : c.value.ToString());
        }
    }
}

TEST(ReconcileSqlText, AccountListEntriesMustBeIntegers) {
    Dictionary d;
    d.SetItem("AcctList", " 1122, 1123 ");
    EXPECT_EQ(AccountListText(d, "AcctList"), "1122,1123");
    d.SetItem("AcctList", "");
    EXPECT_EQ(AccountListText(d, "AcctList"), "") << "the empty list has no entries";
    // Spaces around an entry are accepted, spaces inside one are not. A trailing comma leaves an
    // empty last entry, which is refused even though a wholly empty list is allowed.
    for (const char* bad : {"1122,", "1122,abc", "1) or (1=1", "1122;1123", "11 22"}) {
        d.SetItem("AcctList", bad);
        EXPECT_THROW(AccountList(d, "AcctList"), Error) << "accepted account list " << bad;
    }
}

// Values are trimmed before quoting, so " Z99 " becomes 'Z99', but whether a bound was given is
// decided on the untrimmed text: two spaces still produce a filter, against ''. Inner quotes are
// doubled, which keeps the whole value inside one literal.
TEST(ReconcileSqlText, RangeFiltersQuoteTheirValues) {
    struct Case {
        const char* begin;
        const char* end;
        bool flag;
        const char* filter;
    } cases[] = {
        {"A01", "Z99", true, "t10.FNumber >='A01' and t10.FNumber <='Z99'"},
        {"A01", "", true, "t10.FNumber >='A01'"},
        {"", " Z99 ", true, "t10.FNumber <='Z99'"},
        {"  ", "", true, "t10.FNumber >=''"},
        {"", "", false, ""},
        {"A' or '1'='1", "", true, "t10.FNumber >='A'' or ''1''=''1'"},
    };
    for (const auto& c : cases) {
        Dictionary d;
        d.SetItem("BItemNumber", c.begin);
        d.SetItem("EItemNumber", c.end);
        WriteRangeFilters(d);
        EXPECT_EQ(d.Item("bItemFilter").ToBool(), c.flag) << c.begin << "|" << c.end;
        EXPECT_EQ(d.Item("strItemFilter").ToString(), c.filter) << c.begin << "|" << c.end;
        EXPECT_EQ(d.Item("strDptFilter").ToString(), "") << "department filter without values";
        EXPECT_FALSE(d.Item("bEmpFilter").ToBool());
    }
}

TEST(ReconcileClosingScripts, AccountListAndSignsMustAgreeInCount) {
    auto f = ClosingOptions();
    // A marker value, so the test can tell a script left alone from one that was rewritten or
    // cleared.
    f->SetItem("Chk_CreateTable", "older script");
    f->SetItem("AcctList", "1122,1123");
    f->SetItem("AcctLogic", "-");
    EXPECT_FALSE(BuildClosingScripts(*f, PlainEnv())) << "two accounts with one sign were accepted";
    EXPECT_TRUE(f->Lookup("strItemFilter")) << "the range filters are written before the test";
    EXPECT_EQ(f->Item("Chk_CreateTable").ToString(), "older script")
        << "a refused build must leave the earlier script";
    EXPECT_FALSE(f->Lookup("bClosingAmt"));

    // An empty string counts as no entries on both sides, so zero accounts agree with zero signs.
    f->SetItem("AcctList", "");
    f->SetItem("AcctLogic", "");
    EXPECT_TRUE(BuildClosingScripts(*f, PlainEnv())) << "no accounts at all is a valid build";
    EXPECT_FALSE(Contains(f->Item("Chk_CreateTable").ToString(), "insert into #AmtAcct"));

    // AcctLogic is still empty here, so one account meets zero signs. The scripts of the
    // successful build above remain in the dictionary, which is why only the return value is
    // checked.
    f->SetItem("AcctList", "11");
    EXPECT_FALSE(BuildClosingScripts(*f, PlainEnv())) << "one account against no sign";
}

TEST(ReconcileClosingScripts, OnlyAPlainMinusReversesTheSign) {
    auto f = ClosingOptions();
    f->SetItem("AcctList", "1,2,3,4");
    // Splits into "-", " -", "+" and an empty entry, one for each account. Signs are compared
    // untrimmed, so the minus with a leading space does not reverse account 2.
    f->SetItem("AcctLogic", "-, -,+,");
    ASSERT_TRUE(BuildClosingScripts(*f, PlainEnv()));
    std::string create = f->Item("Chk_CreateTable").ToString();
    EXPECT_TRUE(
        Contains(create, "t1.FDC, -1, t1.FDetailID from t_Account t1 where t1.FAccountID = 1"));
    for (const char* id : {"2", "3", "4"})
        EXPECT_TRUE(Contains(create, std::string("t1.FDC, 1, t1.FDetailID from t_Account t1 where "
                                                 "t1.FAccountID = ") +
                                         id))
            << "account " << id << " must keep its sign";
}

TEST(ReconcileClosingScripts, KeysAndShapesOfBothForms) {
    auto f = ClosingOptions();
    f->SetItem("bShowDetail", false);
    ASSERT_TRUE(BuildClosingScripts(*f, PlainEnv()));
    for (const char* key :
         {"Chk_CreateTable", "Chk_InitArpAmt", "Chk_InitGlAmt", "Chk_UpdateTable", "bItemFilter",
          "strItemFilter", "bDptFilter", "strDptFilter", "bEmpFilter", "strEmpFilter"})
        EXPECT_TRUE(f->Lookup(key)) << key << " not written";
    EXPECT_TRUE(f->Item("bClosingAmt").ToBool());
    std::string create = f->Item("Chk_CreateTable").ToString();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(create.rfind(" set nocount on \r\n", 0), 0u)
        << "the create script starts with nocount";
    EXPECT_FALSE(Contains(create, "#AmtDetail")) << "no detail table without bShowDetail";
    EXPECT_TRUE(Contains(create, "'合计'"));
    std::string update = f->Item("Chk_UpdateTable").ToString();
    EXPECT_FALSE(Contains(update, "rollup")) << "totals without detail";
    EXPECT_TRUE(Contains(f->Item("Chk_InitArpAmt").ToString(), "from #amtcheck v1"));

    f = ClosingOptions();
    f->SetItem("bInitCheck", true);
    ASSERT_TRUE(BuildClosingScripts(*f, PlainEnv()));
    update = f->Item("Chk_UpdateTable").ToString();
    EXPECT_FALSE(Contains(update, "FArpBegAmountFor")) << "bInitCheck totals only the end balances";
    EXPECT_FALSE(Contains(update, "FDiffBegAmountfor"));
    EXPECT_TRUE(Contains(update, "with rollup"));

    // The first pair names its type because the loop cannot deduce one from bare braces; the
    // others convert to it.
    for (const auto& [key, value] : {std::pair<const char*, Variant>{"ItemClass", "1 or 1=1"},
                                     {"CurrencyID", "0)--"},
                                     {"BPeriod", 1.5},
                                     {"AcctList", "1122,x"}}) {
        // Fresh options each round, so that the bad value of the previous round cannot cause the
        // throw.
        f = ClosingOptions();
        f->SetItem(key, value);
        EXPECT_THROW(BuildClosingScripts(*f, PlainEnv()), Error) << key << " was not refused";
        EXPECT_FALSE(f->Lookup("Chk_UpdateTable")) << "no update script after refusing " << key;
    }
}

TEST(ReconcileClosingScripts, LabelsAreTranslatedAndQuoted) {
    auto f = ClosingOptions();
    f->SetItem("strLanguage", "en");
    ScriptEnv env = PlainEnv();
    std::vector<std::string> asked;
    // The added prefix contains a quote, so each label exercises the escaping, and recording the
    // requests shows which texts were looked up.
    env.translate = [&](std::string_view text, std::string_view language) {
        EXPECT_EQ(language, "en");
        asked.emplace_back(text);
        return std::string("it's ") + std::string(text);
    };
    ASSERT_TRUE(BuildClosingScripts(*f, env));
    std::string update = f->Item("Chk_UpdateTable").ToString();
    EXPECT_TRUE(Contains(update, "'it''s (期间小计)'")) << "a quote in a label must be doubled";
    EXPECT_TRUE(Contains(update, "'it''s (合计)', FSumSort = 101"));
    // Compares the whole list, so an extra, repeated or reordered lookup fails as well as a
    // missing one.
    EXPECT_EQ(asked, (std::vector<std::string>{"(期间小计)", "(年小计)", "(合计)"}));
}

TEST(ReconcilePeriodScripts, DefaultsTablesAndCurrencyRows) {
    auto f = ClosingOptions();
    // Removed rather than set to false, because the default applies only when the key is absent.
    f->Remove("bShowDetail");
    f->SetItem("bChkForAdjust", false);
    f->SetItem("bInitCheck", true);
    f->SetItem("CurrencyID", 3);
    int access_calls = 0;
    ScriptEnv env = PlainEnv();
    env.item_access_sql = [&] {
        ++access_calls;
        return std::string("(Select z.FItemID  FROM t_item z  ) ");
    };
    ASSERT_TRUE(BuildPeriodScripts(*f, env));
    EXPECT_TRUE(f->Item("bShowDetail").ToBool()) << "a missing bShowDetail is written back True";
    // The closing build sets this key to True; the period build must leave it absent.
    EXPECT_FALSE(f->Lookup("bClosingAmt"));
    std::string create = f->Item("Chk_CreateTable").ToString();
    EXPECT_FALSE(Contains(create, "FArpBegAmountFor")) << "initial tables have no movement columns";
    EXPECT_TRUE(Contains(create, "FCurrencyName nvarchar(20) default ''"));
    // Rows for currency 0 are expected even though the options ask for currency 3.
    EXPECT_TRUE(Contains(create, "and t1.FCurrencyID = 0"));
    EXPECT_TRUE(Contains(create, "where t1.FCurrencyID = 3 and t1.faccountid in (1122,1123)"));
    // An exact count: caching the rights text or adding another insert that asks for it changes
    // this number.
    EXPECT_EQ(access_calls, 2) << "the rights are asked once per contact-row insert";
    EXPECT_TRUE(Contains(create, "and t10.FItemID in (Select z.FItemID"));
    EXPECT_FALSE(Contains(f->Item("Chk_UpdateTable").ToString(), "FDiffBegAmountfor"));
}

TEST(ReconcileScripts, LinesEndInCrLf) {
    auto f = ClosingOptions();
    ASSERT_TRUE(BuildClosingScripts(*f, PlainEnv()));
    for (const char* key :
         {"Chk_CreateTable", "Chk_InitArpAmt", "Chk_InitGlAmt", "Chk_UpdateTable"}) {
        std::string s = f->Item(key).ToString();
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\n') {
                // The index test comes first so that a line feed at position 0 fails without
                // reading before the string. ASSERT ends the test at the first bare line feed
                // instead of reporting every one.
                ASSERT_TRUE(i > 0 && s[i - 1] == '\r') << key << " has a bare LF";
            }
        }
    }
}

TEST(ReconcileCheckInfo, PeriodIndexAndRangeLiterals) {
    auto f = ClosingOptions();
    f->SetItem("BYear", 2009);
    f->SetItem("BPeriod", 1);
    f->SetItem("BItemNumber", "C'01");
    f->SetItem("EItemNumber", "");
    f->SetItem("CurrencyID", 2);
    std::string sql = CheckInfoSelectSql(*f, "K", true, false, 13);
    // Year and period fold into one number so that a single comparison orders them. Period 13 of
    // 2008 gives 2008 * 13 + 13 = 26117 and is selected; period 1 of 2009 gives 26118 and is not,
    // since the comparison is strict.
    EXPECT_TRUE(Contains(sql, "K.FYear*13+K.FPeriod < 26118")) << "2009 * 13 + 1";
    EXPECT_TRUE(Contains(sql, "K.ItemNo>='C''01'"));
    EXPECT_FALSE(Contains(sql, "K.ItemNo<=")) << "no end of range given";
    EXPECT_TRUE(Contains(sql, "K.FCurrencyID=2"));
    EXPECT_TRUE(Contains(sql, "\r\n Union All\r\n"));
    EXPECT_EQ(PreNeedVoucherSql(false),
              "select 1 from t_rp_Systemprofile where FKey='FAPPreNeedVoucher' and FValue=0");
}

}  // namespace
}  // namespace arp::reconcile
