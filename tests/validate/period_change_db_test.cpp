// The period-change check against the test run's database: bills from the earlier begin date on
// refuse the change, the caller's message is kept when the change may go ahead, and every
// failure answers False with the unexpected-error message and an abort vote.
#include <gtest/gtest.h>

#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "server/cls_check.h"
#include "support/test_db.h"

namespace arp {
namespace {

// Compared in full by the failure tests, both where the properties name chs and where the language
// or the activity is missing.
constexpr const char* kUnexpected = "应收应付系统在检测调整会计期间合法性时，发现意外错误。";

// Builds the whole expected text, so a test fails on a wrong date as well as on wrong wording. The
// day has to be written as year-month-day, such as 2008-02-25.
std::string Refusal(const std::string& day) {
    return "应收应付系统检测发现存在日期大于 " + day + " 的单据，不允许修改。";
}

Date Ymd(int y, int m, int d) { return Date::FromYmd(y, m, d); }

// Tests fill the bill table through Bills, then call Ask, which runs one check in an activity of
// its own and hands back everything the check left behind.
class PeriodChangeTest : public testing::DbTest {
  protected:
    struct Outcome {
        bool answer;
        std::string message;
        std::vector<std::string> votes;
    };

    // lYear, lPeriod and the end dates carry values that no rule could read as harmless.
    Outcome Ask(const std::string& props, Date old_begin, Date new_begin) {
        // Has to be open before the check runs: without an activity the check answers False. A
        // fresh scope for each call also keeps the votes of earlier calls out of the list.
        ActivityScope activity;
        clsCheck check;
        // A non-empty start value lets a test tell a message left alone from one that was cleared.
        std::string message = "as the caller left it";
        bool answer = check.IsCanChangePeriod(props, message, -7, 99, old_begin, Ymd(1900, 1, 1),
                                              new_begin, Ymd(9999, 12, 31));
        // The votes are read here, while the activity is still in scope.
        return {answer, message, activity.Context().VoteNames()};
    }
    Outcome Ask(Date old_begin, Date new_begin) {
        return Ask(db_.PropsString(), old_begin, new_begin);
    }

