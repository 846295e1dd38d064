// Connections, batches, commands and recordsets against the real database of the test run.
#include "platform/ado/connection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "platform/ado/command.h"
#include "platform/odbc/odbc.h"
#include "platform/odbc/session_pool.h"
#include "support/error_number.h"
#include "support/pool_settings.h"
#include "support/test_db.h"

namespace arp::ado {
namespace {

// The fixture adds nothing to testing::DbTest, which supplies db_; it gives the tests their suite
// name.
class AdoDb : public testing::DbTest {};

// Runs the callable and hands back the error it raised, so that a test can look at its number,
// source and text.
const auto Raised = testing::RaisedError;

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// One row of values and one row of NULLs go through the same table of expectations, so each column
// is checked for its type code, its exact value and its NULL.
TEST_F(AdoDb, ValuesComeBackTypedAndExact) {
    db_.Exec(
        "create table vals (i int, n numeric(28,4), v varchar(30), t text, c citext, b boolean,"
        " d date, ts timestamp, f float8, s smallint, g bigint, ch char(3));"
        "insert into vals values (7, 123456789012345678901234.5678, '客户甲''s', 'plain', 'Ab', "
        "true,"
        " '2024-01-05', '2024-01-05 13:30:15', 0.5, 2, 3000000000, 'ab');"
        "insert into vals values (null, null, null, null, null, null, null, null, null, null, "
        "null, null)");
    auto cn = db_.Connect();
    auto rs = cn->Execute("select * from vals");
    ASSERT_EQ(rs->RecordCount(), 2);
    struct Expect {
        const char* field;
        int32_t type;
        Variant value;
    };
    // The less obvious mappings: citext arrives as ordinary variable text, a bigint as a Decimal
    // because 3000000000 is beyond a 32-bit integer, and char(3) keeps its padding, so 'ab' reads
    // as "ab ".
    const Expect expected[] = {
        {"i", adInteger, Variant(7)},
        {"n", adNumeric, Variant(*Decimal::Parse("123456789012345678901234.5678"))},
        {"v", adVarWChar, Variant("客户甲's")},
        {"t", adVarWChar, Variant("plain")},
        {"c", adVarWChar, Variant("Ab")},
        {"b", adBoolean, Variant(true)},
        {"d", adDate, Variant(Date::FromYmd(2024, 1, 5))},
        {"ts", adDate, Variant(Date::FromParts({2024, 1, 5, 13, 30, 15}))},
        {"f", adDouble, Variant(0.5)},
        {"s", adSmallInt, Variant(int16_t{2})},
        {"g", adBigInt, Variant(*Decimal::Parse("3000000000"))},
        {"ch", adWChar, Variant("ab ")},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(rs->Field(rs->FieldIndex(e.field)).type, e.type) << "type code of " << e.field;
        EXPECT_EQ(rs->Value(e.field), e.value)
            << "value of " << e.field << ": " << rs->Value(e.field).ToString();
    }
    // 24 digits before the point and 4 after it fill numeric(28,4). A double holds about 16
    // digits, so any detour through one would show here.
    EXPECT_EQ(rs->Value("n").GetDecimal().ToString(), "123456789012345678901234.5678")
        << "28 digits come back digit for digit";
    rs->MoveNext();
    // The type code must not depend on the value: a NULL field still reports the type of its
    // column.
    for (const Expect& e : expected) {
        EXPECT_TRUE(rs->Value(e.field).IsNull()) << "NULL of " << e.field << " reads as Null";
        EXPECT_EQ(rs->Field(rs->FieldIndex(e.field)).type, e.type);
    }
}

// The text is written as a literal inside a statement and then searched for as a bound parameter,
// so both ways to the server must encode it alike for the row to be found.
TEST_F(AdoDb, ChineseTextRoundTripsThroughStatementsAndParameters) {
    db_.Exec("create table names (k varchar(30), v varchar(300))");
    auto cn = db_.Connect();
    const std::string text = "应收账款（期末）😀 — ünïcode";
    cn->Execute("insert into names values ('a', '" + text + "')");
    auto cmd = NewCommand();
    cmd->ActiveConnection = cn;
    cmd->CommandText = "select v, len(v) as n from names where k = ? and v = ?";
    cmd->AppendParameter(cmd->CreateParameter("", adVarChar, adParamInput, 30, "a"));
    cmd->AppendParameter(cmd->CreateParameter("", adVarChar, adParamInput, 30, text));
    auto rs = cmd->Execute();
    ASSERT_EQ(rs->RecordCount(), 1) << "a parameter with Chinese text finds its row";
    EXPECT_EQ(rs->Value("v").ToString(), text);
    // Counted by hand: 8 Chinese characters and brackets, 1 emoji, 3 for the dash and its two
    // spaces, and 7 letters make 19. UTF-16 units would give 20, since the emoji takes two.
    EXPECT_EQ(rs->Value("n").ToLong(), 19) << "the server stored characters, not bytes";
    EXPECT_EQ(rs->FieldIndex("V"), 0) << "field names match without regard to case";
}

TEST_F(AdoDb, BackslashesInLiteralsStayWhateverTheServersDefault) {
    // T-SQL literals know no escapes; a server whose default reads backslashes as escapes
    // must not change the text of a statement.
    db_.Exec("alter database " + db_.Name() + " set standard_conforming_strings = off");
    // A database setting reaches only sessions that start after it was changed, so the connection
    // has to be opened after the alter statement.
    auto cn = db_.Connect();
    // After the C++ escapes the server is sent 'C:\temp\' and 'a\''b'. The second literal holds a,
    // a backslash, a quote and b, hence the length of 4. Read with escapes, the backslash would
    // swallow the quote after it and the literal would end elsewhere.
    auto rs = cn->Execute("select 'C:\\temp\\' + 'n' as v, len('a\\''b') as n");
    EXPECT_EQ(rs->Value("v").ToString(), "C:\\temp\\n") << "backslashes reach the row as written";
    EXPECT_EQ(rs->Value("n").ToLong(), 4) << "a backslash before a doubled quote is a character";
}

TEST_F(AdoDb, CommandParametersAreBoundNotSpliced) {
    db_.Exec(
        "insert into t_rp_systemprofile values ('arp', 'FARCurYear', '2024'), ('ARP', 'O''Brien', "
        "'q'),"
        " ('ARP', 'FNull', null)");
    auto cn = db_.Connect();
    // Runs the lookup with both values bound. The statement upper-cases the stored category, so
    // the row entered as 'arp' is found by "ARP".
    auto lookup = [&](Variant category, Variant key) {
        auto cmd = NewCommand();
        cmd->ActiveConnection = cn;
        cmd->CommandType = adCmdText;
        cmd->CommandText =
            "Select FValue From t_RP_SystemProfile Where UPPER(FCategory) = ? And FKey = ?";
        cmd->AppendParameter(cmd->CreateParameter("", adVarChar, adParamInput, 30, category));
        cmd->AppendParameter(cmd->CreateParameter("", adVarChar, adParamInput, 30, key));
        return cmd->Execute();
    };
    auto rs = lookup("ARP", "FARCurYear");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("FValue"), Variant("2024"));
    EXPECT_EQ(lookup("ARP", "O'Brien")->Value(0), Variant("q")) << "a quote in a value is data";
    EXPECT_EQ(lookup("ARP", "x' or '1'='1")->RecordCount(), 0) << "a value cannot change the SQL";
    EXPECT_TRUE(lookup("ARP", "FNull")->Value(0).IsNull()) << "a stored NULL reads as Null";
    // In SQL a comparison with NULL is not true, even for a stored NULL, so a Null parameter
    // matches no row.
    EXPECT_EQ(lookup(Variant::Null(), "FARCurYear")->RecordCount(), 0)
        << "a Null parameter is NULL";
    EXPECT_EQ(lookup("ARP", std::string(40, 'k'))->RecordCount(), 0)
        << "a value longer than the size is sent whole, not cut";

