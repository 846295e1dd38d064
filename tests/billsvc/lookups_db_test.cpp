// The default account and the current financial date against the test run's database.
#include <gtest/gtest.h>

#include "platform/automation/dispatch.h"
#include "platform/automation/object_context.h"
#include "server/cls_public.h"
#include "support/test_db.h"

namespace arp {
namespace {

// The product tables these lookups read, with the columns they use (kept when the schema already
// has them).
constexpr const char* kProductTablesSql = R"(
create table if not exists t_itemclass (fitemclassid integer primary key, fsqltablename varchar(255));
create table if not exists t_rp_billtype (fid integer primary key, faccountid integer);
create table if not exists t_rp_contact (fid integer primary key);
create table if not exists t_item (fitemid integer primary key);
create table if not exists t_perioddate (fyear integer, fperiod integer, fstartdate timestamp,
    fenddate timestamp);
create table if not exists t_rp_systemprofile (fcategory varchar(30), fkey varchar(30),
    fvalue varchar(255));
)";

// Item-class 1 (customers), 3 and 8 (suppliers) share one item table; each account column of
// item 1 holds its own number, so the answer names the column that was read.
constexpr const char* kItemTableSql = R"(
create table t_lookup_item (fitemid integer primary key, faraccountid integer, fapaccountid integer, fotheraracctid integer, fotherapacctid integer,
    fprearacctid integer, fpreapacctid integer, fpreacctid integer);
insert into t_lookup_item values
    (1, 101, 102, 103, 104, 105, 106, 107),
    (2,   0,   0,   0,   0,   0,   0,   0),
    (3, null, null, null, null, null, null, null);
)";

// Sets up item classes and bill types so that every expected number points to one source: 101 to
// 107 are the item's account columns, 900 and above the bill type's account.
class DefaultAcctTest : public testing::DbTest {
  protected:
    void SetUp() override {
        db_.Exec(kProductTablesSql);
        // This script creates t_lookup_item without "if not exists", so each test must start in a
        // database that does not have the table yet.
        db_.Exec(kItemTableSql);
        // Class 4 has a Null table name, 5 an empty one and 6 a name without a table; 7 is left
        // out on purpose and serves as the class without a row.
        db_.Exec(
            "insert into t_itemclass (fitemclassid, fsqltablename) values "
            "(1, 't_lookup_item'), (3, 't_lookup_item'), (8, 't_lookup_item'), (4, null), "
            "(5, ''), (6, 't_no_such_table')");
        // 1000500 has a row whose account is Null, whereas 1000002 and 1000098 have no row; the
        // fall-back cases need both situations.
        db_.Exec(
            "insert into t_rp_billtype (fid, faccountid) values (1000000, 900), (1000003, 901), "
            "(1000099, 999), (1000500, null)");
    }

    // Uses a new object for each lookup, so nothing kept in a clsPublic can pass from one case to
    // the next.
    int32_t Lookup(int32_t item_class, int32_t item, int32_t bill_type) {
        clsPublic obj;
        return obj.GetDefaultAcctID(db_.PropsString(), item_class, item, bill_type);
    }
};