    // The text goes into the statement as it stands, so callers write complete rows with their own
    // quotes; "(1, '2008-01-01'), (2, '2009-06-30')" inserts two bills.
    void Bills(const std::string& values) {
        db_.Exec("insert into t_rp_contact (fid, ffincdate) values " + values);
    }
};

TEST_F(PeriodChangeTest, BillsFromTheEarlierBeginDateOnRefuse) {
    struct Case {
        const char* what;
        const char* bills;
        Date old_begin, new_begin;
        bool answer;
        // Null when the change may go ahead; the loop then expects the caller's message unchanged.
        const char* day;  // the date the refusal names
    };
    // The limit is the earlier of the two begin dates, whichever side it is on. With 2008-03-01
    // and 2008-02-25 it is 2008-02-25: a bill of that day refuses, one of 2008-02-24 does not.
    const Case cases[] = {
        {"moved earlier: a bill on the new begin date", "(1, '2008-02-25')", Ymd(2008, 3, 1),
         Ymd(2008, 2, 25), false, "2008-02-25"},
        {"moved earlier: a bill the day before the new begin date", "(1, '2008-02-24')",
         Ymd(2008, 3, 1), Ymd(2008, 2, 25), true, nullptr},
        {"moved later: the old begin date is the earlier one", "(1, '2008-02-25')",
         Ymd(2008, 2, 25), Ymd(2008, 3, 1), false, "2008-02-25"},
        {"moved later: a bill the day before the old begin date", "(1, '2008-02-24')",
         Ymd(2008, 2, 25), Ymd(2008, 3, 1), true, nullptr},
        {"a bill late in the day of the earlier date", "(1, '2008-02-25 23:59:59')",
         Ymd(2008, 3, 1), Ymd(2008, 2, 25), false, "2008-02-25"},
        {"a bill well after both dates", "(1, '2008-01-01'), (2, '2009-06-30')", Ymd(2008, 3, 1),
         Ymd(2008, 2, 25), false, "2008-02-25"},
        {"both dates the same", "(1, '2008-03-01')", Ymd(2008, 3, 1), Ymd(2008, 3, 1), false,
         "2008-03-01"},
        {"a bill without a finance date never refuses", "(1, null)", Ymd(2008, 3, 1),
         Ymd(2008, 2, 25), true, nullptr},
    };
    for (const auto& c : cases) {
        // Cases share one table. Without this, the first case's bill of 2008-02-25 would still be
        // there and refuse the second case's change.
        db_.Exec("delete from t_rp_contact");
        Bills(c.bills);
        Outcome o = Ask(c.old_begin, c.new_begin);
        EXPECT_EQ(o.answer, c.answer) << c.what;
        EXPECT_EQ(o.message, c.day ? Refusal(c.day) : "as the caller left it") << c.what;
        // A refusal is a regular answer, not a failure, so it votes to complete just as a
        // permission does.
        EXPECT_EQ(o.votes, std::vector<std::string>{"SetComplete"}) << c.what;
    }
}

TEST_F(PeriodChangeTest, TheTimeOfDayOfTheBeginDatesIsIgnored) {
    // The earlier begin date falls at 18:00; a bill of that morning is still on or after its day.
    Bills("(1, '2008-02-25 08:00')");
    // A serial counts days, so 0.75 adds 18 hours. Compared with its time, this date would lie
    // after the 08:00 bill and wrongly let the change through.
    Date evening(Ymd(2008, 2, 25).Serial() + 0.75);
    Outcome o = Ask(Ymd(2008, 3, 1), evening);
    EXPECT_FALSE(o.answer);
    EXPECT_EQ(o.message, Refusal("2008-02-25")) << "the message names the date alone";
}

TEST_F(PeriodChangeTest, NoBillsAndNoBillTableMayChange) {
    Outcome o = Ask(Ymd(2008, 3, 1), Ymd(2008, 2, 25));
    EXPECT_TRUE(o.answer) << "an empty bill table";
    EXPECT_EQ(o.message, "as the caller left it");

    db_.Exec("drop table t_rp_contact");
    o = Ask(Ymd(2008, 3, 1), Ymd(2008, 2, 25));
    EXPECT_TRUE(o.answer) << "without the module's bill table there is nothing to refuse";
    EXPECT_EQ(o.message, "as the caller left it");
    EXPECT_EQ(o.votes, std::vector<std::string>{"SetComplete"});
}

TEST_F(PeriodChangeTest, TheMessagesSpeakTheCallersLanguage) {
    Bills("(1, '2008-02-25')");
    Outcome o = Ask(db_.PropsString("AR", "en"), Ymd(2008, 3, 1), Ymd(2008, 2, 25));
    EXPECT_FALSE(o.answer);
    EXPECT_EQ(o.message,
              "The receivable/payable system found bills dated after 2008-02-25; the change is "
              "not allowed.");
    o = Ask(db_.PropsString("AR", "cht"), Ymd(2008, 3, 1), Ymd(2008, 2, 25));
    EXPECT_EQ(o.message, "應收應付系統檢測發現存在日期大於 2008-02-25 的單據，不允許修改。");

    // The connection fails here, yet the language still comes from the same properties, so the
    // error text is translated too.
    o = Ask("ConnectString={Driver=NoSuchDriver};LANGUAGE=en", Ymd(2008, 3, 1), Ymd(2008, 2, 25));
    EXPECT_EQ(o.message,
              "The receivable/payable system met an unexpected error while checking the change "
              "of the accounting periods.");
}

TEST_F(PeriodChangeTest, EveryFailureAnswersFalseWithTheUnexpectedErrorMessage) {
    // It lies before both begin dates used below, so a False answer can only come from the failure
    // itself.
    Bills("(1, '2008-01-01')");  // a bill that would not refuse the change
    struct Case {
        const char* what;
        std::string props;
    };
    const Case cases[] = {
        {"no connection string", "SubID=AR;LANGUAGE=chs"},
        {"a database that cannot be reached", "ConnectString={Driver=NoSuchDriver};LANGUAGE=chs"},
        // The language is not known yet; the loader is asked with none and answers the key.
        {"a key given twice", db_.PropsString() + ";subid=AP"},
    };
    for (const auto& c : cases) {
        Outcome o = Ask(c.props, Ymd(2008, 3, 1), Ymd(2008, 2, 25));
        EXPECT_FALSE(o.answer) << c.what;
        EXPECT_EQ(o.message, kUnexpected) << c.what;
        EXPECT_EQ(o.votes, std::vector<std::string>{"SetAbort"}) << c.what;
    }

    // Unlike a missing table, which allows the change, a table lacking ffincdate is an error. This
    // step comes last because it replaces the table for the rest of the test.
    db_.Exec("drop table t_rp_contact; create table t_rp_contact (fid integer)");
    Outcome o = Ask(Ymd(2008, 3, 1), Ymd(2008, 2, 25));
    EXPECT_FALSE(o.answer) << "a bill table without finance dates fails the check";
    EXPECT_EQ(o.message, kUnexpected);
    EXPECT_EQ(o.votes, std::vector<std::string>{"SetAbort"});
}

TEST_F(PeriodChangeTest, WithoutAnActivityTheCheckFails) {
    // Called directly, since Ask would open an activity.
    clsCheck check;
    std::string message;
    EXPECT_FALSE(check.IsCanChangePeriod(db_.PropsString(), message, 0, 0, Ymd(2008, 3, 1),
                                         Ymd(2008, 3, 31), Ymd(2008, 2, 25), Ymd(2008, 3, 31)));
    EXPECT_EQ(message, kUnexpected) << "the vote has no context to go to";
}

TEST_F(PeriodChangeTest, ThroughTheInterfaceTheMessageComesBackByReference) {
    Bills("(1, '2008-02-25')");
    ActivityScope activity;
    ObjectPtr check = CreateObject(clsCheck::kProgId);
    // The arguments stand in the order of the direct call, so index 1 is the message. They sit in
    // a named vector because the new text is read back from it after the call.
    std::vector<Variant> args{Variant(db_.PropsString()), Variant(""),
                              Variant(int32_t{2008}),     Variant(int32_t{3}),
                              Variant(Ymd(2008, 3, 1)),   Variant(Ymd(2008, 3, 31)),
                              Variant(Ymd(2008, 2, 25)),  Variant(Ymd(2008, 3, 31))};
    Variant answer = Invoke(*check, 0x60030001, args);
    // Checking the type first rules out a value that merely converts to false.
    EXPECT_EQ(answer.Type(), VarType::Boolean);
    EXPECT_FALSE(answer.ToBool());
    EXPECT_EQ(args[1].ToString(), Refusal("2008-02-25"));
}

}  // namespace
}  // namespace arp