    auto cmd = NewCommand();
    // A command without an ActiveConnection fails when it is executed, whereas a bad type or
    // direction below is already refused by CreateParameter.
    EXPECT_EQ(Raised([&] { cmd->Execute(); }).Number(), kErrAdoConnectionUnusable);
    EXPECT_EQ(Raised([&] { cmd->CreateParameter("p", adDouble, adParamInput, 0); }).Number(),
              kErrAdoArguments);
    EXPECT_EQ(Raised([&] { cmd->CreateParameter("p", adVarChar, 2, 30); }).Number(),
              kErrAdoArguments);
}

// The statements without columns (create, insert, update) are passed over, and the first select
// gives the recordset: 1 and 2 times 10 are 10 and 20. The later select must not replace it.
TEST_F(AdoDb, ABatchGivesItsFirstResultWithColumns) {
    auto cn = db_.Connect();
    auto rs = cn->ExecuteNative(
        "create temp table b1 (a int); insert into b1 values (1), (2);"
        " update b1 set a = a * 10; select a from b1 order by a; select 'second' as s");
    ASSERT_EQ(rs->State(), adStateOpen);
    EXPECT_EQ(rs->Field(0).name, "a") << "the first result with columns is returned";
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Value(0).ToLong(), 10);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(0).ToLong(), 20);

    auto none = cn->ExecuteNative("insert into b1 values (3); delete from b1 where a = 3");
    EXPECT_EQ(none->State(), adStateClosed) << "a batch without rows gives a closed recordset";

    // Isolation statements go through Execute, so these also check that the translator accepts
    // them, whatever the case of their keywords.
    for (const char* isolation : {"SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
                                  "SET TRANSACTION ISOLATION LEVEL READ UnCOMMITTED"}) {
        EXPECT_EQ(cn->Execute(isolation)->State(), adStateClosed) << isolation;
    }

    // The first select succeeds and the second statement fails. The call has to read the batch to
    // its end to notice this, and raises instead of returning the early result.
    Error e = Raised([&] { cn->ExecuteNative("select 1 as a; select * from no_such_table"); });
    EXPECT_EQ(e.Number(), kErrAdoProvider)
        << "a failing statement after the first result is not lost";
    EXPECT_TRUE(Contains(e.Description(), "no_such_table")) << e.Description();
    EXPECT_TRUE(Contains(e.Description(), "42P01")) << "the SQLSTATE is named: " << e.Description();
    ASSERT_FALSE(cn->Errors().empty());
    EXPECT_EQ(cn->Errors().front().SQLState, "42P01");
    EXPECT_EQ(cn->Errors().front().Number, kErrAdoProvider);

    // The temp table still holds two rows: the row with 3 was inserted and deleted again, and the
    // failed batch did not cost the connection its session.
    EXPECT_EQ(cn->ExecuteNative("select count(*) as n from b1")->Value(0).ToLong(), 2)
        << "the connection stays usable after a failed batch";
    EXPECT_TRUE(cn->Errors().empty()) << "Errors is cleared by the next statement";
}