// Item 1 has a different non-zero number in every account column, so the result alone tells which
// column was read and the fall-back never comes into play.
TEST_F(DefaultAcctTest, AccountColumnOfEveryBillType) {
    struct Case {
        int32_t bill_type, item_class, expected;
        const char* column;
    };
    // For several bill types the column depends on the item class: 1000005 reads 101 for classes 1
    // and 8 but 103 for class 3, and 1000014 reads 107 for class 1 but 105 for classes 3 and 8.
    const Case cases[] = {
        {1000000, 3, 101, "FARAccountID"},   {1000002, 3, 101, "FARAccountID"},
        {1000500, 3, 101, "FARAccountID"},   {1000501, 3, 101, "FARAccountID"},
        {1000003, 3, 102, "FApAccountID"},   {1000004, 3, 102, "FApAccountID"},
        {1000502, 3, 102, "FApAccountID"},   {1000503, 3, 102, "FApAccountID"},
        {1000005, 1, 101, "FARAccountID"},   {1000005, 8, 101, "FARAccountID"},
        {1000005, 3, 103, "FOtherArAcctID"}, {1000015, 1, 101, "FARAccountID"},
        {1000015, 8, 101, "FARAccountID"},   {1000015, 3, 103, "FOtherArAcctID"},
        {1000021, 1, 103, "FOtherArAcctID"}, {1000510, 8, 103, "FOtherArAcctID"},
        {1000016, 1, 102, "FApAccountID"},   {1000016, 8, 102, "FApAccountID"},
        {1000016, 3, 104, "FOtherApAcctID"}, {1000017, 1, 102, "FApAccountID"},
        {1000017, 8, 102, "FApAccountID"},   {1000017, 3, 104, "FOtherApAcctID"},
        {1000022, 1, 104, "FOtherApAcctID"}, {1000511, 8, 104, "FOtherApAcctID"},
        {1000014, 1, 107, "FpreAcctID"},     {1000014, 3, 105, "FPreArAcctID"},
        {1000014, 8, 105, "FPreArAcctID"},   {1000520, 1, 107, "FpreAcctID"},
        {1000520, 3, 105, "FPreArAcctID"},   {1000018, 8, 107, "FpreAcctID"},
        {1000018, 1, 106, "FPreApAcctID"},   {1000018, 3, 106, "FPreApAcctID"},
        {1000521, 8, 107, "FpreAcctID"},     {1000521, 3, 106, "FPreApAcctID"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lookup(c.item_class, 1, c.bill_type), c.expected)
            << "bill type " << c.bill_type << ", item class " << c.item_class << " reads "
            << c.column;
}

// Only an account of 0, an unknown bill type or a class without a usable table name leads to the
// bill type's account. A missing row, a Null account or a failing query ends in 0 at once.
TEST_F(DefaultAcctTest, FallBackToTheBillTypeAndWhereThereIsNone) {
    struct Case {
        const char* what;
        int32_t item_class, item, bill_type, expected;
    };
    // Item 2 has 0 in every account column and item 3 Null. With bill type 1000000 item 2
    // therefore gives 900 and item 3 gives 0, although the bill type has an account in both cases.
    const Case cases[] = {
        {"an account of 0 on the item: the bill type's account", 3, 2, 1000000, 900},
        {"an account of 0 and the bill type's account Null", 3, 2, 1000500, 0},
        {"an account of 0 and no row for the bill type", 3, 2, 1000002, 0},
        {"a bill type outside the table goes straight to the bill type", 3, 1, 1000099, 999},
        {"a bill type outside the table and without a row", 3, 1, 1000098, 0},
        {"an item class without a table name: the bill type", 4, 1, 1000000, 900},
        {"an item class with an empty table name: the bill type", 5, 1, 1000003, 901},
        {"an item class without a row: 0, the bill type is not asked", 7, 1, 1000000, 0},
        {"an item without a row in its table: 0, the bill type is not asked", 3, 42, 1000000, 0},
        {"an account that is Null fails the lookup: 0, no fall-back", 3, 3, 1000000, 0},
        {"a table name that the database does not know fails the lookup", 6, 1, 1000000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lookup(c.item_class, c.item, c.bill_type), c.expected) << c.what;
}

TEST_F(DefaultAcctTest, WithoutTheModulesBillTableThereIsNoFallBack) {
    // Taken before the table is dropped: it proves that the 0 further down is caused by the drop
    // and not by the test data.
    ASSERT_EQ(Lookup(3, 2, 1000000), 900) << "with t_rp_contact the bill type answers";
    db_.Exec("drop table t_rp_contact");
    EXPECT_EQ(Lookup(3, 2, 1000000), 0) << "without t_rp_contact the fall-back answers nothing";
    // Item 1 has an account of its own, so this shows that dropping the table harms only the
    // fall-back and not the whole lookup.
    EXPECT_EQ(Lookup(3, 1, 1000000), 101) << "the item's own account still answers";

    // The 0 above must come from the script's empty branch, not from a failing script.
    auto cn = db_.Connect();
    ado::RecordsetPtr rs;
    // The text is SQL Server syntax with dbo.sysobjects and object_id, while the test database is
    // PostgreSQL; the connection has to run it without raising an error.
    ASSERT_NO_THROW(
        rs = cn->Execute("if exists (select * from dbo.sysobjects where id = "
                         "object_id(N'[dbo].[t_rp_contact]') and xtype = 'u')\r\n select "
                         "fid,isnull(FAccountID,0) as FAccountID from t_rp_billType where fid = "
                         "1000000 \r\n else  select * from t_item where 1 = 0  "));
    // BOF and EOF true together mean that the recordset has no rows.
    EXPECT_TRUE(rs->BOF() && rs->EOF_()) << "the catalogue script answers an empty set";
}

// All three calls share one activity, so the empty vote list at the end covers both failures and
// the successful lookup.
TEST_F(DefaultAcctTest, FailuresAnswerZeroAndCastNoVote) {
    ActivityScope activity;
    clsPublic obj;
    EXPECT_EQ(obj.GetDefaultAcctID("ConnectString={Driver=NoSuchDriver};SubID=AR", 3, 1, 1000000),
              0)
        << "a connection that cannot open";
    // The two keys differ only in case and count as the same key given twice.
    EXPECT_EQ(obj.GetDefaultAcctID("a=1;A=2", 3, 1, 1000000), 0) << "a properties string key twice";
    EXPECT_EQ(obj.GetDefaultAcctID(db_.PropsString(), 3, 1, 1000000), 101);
    EXPECT_TRUE(activity.Context().Votes().empty()) << "the lookup never votes";
}

// --- current financial date ---------------------------------------------------------------------

class CurFincDateTest : public testing::DbTest {
  protected:
    // Makes three month-long periods around today. On a day in May, n = 1 gives 1 to 30 April, n =
    // 2 the whole of May and n = 3 the whole of June. The year 2090 is only a label that the
    // settings refer to; the dates themselves lie around the present.
    void SetUp() override {
        db_.Exec(kProductTablesSql);
        // Three periods: the one holding the server's today, the one before, the one after.
        db_.Exec(R"(
insert into t_perioddate (fyear, fperiod, fstartdate, fenddate)
select 2090, n, date_trunc('month', current_date) + (n - 2) * interval '1 month',
       date_trunc('month', current_date) + (n - 1) * interval '1 month' - interval '1 day'
from generate_series(1, 3) as n;
)");
    }

    // Replaces the year and period of one side and leaves the other alone: side "AR" writes
    // FARCurYear and FARCurPeriod. Deleting first keeps a repeated call from leaving two rows for
    // a key.
    void Settings(const std::string& side, const std::string& year, const std::string& period) {
        db_.Exec("delete from t_rp_systemprofile where fkey in ('F" + side + "CurYear', 'F" + side +
                 "CurPeriod')");
        db_.Exec("insert into t_rp_systemprofile (fcategory, fkey, fvalue) values ('ARP', 'F" +
                 side + "CurYear', '" + year + "'), ('ARP', 'F" + side + "CurPeriod', '" + period +
                 "')");
    }

    // Reads the expected date back from the table, so the test does not have to repeat the month
    // arithmetic of SetUp.
    Date EndOfPeriod(int period) {
        auto rs = db_.Query("select fenddate from t_perioddate where fyear = 2090 and fperiod = " +
                            std::to_string(period));
        return rs->Value(0).ToDate();
    }
};

TEST_F(CurFincDateTest, InsideTheCurrentPeriodTheServersDateAndTime) {
    Settings("AR", "2090", "2");
    ActivityScope activity;
    clsPublic obj;
    // The clock is read before and after the call, and the answer must lie between the two
    // readings. Serials count in days, so 1.0 / 86400 allows one second of difference at either
    // end.
    Date before = Date::Now();
    Date answer = obj.GetCurFincDate(db_.PropsString(), true);
    Date after = Date::Now();
    EXPECT_EQ(answer.DateOnly(), Date::Today()) << "today's date";
    EXPECT_GE(answer.Serial(), before.Serial() - 1.0 / 86400) << "the server's time of day";
    EXPECT_LE(answer.Serial(), after.Serial() + 1.0 / 86400) << "the server's time of day";
    EXPECT_EQ(activity.Context().VoteNames(),
              (std::vector<std::string>{"SetComplete", "SetComplete"}))
        << "the second instance's GetData votes first, then the lookup itself";
}

// Outside the current period the answer is a plain period end: with today in May, period 1 gives
// 30 April and period 3 gives 30 June.
TEST_F(CurFincDateTest, OutsideTheCurrentPeriodTheEndOfThatPeriod) {
    struct Case {
        const char* what;
        bool arp;
        std::string side, year, period;
        int expected_period;
    };
    const Case cases[] = {
        {"the receivable side stands in the period before today's", true, "AR", "2090", "1", 1},
        {"the payable side stands in the period after today's", false, "AP", "2090", "3", 3},
        {"a stored period followed by a blank counts as its number", true, "AR", "2090", "1 ", 1},
    };
    for (const auto& c : cases) {
        Settings(c.side, c.year, c.period);
        // The other side stands in today's period, so reading the wrong side shows.
        Settings(c.side == "AR" ? "AP" : "AR", "2090", "2");
        ActivityScope activity;
        clsPublic obj;
        EXPECT_EQ(obj.GetCurFincDate(db_.PropsString(), c.arp), EndOfPeriod(c.expected_period))
            << c.what;
        EXPECT_EQ(activity.Context().LastVote(), Vote::Complete) << c.what;
    }
}

// The two sides stand in different periods, 1 and 3, so the date alone shows which side the
// omitted argument stands for.
TEST_F(CurFincDateTest, ReceivableSideWhenTheSideIsOmitted) {
    Settings("AR", "2090", "1");
    Settings("AP", "2090", "3");
    ActivityScope activity;
    auto obj = std::make_shared<clsPublic>();
    std::vector<Variant> args{Variant(db_.PropsString())};
    EXPECT_EQ(Invoke(*obj, "GetCurFincDate", args).ToDate(), EndOfPeriod(1))
        << "called by name without bArp: the receivable side";
}

// Period 7 is not among the three that SetUp creates for 2090, so those settings can be read but
// match no calendar row.
TEST_F(CurFincDateTest, FailuresAnswerTheLocalDateAndAbort) {
    struct Case {
        const char* what;
        std::string year, period;
        std::string props;  // "" for the test database's
    };
    const Case cases[] = {
        {"settings that name no calendar period", "2090", "7", ""},
        {"no settings at all: year and period 0", "", "", ""},
        {"a connection that cannot open", "2090", "2", "ConnectString={Driver=NoSuchDriver}"},
    };
    for (const auto& c : cases) {
        // An empty year means no settings at all. The whole table is cleared, because the rows of
        // the case before would otherwise still be there.
        if (c.year.empty())
            db_.Exec("delete from t_rp_systemprofile");
        else
            Settings("AR", c.year, c.period);
        ActivityScope activity;
        clsPublic obj;
        Date answer = obj.GetCurFincDate(c.props.empty() ? db_.PropsString() : c.props, true);
        // A successful lookup inside the current period carries a time of day, so equality with
        // the bare date also tells the failure answer apart from that one.
        EXPECT_EQ(answer, Date::Today()) << c.what << ": the local date without time";
        EXPECT_EQ(activity.Context().LastVote(), Vote::Abort) << c.what;
    }
}

// The settings are the ones that give date and time in the first test, so the bare date here comes
// from the missing activity and not from the data.
TEST_F(CurFincDateTest, WithoutAnObjectContextTheLocalDate) {
    Settings("AR", "2090", "2");
    clsPublic obj;
    EXPECT_EQ(obj.GetCurFincDate(db_.PropsString(), true), Date::Today())
        << "the second instance needs the object context";
}

}  // namespace
}  // namespace arp
