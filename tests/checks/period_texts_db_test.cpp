// The two texts that depend on the database: the transfer-settlement query takes its dates from
// the calendar, and the period check chooses between its messages and the empty text by the
// current periods of the inventory system and the general ledger.
#include <gtest/gtest.h>

#include "checks/check_queries.h"
#include "platform/ado/connection.h"

namespace arp::checks_test {
namespace {

// Gives these cases a suite name of their own; GetUnVchExtBillStr is public, so they need no
// probe.
class TransferText : public CheckQueryDb {};

TEST_F(TransferText, DatesOfThePeriodUnlessEveryDateCounts) {
    // Both ends come from the calendar table: June closes on the 30th, and February 2008, a leap
    // month, on the 29th. The February text is built for the payable side, so the dates hold for
    // either side.
    std::string alone = check_.GetUnVchExtBillStr(Options(true));
    EXPECT_NE(alone.find(" and fcheckdate>='2008-06-01' and fcheckdate<='2008-06-30'"),
              std::string::npos)
        << alone;
    std::string february = check_.GetUnVchExtBillStr(OptionsWith(false, {{"BPeriod", int32_t{2}}}));
    EXPECT_NE(february.find(" and fcheckdate>='2008-02-01' and fcheckdate<='2008-02-29'"),
              std::string::npos)
        << february;
    // bCheckPassed lifts the date limit, so the column must vanish from the text, not just its
    // bounds.
    std::string every = check_.GetUnVchExtBillStr(OptionsWith(true, {{"bCheckPassed", true}}));
    EXPECT_EQ(every.find("fcheckdate"), std::string::npos) << every;
}

TEST_F(TransferText, PlainTransfersShowTheSideOnlyInTheirLastCondition) {
    std::string receivable = check_.GetUnVchExtBillStr(Options(true));
    std::string payable = check_.GetUnVchExtBillStr(Options(false));
    const std::string tail = " and d.FRP=";
    // The text has to end in the condition and a single digit, hence one character more than the
    // tail. Once both ends are confirmed, cutting off that digit must leave two identical texts,
    // which rules out any other trace of the side.
    ASSERT_EQ(receivable.substr(receivable.size() - tail.size() - 1), tail + "1");
    ASSERT_EQ(payable.substr(payable.size() - tail.size() - 1), tail + "0");
    EXPECT_EQ(receivable.substr(0, receivable.size() - 1), payable.substr(0, payable.size() - 1));
    EXPECT_NE(receivable.find("'转账' as Ftype"), std::string::npos) << receivable;
}

TEST_F(TransferText, TheFilterAndTheCurrencyDoNotApply) {
    for (bool pre : {false, true}) {
        std::string plain = check_.GetUnVchExtBillStr(OptionsWith(true, {{"bPreChecked", pre}}));
        // A filter of "1 = 0" would empty the result if it were applied; identical texts show that
        // neither it nor the currency gets in, with bPreChecked off or on.
        std::string filtered = check_.GetUnVchExtBillStr(OptionsWith(
            true, {{"bPreChecked", pre}, {"CurrencyID", int32_t{2}}, {"ItemFilter", "1 = 0"}}));
        EXPECT_EQ(filtered, plain);
    }
}

// --- the current periods of the inventory system and the general ledger -------------------------

struct PeriodCase {
    // Also becomes the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    bool arp;
    const char* ic_year;  // nullptr: no setting
    const char* ic_period;
    const char* gl_year;
    const char* gl_period;
    std::string message;  // "" for the empty text
};
// GoogleTest picks this up when it prints the parameter; without it a failure would show the
// struct as raw bytes.
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class SysPeriodCheck : public CheckQueryDb, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(SysPeriodCheck, ChoosesItsMessage) {
    const PeriodCase& c = GetParam();
    // A nullptr enters no row at all, which is how a case describes a system that is not in use.
    auto setting = [&](const char* category, const char* key, const char* value) {
        if (value)
            db_.Exec(
                std::string("insert into t_systemprofile (fcategory, fkey, fvalue) values ('") +
                category + "', '" + key + "', '" + value + "')");
    };
    setting("IC", "CurrentYear", c.ic_year);
    setting("IC", "CurrentPeriod", c.ic_period);
    setting("GL", "CurrentYear", c.gl_year);
    setting("GL", "CurrentPeriod", c.gl_period);
    // The side's own period is 2008/6 in each case; the stored periods are measured against it.
    DictionaryPtr d = Options(c.arp);
    std::string text = ClsInitBalCheckProbe::SysPeriodCheck(check_, d);
    if (c.message.empty()) {
        EXPECT_EQ(text, "");
        return;
    }
    EXPECT_EQ(text, "select '" + c.message + "' as FErrInfo ");
    // Running the text as well proves that the database accepts it and that it gives exactly one
    // row.
    EXPECT_EQ(Rows(text, {"FErrInfo"}), std::vector<std::string>{c.message});
}

const std::string kIcBeforeReceivable = "物流系统当前期间小于应收系统，建议在应收系统之前结账。";
const std::string kGlAfterReceivable = "总账系统当前期间大于应收系统，建议在应收系统之后结账。";
const std::string kIcYearInvalid = "物流系统当前年份取值错误，可能是没有启用物流系统。";
const std::string kGlYearInvalid = "总账系统当前年份取值错误，可能是没有启用总账系统。";

// The year decides before the month: 2007/12 is behind 2008/6 and 2009/1 is ahead of it. When both
// systems have something to report, the ledger's message wins. "5th" counts as 5; 6.5 rounds to
// the even 6, so the ledger is level and the inventory message stays, while 6.6 becomes 7 and puts
// the ledger ahead.
INSTANTIATE_TEST_SUITE_P(
    CurrentPeriods, SysPeriodCheck,
    ::testing::Values(
        PeriodCase{"inventory_behind", true, "2008", "5", "2008", "6", kIcBeforeReceivable},
        PeriodCase{"inventory_behind_payable", false, "2008", "5", "2008", "6",
                   "物流系统当前期间小于应付系统，建议在应付系统之前结账。"},
        PeriodCase{"inventory_in_an_earlier_year", true, "2007", "12", "2008", "6",
                   kIcBeforeReceivable},
        PeriodCase{"inventory_ahead_is_no_finding", true, "2009", "1", "2008", "6", ""},
        PeriodCase{"ledger_ahead", true, "2008", "6", "2008", "7", kGlAfterReceivable},
        PeriodCase{"ledger_in_a_later_year", true, "2008", "6", "2009", "1", kGlAfterReceivable},
        PeriodCase{"the_ledger_replaces_the_inventory", true, "2008", "5", "2008", "7",
                   kGlAfterReceivable},
        PeriodCase{"all_equal", true, "2008", "6", "2008", "6", ""},
        PeriodCase{"neither_system_in_use", true, nullptr, nullptr, nullptr, nullptr,
                   kGlYearInvalid},
        PeriodCase{"inventory_not_in_use", true, nullptr, nullptr, "2008", "6", kIcYearInvalid},
        PeriodCase{"inventory_year_not_a_number", true, "abc", "6", "2008", "6", kIcYearInvalid},
        // The leading number of the stored text counts, rounded as the platform rounds.
        PeriodCase{"stored_texts_with_trailing_words", true, "2008 ", "5th", "2008", "6.5",
                   kIcBeforeReceivable},
        PeriodCase{"ledger_period_rounded_up", true, "2008", "6", "2008", "6.6",
                   kGlAfterReceivable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckQueryDb, SysPeriodCheckMessagesInTheCallersLanguage) {
    db_.Exec(
        "insert into t_systemprofile (fcategory, fkey, fvalue) values ('IC', 'CurrentYear', "
        "'2008'), ('IC', 'CurrentPeriod', '5'), ('GL', 'CurrentYear', '2008'), ('GL', "
        "'CurrentPeriod', '6')");
    // The ledger stands level at 2008/6, so the inventory message is the one left, here in its
    // payable wording and, through strLanguage, in traditional characters.
    DictionaryPtr d = OptionsWith(false, {{"strLanguage", "cht"}});
    EXPECT_EQ(ClsInitBalCheckProbe::SysPeriodCheck(check_, d),
              "select '物流系統當前期間小於應付系統，建議在應付系統之前結賬。' as FErrInfo ");
}

}  // namespace
}  // namespace arp::checks_test