// Checks the scope of a temp table from both sides: a second connection cannot see it and may use
// its name, and it is gone once its own connection closes.
TEST_F(AdoDb, TempTablesBelongToTheirConnection) {
    auto a = db_.Connect();
    auto b = db_.Connect();
    a->ExecuteNative("create temp table amtcheck (fid int); insert into amtcheck values (1)");
    EXPECT_EQ(a->ExecuteNative("select count(*) from amtcheck")->Value(0).ToLong(), 1);
    Error e = Raised([&] { b->ExecuteNative("select * from amtcheck"); });
    EXPECT_EQ(e.Number(), kErrAdoProvider) << "another connection does not see it";
    EXPECT_TRUE(Contains(e.Description(), "42P01")) << e.Description();
    b->ExecuteNative("create temp table amtcheck (other text)");  // its own, of the same name
    EXPECT_EQ(b->ExecuteNative("select count(*) from amtcheck")->Value(0).ToLong(), 0);

    auto rs = a->ExecuteNative("select fid from amtcheck");
    // The recordset has to be detached before the connection is closed; the later read of fid then
    // relies on the rows it holds itself.
    rs->Disconnect();
    a->Close();
    EXPECT_EQ(a->State(), adStateClosed);
    EXPECT_EQ(rs->Value("fid").ToLong(), 1) << "a disconnected recordset outlives its connection";
    // Holds even if this connection is given a session that was used before, because closing must
    // leave no temp table behind.
    auto c = db_.Connect();
    EXPECT_EQ(Raised([&] { c->ExecuteNative("select * from amtcheck"); }).Number(), kErrAdoProvider)
        << "the temp table went with its connection";
}

