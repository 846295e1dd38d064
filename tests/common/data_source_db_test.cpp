// The two connection kinds against the real server: isolation, cursor location, time-out, a new
// connection per request, and connection failures that name no secret.
#include <gtest/gtest.h>

#include "common/c_data_source.h"
#include "platform/ado/connection.h"
#include "platform/automation/error.h"
#include "support/test_db.h"

namespace arp {
namespace {

class DataSourceDb : public testing::DbTest {
  protected:
    CDataSourcePtr Ds(const std::string& props) {
        auto ds = std::make_shared<CDataSource>();
        ds->ParseObject = std::make_shared<CParse>();
        ds->ParseObject->ParseString(props);
        return ds;
    }
    static std::string Isolation(const ado::ConnectionPtr& cn) {
        return cn->ExecuteNative("show transaction_isolation")->Value(0).ToString();
    }
    static int32_t BackendPid(const ado::ConnectionPtr& cn) {
        return cn->ExecuteNative("select pg_backend_pid()")->Value(0).ToLong();
    }
};

TEST_F(DataSourceDb, ConnectionKindsSetTheirIsolation) {
    // A database whose default is neither level shows that each kind sets its own.
    db_.Exec("alter database " + db_.Name() +
             " set default_transaction_isolation = 'serializable'");
    auto ds = Ds(db_.PropsString());

    auto committed = ds->Connection();
    EXPECT_EQ(Isolation(committed), "read committed") << "Connection is read committed";
    auto uncommitted = ds->UnCommittedConnection();
    EXPECT_EQ(Isolation(uncommitted), "read uncommitted") << "UnCommittedConnection";
    // The level holds for the session, not only for the first transaction.
    uncommitted->Execute("select 1 as a");
    EXPECT_EQ(Isolation(uncommitted), "read uncommitted") << "the level must outlast a statement";

    for (const auto& cn : {committed, uncommitted}) {
        EXPECT_EQ(cn->CursorLocation, ado::adUseClient);
        EXPECT_EQ(cn->CommandTimeout, 0) << "no command time-out";
        EXPECT_EQ(cn->State(), ado::adStateOpen);
    }
}

TEST_F(DataSourceDb, EachRequestOpensANewConnection) {
    auto ds = Ds(db_.PropsString());
    auto a = ds->UnCommittedConnection();
    auto b = ds->UnCommittedConnection();
    auto c = ds->Connection();
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(BackendPid(a), BackendPid(b)) << "two requests, two server sessions";
    EXPECT_NE(BackendPid(a), BackendPid(c));
    // Temporary tables belong to their own connection.
    a->ExecuteNative("create temp table tmp_only_a (x int)");
    EXPECT_THROW(b->ExecuteNative("select * from tmp_only_a"), Error);
}

TEST_F(DataSourceDb, MissingConnectStringAndNoParser) {
    auto ds = Ds("LANGUAGE=chs;SubID=AR");
    for (auto kind : {&CDataSource::Connection, &CDataSource::UnCommittedConnection}) {
        try {
            ((*ds).*kind)();
            ADD_FAILURE() << "a properties string without ConnectString must raise";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), kErrInvalidCall);
        }
    }
    CDataSource empty;
    try {
        empty.UnCommittedConnection();
        ADD_FAILURE() << "a data source without parser must raise";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrObjectNotSet);
    }
}

TEST_F(DataSourceDb, FailedOpenNamesNoSecret) {
    const std::string secret = "pw-5u9Qz";
    std::string cs = db_.ConnectString() + "Password=" + secret + ";";
    // A database that does not exist: the open fails on the server.
    auto at = cs.find("Database=");
    ASSERT_NE(at, std::string::npos);
    cs.insert(at + 9, "missing_");
    auto ds = Ds("ConnectString={" + cs + "};SubID=AR");
    try {
        ds->UnCommittedConnection();
        ADD_FAILURE() << "the open must fail";
    } catch (const Error& e) {
        std::string text = e.Description() + e.Source() + e.what();
        EXPECT_EQ(text.find(secret), std::string::npos) << "the password leaked: " << text;
        EXPECT_EQ(text.find(cs), std::string::npos) << "the connection string leaked: " << text;
        EXPECT_FALSE(e.Description().empty()) << "the failure must still say what went wrong";
    }
}

}  // namespace
}  // namespace arp
