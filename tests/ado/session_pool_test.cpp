// The session pool against the real server: a connection handed back and taken again is the
// same server session, and behaves as a new one would; a session the server ended is never
// handed out; the settings bound what is kept.
#include "platform/odbc/session_pool.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/ado/connection.h"
#include "support/error_number.h"
#include "support/pool_settings.h"
#include "support/test_db.h"

namespace arp {
namespace {

using odbc::SessionPool;

// Opens a connection, notes its server process, lets it go at the end of a scope and looks at what
// the next connection receives. The harness's connection in db_ stays open beside these as an
// observer: it supplies the values of an untouched session, ends sessions and watches them
// disappear. The pool is reached through SessionPool::Get(), one instance shared by the
// connections of the process, so its idle count depends on connections having gone out of scope
// first.
class SessionPoolDb : public testing::DbTest {
  protected:
    // The harness's own connection opens first, so that it never takes a session that a test
    // means to find in the pool.
    void SetUp() override { db_.Exec("select 1"); }
    // The process id identifies the server session, so equal ids on two connections mean that the
    // session was reused.
    static int32_t Pid(const ado::ConnectionPtr& cn) {
        return cn->ExecuteNative("select pg_backend_pid()")->Value(0).ToLong();
    }
    // Waits until the server no longer lists the session.
    void AwaitGone(int32_t pid) {
        // Polls on the harness's connection, because the watched session may be unable to answer.
        // A hundred pauses of 20 ms allow about two seconds before the failure is recorded; that
        // failure does not stop the calling test.
        for (int i = 0; i < 100; ++i) {
            if (db_.Query("select count(*) from pg_stat_activity where pid = " +
                          std::to_string(pid))
                    ->Value(0)
                    .ToLong() == 0)
                return;
            usleep(20000);
        }
        ADD_FAILURE() << "the session " << pid << " did not end";
    }
    // The 4 is the bound on idle sessions that the threads test checks at its end. As a member it
    // is in place before SetUp opens the harness's connection.
    testing::ScopedPoolSettings pooled_{4};
};

// Each case leaves something behind in its session. The next connection gets that same session
// back from the pool and must find it as a new session finds it (the harness's own connection,
// which did nothing of the kind, says what that is).
TEST_F(SessionPoolDb, ARequestNeverSeesWhatAnEarlierOneLeft) {
    // leave runs on the session to be handed back, check on both that session later and the
    // harness's own. check must therefore give the same answer in any untouched session.
    struct Case {
        const char* what;
        const char* leave;
        const char* check;
    };
    // The transaction cases rely on now() standing still at the start of the transaction. Outside
    // a block each statement is its own transaction, so now() equals statement_timestamp(); inside
    // a block left open it would lag behind and the check would say false.
    const Case cases[] = {
        {"a temporary table", "create temp table left_behind (a int)",
         "select to_regclass('pg_temp.left_behind') is null"},
        {"a temporary function",
         "create function pg_temp.left_fn() returns int language sql as 'select 1'",
         "select count(*) from pg_proc where proname = 'left_fn'"},
        {"a setting", "set work_mem = '7MB'", "show work_mem"},
        {"a setting made local to a transaction", "begin; set local work_mem = '9MB'",
         "show work_mem"},
        {"the search path", "set search_path = pg_catalog", "show search_path"},
        {"how literals read backslashes", "set standard_conforming_strings = off",
         "show standard_conforming_strings"},
        {"the date style", "set datestyle = 'German, DMY'", "show datestyle"},
        {"the float digits", "set extra_float_digits = 0", "show extra_float_digits"},
        {"the time zone", "set timezone = 'Asia/Tokyo'", "show timezone"},
        {"the isolation level",
         "set session characteristics as transaction isolation level serializable",
         "show transaction_isolation"},
        {"a role", "set role pg_read_all_data", "select current_user"},
        {"a prepared statement", "prepare left_plan as select 1",
         "select count(*) from pg_prepared_statements"},
        {"an advisory lock", "select pg_advisory_lock(4242)",
         "select count(*) from pg_locks where locktype = 'advisory' and pid = pg_backend_pid()"},
        {"a held cursor", "declare left_cursor cursor with hold for select 1",
         "select count(*) from pg_cursors"},
        {"a channel listened to", "listen left_channel",
         "select count(*) from pg_listening_channels()"},
        {"an open transaction", "begin; create table in_open_transaction (a int)",
         "select now() = statement_timestamp()"},
        {"a failed transaction", "begin; select 1/0", "select now() = statement_timestamp()"},
    };
    for (const Case& c : cases) {
        const std::string expected = db_.Query(c.check)->Value(0).ToString();
        int32_t pid = 0;
        {
            // The inner scope ends the connection before b is opened; while a still held its
            // session, b could not be given it.
            auto a = db_.Connect();
            pid = Pid(a);
            try {
                a->ExecuteNative(c.leave);
            } catch (const Error&) {
                // The failed transaction is meant to fail.
            }
        }
        auto b = db_.Connect();
        // Fatal, because a new session would pass the check below without showing anything about
        // the reset.
        ASSERT_EQ(Pid(b), pid) << c.what << ": the pool hands the same session back";
        EXPECT_EQ(b->ExecuteNative(c.check)->Value(0).ToString(), expected) << c.what;
    }
    // Asked from another session, which would see the table only if its creation had been
    // committed.
    EXPECT_EQ(db_.Query("select count(*) from pg_class where relname = 'in_open_transaction'")
                  ->Value(0)
                  .ToLong(),
              0)
        << "the transaction left open was rolled back, not committed";
    // The try form answers at once instead of waiting, and gives true only if no other session
    // holds the lock.
    EXPECT_EQ(db_.Query("select pg_try_advisory_lock(4242)")->Value(0), Variant(true))
        << "the advisory lock was let go";
}

// Values that travel as text depend on these settings. Under 'SQL, DMY' the date 2024-03-05 is
// written 05/03/2024, which read month first would be 3 May.
TEST_F(SessionPoolDb, AReusedSessionReadsValuesAsANewOneDoes) {
    int32_t pid = 0;
    {
        auto a = db_.Connect();
        pid = Pid(a);
        a->ExecuteNative("set datestyle = 'SQL, DMY'; set extra_float_digits = -3");
    }
    auto b = db_.Connect();
    // The comparisons below mean something only on the session whose settings were changed.
    ASSERT_EQ(Pid(b), pid);
    auto rs = b->ExecuteNative(
        "select date '2024-03-05' as d, timestamp '2024-03-05 13:30:15' as ts, "
        "0.1::float8 as f, 1.0/3 as n");
    EXPECT_EQ(rs->Value("d"), Variant(Date::FromYmd(2024, 3, 5)));
    EXPECT_EQ(rs->Value("ts"), Variant(Date::FromParts({2024, 3, 5, 13, 30, 15})));
    EXPECT_EQ(rs->Value("f"), Variant(0.1)) << "a double comes back to the last bit";
    EXPECT_EQ(b->Execute("select isnull(null, 2) as a")->Value("a").ToLong(), 2)
        << "the compatibility schema is on the search path again";
}

TEST_F(SessionPoolDb, ACommandTimeOutHoldsOnAReusedSession) {
    int32_t pid = 0;
    {
        auto a = db_.Connect();
        // Set before Pid, so that a statement runs under the one-second limit and the limit really
        // reaches the session before it goes back.
        a->CommandTimeout = 1;
        pid = Pid(a);
    }
    // The driver remembers the time-out it last gave the server and sends it only when it
    // changes; the reset must leave the two agreeing.
    auto b = db_.Connect();
    // The same length as before, so the driver sees no change to send. Had the reset cleared the
    // limit on the server alone, the three-second sleep below would finish without an error.
    b->CommandTimeout = 1;
    ASSERT_EQ(Pid(b), pid);
    EXPECT_EQ(testing::ErrorNumberOf([&] { b->ExecuteNative("select pg_sleep(3)"); }), kErrTimeout)
        << "the time-out of the same length holds on the session handed back";
    // Zero means no limit. The 1.2 seconds are just longer than the earlier limit of one, so a
    // limit left in force would fail the statement.
    b->CommandTimeout = 0;
    EXPECT_EQ(b->ExecuteNative("select pg_sleep(1.2), 1 as a")->Value("a").ToLong(), 1);
}

TEST_F(SessionPoolDb, ASessionEndedWhileIdleIsNeverHandedOut) {
    int32_t pid = 0;
    {
        auto a = db_.Connect();
        pid = Pid(a);
    }
    // The harness's connection is in use and not counted, so the one idle session is the one whose
    // id was noted.
    ASSERT_EQ(SessionPool::Get().IdleCount(), 1u);
    db_.Query("select pg_terminate_backend(" + std::to_string(pid) + ")");
    // pg_terminate_backend only signals the process and can return before it has ended; connecting
    // at once might still find the session alive.
    AwaitGone(pid);
    auto b = db_.Connect();
    EXPECT_NE(Pid(b), pid) << "a new session, not the dead one";
    EXPECT_EQ(b->ExecuteNative("select 7 as a")->Value("a").ToLong(), 7);
    // b is still open and so not idle; zero means the dead session is no longer kept either.
    EXPECT_EQ(SessionPool::Get().IdleCount(), 0u) << "the dead session was closed";
}

TEST_F(SessionPoolDb, ASessionEndedInUseIsClosedNotPooled) {
    auto a = db_.Connect();
    const int32_t pid = Pid(a);
    db_.Query("select pg_terminate_backend(" + std::to_string(pid) + ")");
    AwaitGone(pid);
    // The error number is left open; what matters is that the statement fails, so the connection
    // is closed with a session known to be broken.
    EXPECT_NE(testing::ErrorNumberOf([&] { a->ExecuteNative("select 1"); }), 0);
    // Closed by hand because a stays in scope, and the idle count is only meaningful once its
    // session has been given up.
    a->Close();
    EXPECT_EQ(SessionPool::Get().IdleCount(), 0u);
    EXPECT_EQ(db_.Connect()->ExecuteNative("select 1 as a")->Value("a").ToLong(), 1);
}

TEST_F(SessionPoolDb, TheSettingsBoundWhatIsKept) {
    auto& pool = SessionPool::Get();
    // Three connections are open together and close at the end of the block below, so three
    // sessions come back to a pool with room for two.
    pool.Configure({2, std::chrono::seconds(60)});
    { auto a = db_.Connect(), b = db_.Connect(), c = db_.Connect(); }
    EXPECT_EQ(pool.IdleCount(), 2u) << "no more idle sessions than the size";

    pool.Configure({0, std::chrono::seconds(60)});
    EXPECT_EQ(pool.IdleCount(), 0u) << "size 0 turns the pool off and closes what it kept";
    int32_t first = 0;
    {
        auto a = db_.Connect();
        first = Pid(a);
    }
    EXPECT_NE(Pid(db_.Connect()), first) << "with the pool off each connection is a new session";

    // One second is short enough for AwaitGone, whose pauses add up to about two seconds, to see
    // the session end.
    pool.Configure({4, std::chrono::seconds(1)});
    int32_t idle = 0;
    {
        auto a = db_.Connect();
        idle = Pid(a);
    }
    EXPECT_EQ(pool.IdleCount(), 1u);
    AwaitGone(idle);  // the idle time-out closes it, with no other call to the pool
    EXPECT_EQ(pool.IdleCount(), 0u);
}

// Needs no server, only the process environment.
TEST(SessionPoolSettings, ComeFromTheEnvironment) {
    struct Case {
        const char* size;
        const char* idle;
        size_t expected_size;
        long expected_idle;
    };
    // Expected values come from a default-constructed PoolSettings, so changing a default does not
    // break the cases that fall back to it.
    const odbc::PoolSettings defaults;
    // What the cases fix: 0 is a valid size and not a missing one; a word, a negative time or an
    // empty text falls back to the default; a size over the limit is cut, 99999 to 1000, rather
    // than refused.
    const Case cases[] = {
        {nullptr, nullptr, defaults.size, static_cast<long>(defaults.idle_timeout.count())},
        {"0", "5", 0, 5},
        {"3", "120", 3, 120},
        {"many", "-1", defaults.size, static_cast<long>(defaults.idle_timeout.count())},
        {"99999", "", 1000, static_cast<long>(defaults.idle_timeout.count())},
    };
    for (const Case& c : cases) {
        // A null pointer removes the variable, which differs from setting it to an empty text. The
        // 1 lets setenv replace the value left by the previous case.
        auto put = [](const char* name, const char* value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        put("ARP_SESSION_POOL_SIZE", c.size);
        put("ARP_SESSION_POOL_IDLE_SECONDS", c.idle);
        odbc::PoolSettings s = odbc::PoolSettings::FromEnvironment();
        EXPECT_EQ(s.size, c.expected_size) << (c.size ? c.size : "unset");
        EXPECT_EQ(s.idle_timeout.count(), c.expected_idle) << (c.idle ? c.idle : "unset");
    }
    // Leaves neither variable set for later tests in the same process, which would otherwise read
    // the last case's 99999.
    unsetenv("ARP_SESSION_POOL_SIZE");
    unsetenv("ARP_SESSION_POOL_IDLE_SECONDS");
}

// Eight threads make 25 connections each, 200 in all, with up to eight open at once against room
// for four idle ones. Sessions are thus both reused and closed while other threads are connecting.
TEST_F(SessionPoolDb, ThreadsOnConnectionsOfTheirOwnNeverShareWhatTheyMade) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference, which holds because the threads are joined before those locals go
        // away.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                try {
                    auto cn = db_.Connect();
                    // to_regclass gives NULL for a name it cannot find, so false here means that
                    // an earlier request's table is still in the session.
                    if (!cn->ExecuteNative("select to_regclass('pg_temp.mine') is null")
                             ->Value(0)
                             .ToBool()) {
                        ++failures;
                    }
                    cn->ExecuteNative("create temp table mine (t int); insert into mine values (" +
                                      std::to_string(t) + ")");
                    // Reading back the thread's own number shows that no other thread's table is
                    // behind the same name.
                    if (cn->ExecuteNative("select t from mine")->Value(0).ToLong() != t) ++failures;
                } catch (const Error&) {
                    // An exception leaving a thread's function would end the whole process, so it
                    // is counted as a failure instead.
                    ++failures;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0) << "each request found a session as new and kept its own table";
    // Read after the joins, when the threads' connections have all been closed and the count can
    // no longer move because of them.
    EXPECT_LE(SessionPool::Get().IdleCount(), 4u);
}

}  // namespace
}  // namespace arp