// Counts the sessions on the server itself, first with the pool on, where a released session stays
// open and idle, then with the pool off, where it ends.
TEST_F(AdoDb, AConnectionClosesWithItsLastReference) {
    auto watcher = db_.Connect();
    // Only client sessions of this database are counted, which leaves out the server's own
    // background processes. The watcher is one of them, so the checks compare with a starting
    // count and not with zero.
    auto backends = [&] {
        return watcher
            ->ExecuteNative(
                "select count(*) from pg_stat_activity where datname = current_database()"
                " and backend_type = 'client backend'")
            ->Value(0)
            .ToLong();
    };
    // The server lists a session a moment longer than its client keeps it.
    auto settled_at = [&](int32_t expected) {
        int32_t now = backends();
        // Polls up to 100 times at 20 ms, about two seconds. If the count does not settle, the
        // last one is returned and the caller's check reports it.
        for (int i = 0; i < 100 && now != expected; ++i) {
            usleep(20000);
            now = backends();
        }
        return now;
    };
    auto& pool = odbc::SessionPool::Get();
    testing::ScopedPoolSettings pooled(8);
    // Taken after the watcher is open and the pool is set, so that the one extra session below
    // belongs to cn alone.
    const int32_t before = backends();
    {
        auto cn = db_.Connect();
        EXPECT_EQ(backends(), before + 1);
        cn->ExecuteNative("create temp table kept_by_nobody (a int)");
    }
    // No Close is called in the block above; leaving the scope drops the last reference, and that
    // alone hands the session back. The server still lists it, so the count stays one higher.
    EXPECT_EQ(pool.IdleCount(), 1u) << "released, the session went back to the pool";
    EXPECT_EQ(backends(), before + 1);
    EXPECT_EQ(db_.Connect()
                  ->ExecuteNative("select count(*) from pg_tables where tablename = "
                                  "'kept_by_nobody'")
                  ->Value(0)
                  .ToLong(),
              0)
        << "and what the connection made went with it";

    // With the pool off, as with a pool that lets a session go, the session ends.
    pool.Configure({0, std::chrono::seconds(60)});
    EXPECT_EQ(settled_at(before), before) << "turning the pool off closes its idle sessions";
    {
        auto cn = db_.Connect();
        EXPECT_EQ(backends(), before + 1);
    }
    EXPECT_EQ(settled_at(before), before) << "releasing the last reference closes the session";
}

