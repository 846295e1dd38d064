// The server failing under the calls, each on a cluster of the test's own: stopped before and
// during a reconciliation, a session ended in the middle of a batch, a server that takes
// connections and never answers, a lock held past a statement's time-out. Each time the call
// answers with its failure result or its error, nothing of it is left behind (sessions beyond what
// the pool keeps, open descriptors, temporary tables), and the next call succeeds once the server
// is back.
#include <dirent.h>
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "platform/ado/connection.h"
#include "platform/automation/object_context.h"
#include "platform/odbc/session_pool.h"
#include "server/cls_init_bal_check.h"
#include "server/cls_public.h"
#include "support/error_number.h"
#include "support/private_cluster.h"

namespace arp {
namespace {

using odbc::SessionPool;

int OpenDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

class ServerFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        // A first call loads the driver and whatever it keeps open; what is open after it,
        // the pool emptied, is what every later state is held to.
        ASSERT_GT(Reconcile(), 0);
        SessionPool::Get().Clear();
        descriptors_ = OpenDescriptors();
    }

    // The receivables of 2026/2 per customer of the demo books: the number of rows, or -1 for
    // the failure result. Each call runs in an activity of its own, on a thread of its own.
    int Reconcile() {
        return std::async(std::launch::async,
                          [this] {
                              ActivityScope activity;
                              clsInitBalCheck check;
                              auto f = NewDictionary();
                              f->SetItem("BYear", 2026);
                              f->SetItem("BPeriod", 2);
                              f->SetItem("ItemClass", 1);
                              f->SetItem("CurrencyID", 0);
                              f->SetItem("AcctList", "1122");
                              f->SetItem("AcctLogic", "+");
                              f->SetItem("bArp", true);
                              f->SetItem("bShowDetail", true);
                              f->SetItem("bInitCheck", false);
                              f->SetItem("bUnPost", true);
                              auto rs = check.GetClosingAmtCheck(cluster_.PropsString(), f);
                              return rs ? rs->RecordCount() : -1;
                          })
            .get();
    }

    // Nothing of the calls is left: the server's sessions are those the pool keeps, none holds
    // a temporary table, and with the pool emptied the process has the descriptors it had.
    void ExpectNothingLeft(const char* after) {
        EXPECT_EQ(cluster_.Sessions(), static_cast<int>(SessionPool::Get().IdleCount())) << after;
        EXPECT_EQ(cluster_.TempTables(), 0) << after;
        SessionPool::Get().Clear();
        EXPECT_EQ(cluster_.Sessions(), 0) << after;
        EXPECT_EQ(OpenDescriptors(), descriptors_) << after << ": a handle was left open";
    }

    testing::PrivateCluster cluster_;
    int descriptors_ = 0;
};

TEST_F(ServerFaults, AServerStoppedBeforeTheCall) {
    const int rows = Reconcile();  // leaves a session in the pool, which the stop ends
    cluster_.Stop();
    EXPECT_EQ(Reconcile(), -1) << "no server: the failure result";
    cluster_.Start();
    EXPECT_EQ(Reconcile(), rows) << "the server back, the call succeeds";
    ExpectNothingLeft("a call after the restart");
}

TEST_F(ServerFaults, AServerRestartedUnderThePoolsSessions) {
    const int rows = Reconcile();
    {
        // Three sessions open at once, all kept by the pool when they close.
        auto a = ado::NewConnection(), b = ado::NewConnection(), c = ado::NewConnection();
        for (auto* cn : {&a, &b, &c}) (*cn)->Open(cluster_.ConnectString());
    }
    ASSERT_EQ(SessionPool::Get().IdleCount(), 3u);
    cluster_.Stop();
    cluster_.Start();
    EXPECT_EQ(Reconcile(), rows) << "every dead session passed over, a new one opened";
    EXPECT_EQ(SessionPool::Get().IdleCount(), 1u) << "the dead sessions were closed";
    ExpectNothingLeft("a call after the restart");
}

TEST_F(ServerFaults, AServerStoppedDuringTheCall) {
    const int rows = Reconcile();
    std::future<int> call;
    {
        // The ledger side waits for the lock; the server stops while it waits.
        testing::PrivateCluster::Lock lock(cluster_, "t_balance");
        call = std::async(std::launch::async, [this] { return Reconcile(); });
        ASSERT_NE(cluster_.AwaitLockWait(), 0) << "the call never reached the locked table";
        cluster_.Stop();
        EXPECT_EQ(call.get(), -1) << "the failure result";
    }
    cluster_.Start();
    EXPECT_EQ(cluster_.TempTables(), 0) << "the call's temporary tables went with its session";
    EXPECT_EQ(Reconcile(), rows);
    ExpectNothingLeft("a call after the restart");
}

