// The plain query of both classes, and DropTable, against the real database. The query is
// SQL by contract, so a table of the test's own serves as well as a product table.
#include <gtest/gtest.h>

#include <thread>

#include "common/c_data_source.h"
#include "common/sys_enums.h"
#include "platform/ado/connection.h"
#include "platform/automation/error.h"
#include "platform/automation/object_context.h"
#include "server/cls_init_bal_check.h"
#include "server/cls_public.h"
#include "support/test_db.h"

namespace arp {
namespace {

// Gives the tests a small table and an open activity. GetData votes in the activity of the calling
// thread, so without the member below the calls made from the test body would raise an error.
class GetDataDb : public testing::DbTest {
  protected:
    void SetUp() override {
        db_.Exec(
            "create table fx_currency (FCurrencyID int, FName varchar(40), FScale int);"
            "insert into fx_currency values (1, '人民币', 2), (2, 'US dollar', 3)");
    }
    ActivityScope activity;
};

// Runs GetData of either class the same way.
template <class Cls>
ado::RecordsetPtr Query(Cls& obj, const std::string& dsn, const std::string& sql) {
    return obj.GetData(dsn, sql);
}

TEST_F(GetDataDb, BothClassesReturnTheSameDisconnectedRows) {
    const std::string sql = "select FCurrencyID, FName from fx_currency order by FCurrencyID";
    clsPublic pub;
    clsInitBalCheck bal;
    // Both queries run while the braced list is being built, before the first pass of the loop.
    // Reading the rows therefore happens after both calls have returned, and both votes are
    // already cast.
    for (auto rs : {Query(pub, db_.PropsString(), sql), Query(bal, db_.PropsString(), sql)}) {
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 2);
        rs->MoveFirst();
        // The name is written in lower case on purpose: the column was selected as FCurrencyID,
        // and fields are found without regard to case.
        EXPECT_EQ(rs->Value("fcurrencyid").ToLong(), 1);
        EXPECT_EQ(rs->Value("FName").ToString(), "人民币");
        rs->MoveNext();
        EXPECT_EQ(rs->Value("FName").ToString(), "US dollar");
    }
    EXPECT_EQ(activity.Context().VoteNames(),
              (std::vector<std::string>{"SetComplete", "SetComplete"}));
}

TEST_F(GetDataDb, NoRowsGiveAnEmptyRecordset) {
    clsPublic pub;
    auto rs = pub.GetData(db_.PropsString(), "select FName from fx_currency where FCurrencyID = 9");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(rs->FieldCount(), 1) << "the columns are there without rows";
}

TEST_F(GetDataDb, FailuresReachTheCallerAfterTheVote) {
    struct {
        const char* name;
        std::string dsn;
        std::string sql;
        // The second case repeats a key that PropsString already holds, SubID, in other letters.
        // It must still count as the same key, and fail with kErrDuplicateKey.
        int32_t error;  // 0: any error
    } cases[] = {
        {"rejected query", db_.PropsString(), "select nosuchcolumn from fx_currency", 0},
        {"key given twice", db_.PropsString() + ";subid=AP", "select 1 as a", kErrDuplicateKey},
        {"no ConnectString", "SubID=AR;LANGUAGE=chs", "select 1 as a", kErrInvalidCall},
    };
    for (const auto& c : cases) {
        // The activity lasts for the whole test, so votes from the previous case have to go before
        // exactly one can be expected here.
        activity.Context().ClearVotes();
        clsPublic pub;
        try {
            pub.GetData(c.dsn, c.sql);
            ADD_FAILURE() << c.name << ": must raise";
        } catch (const Error& e) {
            if (c.error) {
                EXPECT_EQ(e.Number(), c.error) << c.name;
            }
        }
        EXPECT_EQ(activity.Context().VoteNames(), std::vector<std::string>{"SetComplete"})
            << c.name << ": the vote is cast before the work and not withdrawn";
    }
}

TEST_F(GetDataDb, EachCallReplacesParserAndDataSource) {
    clsPublic pub;
    pub.GetData(db_.PropsString(), "select 1 as a");
    // Holding these pointers keeps the first parser and data source alive. A later object can then
    // not be given the same address, which makes the comparisons below meaningful.
    auto first_parse = pub.m_Parse;
    auto first_ds = pub.m_DataSource;
    ASSERT_TRUE(first_ds);
    EXPECT_EQ(first_ds->ParseObject, first_parse) << "parser and data source share one CParse";

    pub.GetData(db_.PropsString("AP"), "select 1 as a");
    EXPECT_NE(pub.m_Parse, first_parse);
    EXPECT_NE(pub.m_DataSource, first_ds);
    EXPECT_EQ(pub.m_Parse->GetProperty("SubID"), "AP");

    // A key given twice: the new parser stays, the data source is the previous call's.
    auto second_ds = pub.m_DataSource;
    // The keys a and A clash, so parsing raises after the new parser is already in m_Parse but
    // before a data source is made. The parser keeps the full text and the first value, 1.
    EXPECT_THROW(pub.GetData("a=1;A=2", "select 1 as a"), Error);
    EXPECT_EQ(pub.m_DataSource, second_ds);
    EXPECT_EQ(pub.m_Parse->PropsString(), "a=1;A=2");
    EXPECT_EQ(pub.m_Parse->GetProperty("a"), "1");
}

TEST_F(GetDataDb, NoActivityIsAnError) {
    // A thread of its own has no activity open.
    std::string error;
    // The error is caught inside the thread, since an exception leaving a thread function would
    // end the process. The number is handed over as text and read only after join.
    std::thread t([&] {
        clsPublic pub;
        try {
            pub.GetData(db_.PropsString(), "select 1 as a");
        } catch (const Error& e) {
            error = std::to_string(e.Number());
        }
    });
    t.join();
    EXPECT_EQ(error, "91") << "a call outside any activity cannot vote";
}

TEST_F(GetDataDb, DropTableIgnoresEveryFailure) {
    // A data source built by hand needs its ParseObject set and the property string parsed before
    // it is asked for a connection, as that is where the connection string comes from.
    auto ds = std::make_shared<CDataSource>();
    ds->ParseObject = std::make_shared<CParse>();
    ds->ParseObject->ParseString(db_.PropsString());
    auto cn = ds->UnCommittedConnection();

    // An error is left pending beforehand, so the check shows that DropTable clears an older error
    // as well as the one caused by the missing table.
    Err().Set(Error(5, "caller", "pending"));
    SysEnums::DropTable(cn, "#NoSuchTable");
    EXPECT_FALSE(Err().Pending()) << "DropTable leaves no pending error";

    // The table is created, dropped and looked for on the same connection, because a temporary
    // table belongs to the session that made it.
    cn->Execute("create table #AmtCheck (FID int)");
    cn->Execute("insert into #AmtCheck (FID) values (1)");
    SysEnums::DropTable(cn, "#AmtCheck");
    // The failing select is the proof of the drop, and the plain select after it shows that a
    // refused statement does not spoil the connection.
    EXPECT_THROW(cn->Execute("select FID from #AmtCheck"), Error) << "the table was dropped";
    cn->Execute("select 1 as a");  // the connection is still usable

    SysEnums::DropTable(nullptr, "#AmtCheck");  // no connection at all: still quiet
    EXPECT_FALSE(Err().Pending());
}

}  // namespace
}  // namespace arp