// Follows a settlement's use of a recordset: load the rows, detach them, filter them by values of
// a row, then write through a clone and see the change in the original.
TEST_F(AdoDb, RecordsetOpenOnAConnectionFiltersAndClones) {
    db_.Exec(
        "create table bills (fid int, fname varchar(50), fdate date, famount numeric(28,4),"
        " fremark int);"
        "insert into bills values (1, 'A''B', '2024-01-05', 100, 0), (2, 'C', '2024-01-06', -40, "
        "0),"
        " (3, 'A''B', '2024-01-05', 60, 0), (4, 'c', '2024-02-01', -60, 0)");
    auto cn = db_.Connect();
    cn->CursorLocation = adUseClient;
    auto rs = NewRecordset();
    rs->CursorLocation = adUseClient;
    rs->Open("select fid, fname, fdate, famount, fremark from bills order by fid", cn, adOpenStatic,
             adLockReadOnly);
    EXPECT_EQ(rs->State(), adStateOpen);
    EXPECT_EQ(rs->LockType, adLockReadOnly);
    EXPECT_EQ(rs->ActiveConnection(), cn);
    rs->Disconnect();
    cn->Close();

    auto ids = [](Recordset& r) {
        std::vector<int32_t> out;
        // BOF and EOF together mean that no row passes the filter, so this returns before moving
        // to a first row that does not exist.
        if (r.BOF() && r.EOF_()) return out;
        for (r.MoveFirst(); !r.EOF_(); r.MoveNext()) out.push_back(r.Value("FID").ToLong());
        return out;
    };
    // The filters a settlement builds from a row's values, by the columns' type codes.
    rs->SetFilter("FName = 'A''B' and FDate = '2024-01-05'");
    EXPECT_EQ(ids(*rs), (std::vector<int32_t>{1, 3}));
    // ids() leaves the cursor past the last row, so it has to go back to a row before FDate can be
    // read.
    rs->MoveFirst();
    rs->SetFilter("fdate = '" + rs->Value("FDate").GetDate().ToIsoDate() + "'");
    EXPECT_EQ(ids(*rs), (std::vector<int32_t>{1, 3})) << "a date column compares by its day";
    rs->SetFilter("FName = 'c'");
    // Text compares without regard to case: 'c' finds row 2 with 'C' and row 4 with 'c'.
    EXPECT_EQ(ids(*rs), (std::vector<int32_t>{2, 4}));
    rs->SetFilter("FAmount = -40");
    EXPECT_EQ(ids(*rs), (std::vector<int32_t>{2})) << "a numeric column compares with a number";

    rs->SetFilter("FAmount > 0 and  FRemark = 0");
    // The clone shares the rows but has its own filter and position: the original shows rows 1 and
    // 3 with positive amounts, the clone rows 2 and 4 with negative ones.
    auto neg = rs->Clone(adLockUnspecified);
    neg->SetFilter("FAmount < 0 and  FRemark = 0");
    neg->SetValue("FRemark", 1);  // row 2 finished
    // Setting FRemark to 1 has already put row 2 outside the clone's filter. It must remain the
    // current row until the cursor moves, or this amount would land on row 4.
    neg->Update("FAmount", 0.0);
    rs->SetFilter("");
    // Clearing the filter puts the cursor on row 1, so one step leads to row 2, which the clone
    // wrote.
    rs->MoveNext();
    EXPECT_EQ(rs->Value("FRemark").ToLong(), 1) << "the write is seen through the original";
    EXPECT_EQ(rs->Value("FAmount").ToDouble(), 0.0);
    neg->MoveFirst();
    EXPECT_EQ(neg->Value("FID").ToLong(), 4) << "the finished row dropped out of the clone";

    auto empty = NewRecordset();
    auto cn2 = db_.Connect();
    // The T-SQL temp table has to be translated before PostgreSQL can run it; a statement that
    // creates a table has no columns to show, so Open succeeds and the recordset stays closed.
    empty->Open("create table #nothing (a int)", cn2);
    EXPECT_EQ(empty->State(), adStateClosed) << "no result with columns leaves it closed";
    EXPECT_EQ(Raised([&] { NewRecordset()->Open("select 1", nullptr); }).Number(),
              kErrAdoConnectionUnusable);
}

// Property names match without regard to case, an unknown name raises an error, and each name the
// class lists must have a value.
TEST_F(AdoDb, CapabilitiesComeFromTheDriver) {
    auto cn = db_.Connect();
    EXPECT_EQ(cn->Dbms(), "PostgreSQL");
    EXPECT_EQ(cn->ServerDialect(), Dialect::kPostgres);
    EXPECT_EQ(cn->Property("DBMS Name"), Variant("PostgreSQL"));
    EXPECT_EQ(cn->Property("dbms version").ToString().substr(0, 2), "15");
    EXPECT_EQ(cn->Property("Multiple Results"), Variant(1));
    for (const auto& name : Connection::PropertyNames()) {
        EXPECT_FALSE(cn->Property(name).IsEmpty()) << name;
    }
    // The property is a bit mask, so one function is tested by its bit and not by comparing the
    // whole number.
    EXPECT_NE(cn->Property("String Functions").ToLong() & SQL_FN_STR_SUBSTRING, 0);
    EXPECT_EQ(Raised([&] { cn->Property("No Such"); }).Number(), kErrAdoNotFound);
    cn->Close();
    // After Close the two calls fail differently: running a statement reports an unusable
    // connection, and closing again reports that it is closed already.
    EXPECT_EQ(Raised([&] { cn->Execute("select 1"); }).Number(), kErrAdoConnectionUnusable);
    EXPECT_EQ(Raised([&] { cn->Close(); }).Number(), kErrAdoClosed);
}