TEST_F(ServerFaults, ASessionEndedInTheMiddleOfABatch) {
    const int rows = Reconcile();
    {
        testing::PrivateCluster::Lock lock(cluster_, "t_balance");
        std::future<int> call = std::async(std::launch::async, [this] { return Reconcile(); });
        const int pid = cluster_.AwaitLockWait();
        ASSERT_NE(pid, 0) << "the call never reached the locked table";
        cluster_.Psql("select pg_terminate_backend(" + std::to_string(pid) + ")");
        EXPECT_EQ(call.get(), -1) << "the failure result";
        EXPECT_EQ(SessionPool::Get().IdleCount(), 0u) << "the ended session is not kept";
    }
    EXPECT_EQ(Reconcile(), rows) << "the next call, on a new session";
    ExpectNothingLeft("the next call");
}

TEST_F(ServerFaults, ALockHeldPastTheCommandTimeOut) {
    const int rows = Reconcile();
    SessionPool::Get().Clear();
    {
        testing::PrivateCluster::Lock lock(cluster_, "t_balance");
        auto cn = ado::NewConnection();
        cn->CommandTimeout = 1;
        cn->Open(cluster_.ConnectString());
        cn->ExecuteNative("create temporary table t_work (a int)");
        Error e = testing::RaisedError(
            [&] { cn->ExecuteNative("insert into t_work select count(*) from t_balance"); });
        EXPECT_EQ(e.Number(), kErrTimeout) << e.Description();
        EXPECT_EQ(cluster_.Psql("select count(*) from pg_locks where not granted"), "0")
            << "the server gave up the statement and its lock wait";
        EXPECT_EQ(cn->ExecuteNative("select count(*) as n from t_work")->Value(0).ToLong(), 0)
            << "the connection goes on, its work of before still there";
        EXPECT_EQ(cluster_.TempTables(), 1);
        cn->Close();
        EXPECT_EQ(cluster_.TempTables(), 0) << "the session handed back is reset";
        EXPECT_EQ(SessionPool::Get().IdleCount(), 1u) << "a session past a time-out is sound";
    }
    EXPECT_EQ(Reconcile(), rows) << "the lock gone, the call succeeds";
    ExpectNothingLeft("a call after the lock went");
}

TEST_F(ServerFaults, AServerThatNeverAnswersAConnection) {
    // The server's main process stopped: it takes the connection and never answers. The call
    // ends after the connection's default time-out with the platform's error.
    cluster_.Freeze();
    ActivityScope activity;
    clsPublic pub;
    Error e = testing::RaisedError([&] { pub.GetData(cluster_.PropsString(), "select 1 as a"); });
    EXPECT_EQ(e.Number(), kErrConnectFailed) << e.Description();
    EXPECT_NE(e.Description().find("timeout"), std::string::npos) << e.Description();
    cluster_.Thaw();
    auto rs = pub.GetData(cluster_.PropsString(), "select 1 as a");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Value("a").ToLong(), 1);
    rs.reset();
    ExpectNothingLeft("a call after the server went on");
}

TEST_F(ServerFaults, AFrozenServerStillServesThePoolsSessions) {
    // Its sessions run on in processes of their own: a session kept by the pool answers
    // while no new one can be opened.
    const int rows = Reconcile();
    ASSERT_EQ(SessionPool::Get().IdleCount(), 1u);
    cluster_.Freeze();
    EXPECT_EQ(Reconcile(), rows);
    cluster_.Thaw();
    ExpectNothingLeft("calls on a frozen server");
}

TEST_F(ServerFaults, AShortConnectionTimeOutEndsTheWaitSooner) {
    cluster_.Freeze();
    auto cn = ado::NewConnection();
    cn->ConnectionTimeout = 1;
    Error e = testing::RaisedError([&] { cn->Open(cluster_.ConnectString()); });
    EXPECT_EQ(e.Number(), kErrConnectFailed);
    EXPECT_NE(e.Description().find("timeout expired"), std::string::npos) << e.Description();
    EXPECT_EQ(cn->State(), ado::adStateClosed);
    cluster_.Thaw();
    cn->Open(cluster_.ConnectString());
    EXPECT_EQ(cn->ExecuteNative("select 2 as a")->Value(0).ToLong(), 2);
    cn->Close();
    ExpectNothingLeft("an open after the server went on");
}

}  // namespace
}  // namespace arp