// Execute translates its T-SQL first, while ExecuteNative sends its text as it is. The test needs
// both, one to try the refused statement and one to see that the row is still there.
TEST_F(AdoDb, APostgresConnectionSendsOnlyTranslatedText) {
    auto cn = db_.Connect();
    cn->ExecuteNative("create table kept (a int); insert into kept values (1)");
    // PostgreSQL would run this text as it stands; the translator does not know DELETE.
    Error e = Raised([&] { cn->Execute("delete from kept"); });
    EXPECT_EQ(e.Number(), kErrAdoArguments) << e.Description();
    EXPECT_EQ(e.Source(), "tsql");
    EXPECT_EQ(cn->ExecuteNative("select count(*) as n from kept")->Value("n").ToLong(), 1)
        << "nothing of the text reached the server";
    EXPECT_EQ(cn->Execute("select top 1 a from kept")->Value("a").ToLong(), 1)
        << "the T-SQL that the translator knows runs";
}

// The value a variable had when the process started: the kernel keeps that copy apart from what
// setenv changes later.
std::optional<std::string> StartingValue(const std::string& name) {
    std::ifstream in("/proc/self/environ", std::ios::binary);
    // The entries are "NAME=value" texts ended by a zero byte, not by a line break. The "="
    // belongs to the comparison so that a longer name with the same beginning does not match, and
    // the value starts one character after the name.
    for (std::string entry; std::getline(in, entry, '\0');)
        if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
    return std::nullopt;
}

// A variable that was unset must still be unset and one that was set must keep its text; the
// optional tells unset from empty.
TEST_F(AdoDb, ConnectingChangesNoEnvironmentVariable) {
    auto cn = db_.Connect();
    EXPECT_EQ(cn->Execute("select 1 as a")->Value("a").ToLong(), 1);
    for (const char* name : {"ODBCSYSINI", "ODBCINSTINI", "PGCLIENTENCODING"}) {
        const char* now = std::getenv(name);
        EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, StartingValue(name))
            << name << ": the host's other threads may be reading the environment";
    }
}

TEST_F(AdoDb, ADriverNamedByItsFileGetsTheSameSettings) {
    std::string file;
    // There is no break, so if several of these files exist the last one in the list is used.
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so",
                                  "/usr/lib/aarch64-linux-gnu/odbc/psqlodbcw.so",
                                  "/usr/lib/odbc/psqlodbcw.so", "/usr/lib64/psqlodbcw.so"})
        if (std::filesystem::exists(candidate)) file = candidate;
    if (file.empty()) GTEST_SKIP() << "the PostgreSQL driver's file is not where Debian puts it";
    std::string connect_string = db_.ConnectString();
    const std::string registered = "Driver=PostgreSQL Unicode;";
    // The replacement below cuts as many characters as this prefix has, so the test stops here if
    // the string does not begin with it.
    ASSERT_EQ(connect_string.rfind(registered, 0), 0u) << connect_string;
    connect_string.replace(0, registered.size(), "Driver=" + file + ";");

    auto cn = NewConnection();
    cn->Open(connect_string);
    // The dialect has to be recognised although the connection string no longer holds the driver's
    // registered name.
    EXPECT_EQ(cn->ServerDialect(), Dialect::kPostgres);
    EXPECT_EQ(cn->ExecuteNative("select true as b")->Field(0).type, adBoolean)
        << "booleans come as a bit type, as with the registered name";
    EXPECT_EQ(cn->Execute("select isnull(null, 2) as a")->Value("a").ToLong(), 2);
}

TEST_F(AdoDb, CommandTimeoutEndsALongStatement) {
    auto cn = db_.Connect();
    cn->CommandTimeout = 1;
    Error e = Raised([&] { cn->ExecuteNative("select pg_sleep(5)"); });
    EXPECT_EQ(e.Number(), kErrTimeout)
        << "a statement past its time-out fails: " << e.Description();
    cn->CommandTimeout = 0;
    // The sleep of 1.2 seconds is longer than the limit of 1 second set before, so a limit left
    // over from the first statement would show as a failure.
    EXPECT_EQ(cn->ExecuteNative("select pg_sleep(1.2), 1 as a")->Value("a").ToLong(), 1)
        << "0 means no limit";
}

TEST_F(AdoDb, AStatementPastItsTimeOutIsCancelledOnTheServer) {
    db_.Exec("create table locked (a int); insert into locked values (1)");
    auto holder = db_.Connect();
    // The open transaction holds the strongest table lock, which blocks even a plain select, so
    // the statements below wait until their time-out and not for a chosen sleep.
    holder->ExecuteNative("begin; lock table locked in access exclusive mode");
    auto cn = db_.Connect();
    const std::string pid = cn->ExecuteNative("select pg_backend_pid()")->Value(0).ToString();
    // Adds the sessions still busy or waiting and the locks still requested under this process id.
    // Zero means that the server has dropped the statement, not just that the client stopped
    // waiting. It asks over db_, since cn is the connection under test.
    auto waiting = [&] {
        return db_.Query("select count(*) from pg_stat_activity where pid = " + pid +
                         " and (state <> 'idle' or wait_event_type = 'Lock')")
                   ->Value(0)
                   .ToLong() +
               db_.Query("select count(*) from pg_locks where not granted and pid = " + pid)
                   ->Value(0)
                   .ToLong();
    };
    // Through the connection and through a command, each with its own time-out.
    cn->CommandTimeout = 1;
    EXPECT_EQ(Raised([&] { cn->ExecuteNative("select a from locked"); }).Number(), kErrTimeout);
    EXPECT_EQ(waiting(), 0) << "the server gave up the statement and its lock wait";
    // The connection's limit is lifted here, so the time-out that follows can only come from the
    // command's own setting.
    cn->CommandTimeout = 0;
    auto cmd = NewCommand();
    cmd->ActiveConnection = cn;
    cmd->CommandTimeout = 1;
    cmd->CommandText = "select a from locked where a = ?";
    cmd->AppendParameter(cmd->CreateParameter("", adInteger, adParamInput, 0, 1));
    EXPECT_EQ(Raised([&] { cmd->Execute(); }).Number(), kErrTimeout);
    EXPECT_EQ(waiting(), 0);

    EXPECT_EQ(cn->ExecuteNative("select 5 as a")->Value(0).ToLong(), 5)
        << "the connection stays usable";
    holder->ExecuteNative("commit");
    // The same command runs again with its parameter and its limit of 1 second unchanged; only the
    // lock is gone.
    EXPECT_EQ(cmd->Execute()->Value(0).ToLong(), 1) << "the lock gone, the statement runs";
}

TEST_F(AdoDb, ACancelWithoutATimeOutIsNoTimeOut) {
    // An administrator's cancel ends the statement with the same SQLSTATE as a time-out; without
    // a limit set it is the provider's error, with the server's words.
    auto cn = db_.Connect();
    cn->CommandTimeout = 0;
    const std::string pid = cn->ExecuteNative("select pg_backend_pid()")->Value(0).ToString();
    std::thread canceller([&] {
        // Sends the cancel only once the server shows the session asleep, since an earlier one
        // would find nothing to end. The 500 rounds of 20 ms last about 10 seconds, well within
        // the 20 seconds of the sleep.
        for (int i = 0; i < 500; ++i) {
            if (db_.Query("select pg_cancel_backend(" + pid +
                          ") from pg_stat_activity where pid = " + pid +
                          " and wait_event = 'PgSleep'")
                    ->RecordCount() > 0)
                return;
            usleep(20000);
        }
    });
    Error e = Raised([&] { cn->ExecuteNative("select pg_sleep(20)"); });
    // Joined before the checks, so that the thread is finished with db_ and with the local
    // variables it refers to.
    canceller.join();
    EXPECT_EQ(e.Number(), kErrAdoProvider) << e.Description();
    EXPECT_TRUE(Contains(e.Description(), "57014")) << e.Description();
}

// The time-outs are plain fields that take any number, so the refusal comes when they are used: on
// Open, on either way of running a statement, and on a command.
TEST_F(AdoDb, NegativeTimeOutsAreRefused) {
    auto closed = NewConnection();
    closed->ConnectionTimeout = -1;
    EXPECT_EQ(Raised([&] { closed->Open(db_.ConnectString()); }).Number(), kErrAdoArguments);
    EXPECT_EQ(closed->State(), adStateClosed);

    auto cn = db_.Connect();
    cn->CommandTimeout = -5;
    EXPECT_EQ(Raised([&] { cn->ExecuteNative("select 1 as a"); }).Number(), kErrAdoArguments);
    EXPECT_EQ(Raised([&] { cn->Execute("select 1 as a"); }).Number(), kErrAdoArguments);
    cn->CommandTimeout = 0;
    auto cmd = NewCommand();
    cmd->ActiveConnection = cn;
    cmd->CommandTimeout = -1;
    cmd->CommandText = "select 1 as a";
    EXPECT_EQ(Raised([&] { cmd->Execute(); }).Number(), kErrAdoArguments);
    // A refused time-out is found before it can harm the session, so the connection works again
    // once the value is valid.
    EXPECT_EQ(cn->ExecuteNative("select 2 as a")->Value(0).ToLong(), 2);
}

// Needs no database, hence TEST and not the fixture. The password is given in three ways, as a
// plain PWD entry, in braces as Password, and as an argument of Open, and must not appear in the
// error text in any of them.
TEST(AdoConnect, FailuresAreNumberedAndKeepThePasswordSecret) {
    const std::string secret = "S3cr3t-Pw";
    char dir[] = "/tmp/arp-nosrv.XXXXXX";
    // A server name that is a directory means a local socket in it. The directory is new and
    // empty, so the connection fails at once and without using the network.
    ASSERT_NE(mkdtemp(dir), nullptr);
    struct Case {
        std::string connect_string;
        std::string expect_in_description;
    };
    const Case cases[] = {
        {"Driver=PostgreSQL Unicode;Servername=" + std::string(dir) +
             ";Port=5432;Database=x;Username=u;PWD=" + secret + ";",
         "08001"},  // no server running there
        {"Driver=No Such Driver;Servername=x;PWD=" + secret + ";", "No Such Driver"},
        {"Driver={PostgreSQL Unicode};Servername=" + std::string(dir) +
             ";Port=5432;Database=x;Username=u;Password={" + secret + "};",
         "08001"},
    };
    for (const Case& c : cases) {
        auto cn = NewConnection();
        Error e = Raised([&] { cn->Open(c.connect_string); });
        EXPECT_EQ(e.Number(), kErrConnectFailed) << c.connect_string;
        EXPECT_TRUE(Contains(e.Description(), c.expect_in_description)) << e.Description();
        EXPECT_FALSE(Contains(e.Description(), secret))
            << "the password leaked: " << e.Description();
        EXPECT_EQ(cn->State(), adStateClosed);
        // The failure is also kept in the connection's Errors list, a second place where the
        // password could show up, so it is searched as well.
        ASSERT_FALSE(cn->Errors().empty());
        EXPECT_FALSE(Contains(cn->Errors().front().Description, secret));
    }
    auto cn = NewConnection();
    Error e = Raised([&] {
        cn->Open("Driver=PostgreSQL Unicode;Servername=" + std::string(dir) + ";Port=5432;", "user",
                 secret);
    });
    EXPECT_EQ(e.Number(), kErrConnectFailed);
    EXPECT_FALSE(Contains(e.Description(), secret)) << e.Description();
    rmdir(dir);
}

TEST_F(AdoDb, RejectedStatementsNameTheServersMessage) {
    auto cn = db_.Connect();
    struct Case {
        const char* sql;
        const char* sqlstate;
    };
    const Case cases[] = {
        {"selec 1", "42601"},
        {"select * from no_such_table", "42P01"},
        {"select 1/0", "22012"},
        {"select 'abc'::int", "22P02"},
    };
    for (const Case& c : cases) {
        // Catches the error by its own type, odbc::DbError, because the test also reads SqlState()
        // from it.
        try {
            cn->ExecuteNative(c.sql);
            ADD_FAILURE() << c.sql << " was accepted";
        } catch (const odbc::DbError& e) {
            EXPECT_EQ(e.Number(), kErrAdoProvider) << c.sql;
            EXPECT_TRUE(Contains(e.Description(), c.sqlstate)) << c.sql << ": " << e.Description();
            EXPECT_EQ(e.SqlState(), c.sqlstate);
            // The first and the last place of the word are the same only if it is not repeated,
            // which would happen if one diagnostic were wrapped in another.
            EXPECT_EQ(e.Description().find("SQLSTATE"), e.Description().rfind("SQLSTATE"))
                << "one diagnostic, named once: " << e.Description();
        }
    }
}

}  // namespace
}  // namespace arp::ado
