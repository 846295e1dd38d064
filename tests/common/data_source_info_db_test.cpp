// The data source's capability cache against the real server: what it reads and from where, that
// it is read once per stated product and version for the process (across objects and threads),
// that a failed load is never taken for a complete one, the type names of t_DataTypeInfo, and the
// text of a connection's ADO errors.
//
// The cache outlives a test, so each test states a product version of its own (its database's
// name) and starts with empty groups.
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <tuple>
#include <vector>

#include "common/c_data_source.h"
#include "common/globals.h"
#include "platform/ado/connection.h"
#include "platform/automation/error.h"
#include "platform/automation/factory.h"
#include "platform/automation/shared_property.h"
#include "platform/components/check_ado_error.h"
#include "platform/odbc/odbc.h"
#include "support/error_number.h"
#include "support/test_db.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;
// Hands back the whole Error where ErrorNumberOf gives only its number, for tests that also check
// the description or source.
const auto Raised = testing::RaisedError;

// Builds a data source from exactly the properties given, so a test can leave some out. Nothing
// connects here, which lets the IsOracle test run without a database.
CDataSourcePtr DataSource(const std::string& props) {
    auto ds = std::make_shared<CDataSource>();
    ds->ParseObject = std::make_shared<CParse>();
    ds->ParseObject->ParseString(props);
    return ds;
}

// Ds and Group must agree on the cache key: Ds states the product name and version, and Group puts
// the same two together to look inside the cache.
class DataSourceInfoDb : public testing::DbTest {
  protected:
    // A data source of this test's database, naming the product as given (the version defaults
    // to one of this test's own).
    CDataSourcePtr Ds(const std::string& name = "PostgreSQL", std::string version = {}) {
        if (version.empty()) version = db_.Name();
        return DataSource(
            db_.PropsString("AR", "chs", "DBMS Name=" + name + ";DBMS Version=" + version));
    }
    // The key is product, version and kind run together: for a database named db1,
    // Group("DataSource") opens "PostgreSQLdb1DataSource". It therefore reaches only what a
    // default Ds() fills, not the groups of another stated name or version.
    SharedPropertyGroupPtr Group(const std::string& kind) {
        return CreateObjectAs<SharedPropertyGroupManager>(kSharedPropertyGroupManagerProgId)
            ->Group("PostgreSQL" + db_.Name() + kind);
    }
    // Needs LogReads first, since that creates load_log and the view that writes to it.
    int64_t Loads(const std::string& table) {
        return db_.Query("select count(*) from load_log where tbl = '" + table + "'")
            ->Value(0)
            .ToLong();
    }
    // Replaces the table by a view that logs each read in load_log and takes its time, so that
    // readers which arrive together would all load unless they wait for one another.
    void LogReads(const std::string& table) {
        // The order matters: the rename frees the table's name for the view and gives the function
        // its row type. For t_supportedproc this leaves t_supportedproc_rows,
        // t_supportedproc_read() and a view t_supportedproc, so readers notice no change. "if not
        // exists" allows a call for a second table.
        db_.Exec(
            "create table if not exists load_log (tbl text not null);"
            "alter table " +
            table + " rename to " + table +
            "_rows;"
            "create function " +
            table + "_read() returns setof " + table +
            "_rows language plpgsql as $$ begin insert into load_log values ('" + table +
            "'); perform pg_sleep(0.3); return query select * from " + table +
            "_rows; end $$;"
            "create view " +
            table + " as select * from " + table + "_read();");
    }
};

// --- capabilities -------------------------------------------------------------------------------

TEST_F(DataSourceInfoDb, CapabilitiesAreThoseTheConnectionReports) {
    // A connection of the test's own supplies the expected values, so most checks compare with
    // what the driver reports instead of fixed numbers.
    auto cn = db_.Connect();
    auto ds = Ds();
    EXPECT_EQ(ds->DBMSName(), "PostgreSQL");
    EXPECT_EQ(ds->DBMSVersion(), cn->Property("DBMS Version").ToString())
        << "the server's version, not the one the caller states";
    EXPECT_EQ(ds->DBMSVersion().substr(0, 3), "15.");
    EXPECT_TRUE(ds->MultipleResults());
    // The driver reports "Y" for the escape clause and "N" for the integrity facility.
    EXPECT_TRUE(ds->LikeEscapeClause());
    EXPECT_FALSE(ds->IEF());
    EXPECT_EQ(ds->NumericFunctions(), cn->Property("Numeric Functions").ToLong());
    EXPECT_EQ(ds->StringFunctions(), cn->Property("String Functions").ToLong());
    EXPECT_EQ(ds->SystemFunctions(), cn->Property("System Functions").ToLong());
    EXPECT_EQ(ds->DateTimeFunctions(), cn->Property("Time/Date Functions").ToLong());
    // The comparisons above would also pass if both sides were 0; testing one known bit in each
    // mask rules that out.
    EXPECT_NE(ds->StringFunctions() & SQL_FN_STR_SUBSTRING, 0);
    EXPECT_NE(ds->DateTimeFunctions() & SQL_FN_TD_NOW, 0);

    auto group = Group("DataSource");
    // Connected marks a group as completely loaded. The failed-load test below shows that other
    // properties can be there without it.
    EXPECT_EQ(group->Property("Connected")->Value(), Variant(true));
    EXPECT_EQ(group->Property("ConnectString")->Value(), Variant(db_.ConnectString()));
}

TEST_F(DataSourceInfoDb, SupportedProceduresAreTheRowsOfTheTable) {
    db_.Exec("insert into t_supportedproc values ('sp_Amounts'), ('sp_ledger'), ('sp_ledger')");
    auto ds = Ds();
    EXPECT_TRUE(ds->ProcSupported("sp_Amounts"));
    EXPECT_TRUE(ds->ProcSupported("SP_LEDGER")) << "names compare without regard to case";
    EXPECT_FALSE(ds->ProcSupported("sp_other"));
    // An empty name is simply not supported; it doesn't raise.
    EXPECT_FALSE(ds->ProcSupported(""));
    EXPECT_EQ(Group("DataSource")->Property("SupportedProc")->Value().As<Dictionary>()->Count(), 2)
        << "a name listed twice is one key";
}

TEST_F(DataSourceInfoDb, CacheIsPerStatedProductAndVersionAcrossObjects) {
    db_.Exec("insert into t_supportedproc values ('sp_first')");
    EXPECT_TRUE(Ds()->ProcSupported("sp_first"));
    // Swapping the rows after the first load makes the answers telling: sp_first can now come only
    // from the cache, sp_second only from a new read.
    db_.Exec("delete from t_supportedproc; insert into t_supportedproc values ('sp_second')");

    auto another_object = Ds();
    EXPECT_TRUE(another_object->ProcSupported("sp_first")) << "read once for the process";
    EXPECT_FALSE(another_object->ProcSupported("sp_second"));

    auto another_version = Ds("PostgreSQL", db_.Name() + "_b");
    EXPECT_TRUE(another_version->ProcSupported("sp_second")) << "another version loads anew";
    EXPECT_FALSE(another_version->ProcSupported("sp_first"));
    // The version is the one already cached, so only the changed name can cause this load.
    auto another_name = Ds("PostgreSQL 15", db_.Name());
    EXPECT_TRUE(another_name->ProcSupported("sp_second")) << "so does another name";
}

TEST_F(DataSourceInfoDb, AFailedLoadIsNotTakenForACompleteOne) {
    // Renaming makes the load fail at this table while keeping the table intact, so it can be put
    // back later in the test.
    db_.Exec("alter table t_supportedproc rename to t_supportedproc_away");
    auto ds = Ds();
    Error e = Raised([&] { ds->ProcSupported("sp_a"); });
    EXPECT_EQ(e.Number(), kErrAdoProvider);
    EXPECT_NE(e.Description().find("t_supportedproc"), std::string::npos) << e.Description();
    // The members that do not raise answer their empty values.
    EXPECT_EQ(ds->DBMSVersion(), "");
    EXPECT_FALSE(ds->MultipleResults());
    EXPECT_FALSE(ds->LikeEscapeClause());
    EXPECT_EQ(ds->NumericFunctions(), 0);

    // The capabilities were stored before the table failed, but the group is not complete.
    auto group = Group("DataSource");
    // The version is in the group, yet DBMSVersion() above answered "". Readers must go by
    // Connected, not by whether a single value is present.
    EXPECT_EQ(group->Property("DBMSVersion")->Value().ToString().substr(0, 3), "15.");
    // Compared with true, not with false, so that a flag that was never written passes as well.
    EXPECT_NE(group->Property("Connected")->Value(), Variant(true));

    db_.Exec(
        "alter table t_supportedproc_away rename to t_supportedproc;"
        "insert into t_supportedproc values ('sp_a')");
    // The same object is used again on purpose: neither it nor the group may remember the failure.
    EXPECT_TRUE(ds->ProcSupported("sp_a")) << "the next request loads again";
    EXPECT_EQ(ds->DBMSVersion().substr(0, 3), "15.");
    EXPECT_EQ(group->Property("Connected")->Value(), Variant(true));
}

TEST_F(DataSourceInfoDb, MissingProperties) {
    // Without the product's name or version there is no group to read.
    auto unnamed = DataSource(db_.PropsString());
    // Here DBMSVersion raises, while after a failed load it answers "". The difference is that
    // without name and version no cache key can be formed.
    EXPECT_EQ(ErrorNumberOf([&] { unnamed->DBMSVersion(); }), kErrInvalidCall);
    EXPECT_EQ(ErrorNumberOf([&] { unnamed->ProcSupported("x"); }), kErrInvalidCall);
    EXPECT_EQ(ErrorNumberOf([&] { unnamed->DBMSName(); }), kErrInvalidCall);
    // Without a connection string the load fails: raised where the member raises, else empty.
    auto unconnected = DataSource("DBMS Name=PostgreSQL;DBMS Version=" + db_.Name());
    EXPECT_EQ(ErrorNumberOf([&] { unconnected->ProcSupported("x"); }), kErrInvalidCall);
    EXPECT_EQ(unconnected->DBMSVersion(), "");
    // With no ParseObject there are no properties to ask, so the error is the one for a missing
    // object.
    EXPECT_EQ(ErrorNumberOf([] { CDataSource().DBMSVersion(); }), kErrObjectNotSet);
}

// No database fixture is needed, as the answer depends on the stated name alone. Case counts here,
// unlike in property keys and procedure names: "ORACLE" is not taken for "Oracle".
TEST(DataSourceInfo, IsOracleByTheStatedNameExactly) {
    struct {
        const char* name;
        bool oracle;
    } cases[] = {{"Oracle", true}, {"ORACLE", false}, {"Oracle8", false}, {"PostgreSQL", false}};
    for (const auto& c : cases) {
        auto ds = DataSource(std::string("DBMS Name=") + c.name + ";DBMS Version=1");
        EXPECT_EQ(ds->IsOracle(), c.oracle) << "\"" << c.name << "\"";
    }
}

// --- one load for many threads ------------------------------------------------------------------

TEST_F(DataSourceInfoDb, SixteenThreadsShareOneLoadOfEachGroup) {
    db_.Exec("insert into t_supportedproc values ('sp_a')");
    // Both tables must be wrapped before any thread starts, because a load that came earlier would
    // leave no trace in load_log.
    LogReads("t_supportedproc");
    LogReads("t_datatypeinfo");

    constexpr int kThreads = 16;
    struct Seen {
        bool proc = false, multiple = false, escape = false;
        std::string version, type_name;
        int32_t functions = 0, bind_type = 0;
        std::string error;
    };
    // Sized before the threads start, so the elements never move. Each thread writes only its own
    // element and the main thread reads after the joins, so no lock is needed.
    std::vector<Seen> seen(kThreads);
    // Holds every thread until all 16 have arrived, so that their first requests fall together and
    // really compete for the load.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; everything else is shared
        // by reference and must outlive the threads.
        threads.emplace_back([&, t] {
            auto ds = Ds();  // an object of the thread's own
            start.arrive_and_wait();
            // An exception leaving a thread function would end the whole process, so an Error is
            // stored as text and checked after the joins.
            try {
                Seen& s = seen[t];
                // Half the threads reach the capabilities first, half the data types.
                if (t % 2) s.bind_type = ds->GetBindType(131);
                s.proc = ds->ProcSupported("sp_a");
                s.version = ds->DBMSVersion();
                s.multiple = ds->MultipleResults();
                s.escape = ds->LikeEscapeClause();
                s.functions = ds->StringFunctions();
                int32_t precision = 28, scale = 10, actual = 0, size = 0, bind = 0;
                s.type_name = ds->GetTypeName(131, precision, scale, actual, size, bind);
                // Even threads ask for the bind type last, odd ones asked first, so every thread
                // ends with the same set of answers although the two groups are reached in
                // opposite orders.
                if (!(t % 2)) s.bind_type = ds->GetBindType(131);
            } catch (const Error& e) {
                seen[t].error = e.Description();
            }
        });
    }
    for (auto& th : threads) th.join();

    // Each read takes 0.3 seconds, so threads that didn't wait for one another would each add a
    // row, up to 16 instead of 1.
    EXPECT_EQ(Loads("t_supportedproc"), 1) << "one load of the capabilities for every thread";
    EXPECT_EQ(Loads("t_datatypeinfo"), 1) << "one load of the data types for every thread";
    const int32_t functions = db_.Connect()->Property("String Functions").ToLong();
    for (int t = 0; t < kThreads; ++t) {
        const Seen& s = seen[t];
        SCOPED_TRACE("thread " + std::to_string(t));
        EXPECT_EQ(s.error, "");
        EXPECT_TRUE(s.proc);
        EXPECT_EQ(s.version.substr(0, 3), "15.") << "a complete group: " << s.version;
        EXPECT_TRUE(s.multiple);
        EXPECT_TRUE(s.escape);
        EXPECT_EQ(s.functions, functions);
        EXPECT_EQ(s.type_name, "numeric(28,10)");
        EXPECT_EQ(s.bind_type, 131);
    }
}

// --- data types ---------------------------------------------------------------------------------

TEST_F(DataSourceInfoDb, TypeNamesFromTheirTemplates) {
    // A template with a bracket but none to close it: the precision goes into the bracket.
    db_.Exec(
        "insert into t_datatypeinfo values (9001, 'bit varying(', 83886080, null, null, "
        "204, 204, null)");
    // Precision and scale go in and come back changed: type 3 with (10, 2) has no precision and
    // returns (0, 0), type 200 with (80, 3) leaves its unused scale at 3, and type 131 with scale
    // 2000 returns 1000.
    struct Case {
        const char* what;
        int32_t type, precision, scale;
        const char* name;
        int32_t out_precision, out_scale, actual, size, bind;
    } cases[] = {
        {"no precision", 3, 10, 2, "integer", 0, 0, 3, 4, 3},
        {"no precision, no size", 201, 50, 0, "text", 0, 0, 202, 0, 202},
        {"precision and scale", 131, 28, 10, "numeric(28,10)", 28, 10, 131, 28, 131},
        {"precision without scale", 200, 80, 3, "varchar(80)", 80, 3, 202, 80, 202},
        {"the largest precision", 202, 10485760, 0, "varchar(10485760)", 10485760, 0, 202, 10485760,
         202},
        {"\"()\" and a qualifier", 135, 3, 0, "timestamp(3) without time zone", 3, 0, 7, 8, 7},
        {"\"()\" and a qualifier", 134, 0, 5, "time(0) without time zone", 0, 5, 134, 8, 134},
        {"an open bracket", 9001, 8, 0, "bit varying(8)", 8, 0, 204, 8, 204},
        {"scale above the maximum", 131, 10, 2000, "numeric(10,1000)", 10, 1000, 131, 10, 131},
        {"scale below the minimum", 131, 10, -2000, "numeric(10,-1000)", 10, -1000, 131, 10, 131},
    };
    // The row for type 9001 has to be in the table before the first call below, since the data
    // types are read once and then cached.
    auto ds = Ds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three results start at -1, a value no row expects, so one that was left unwritten is
        // noticed.
        int32_t precision = c.precision, scale = c.scale, actual = -1, size = -1, bind = -1;
        std::string name = ds->GetTypeName(c.type, precision, scale, actual, size, bind);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(precision, c.out_precision);
        EXPECT_EQ(scale, c.out_scale);
        EXPECT_EQ(actual, c.actual);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(bind, c.bind);
        // Every name is one the server takes.
        EXPECT_NO_THROW(db_.Query("select cast(null as " + name + ")")) << name;
    }
}

TEST_F(DataSourceInfoDb, PrecisionAboveTheMaximumChangesNothing) {
    auto ds = Ds();
    // Each precision is one above what its type takes; 10485760, for instance, is still accepted
    // for varchar in the test before.
    for (auto [type, precision] : {std::pair{200, 10485761}, {135, 7}, {131, 1001}}) {
        SCOPED_TRACE(type);
        // Type 131 would have its scale cut from 2000 to 1000 if the call were accepted. Finding
        // 2000 afterwards shows that a refused call writes nothing, the clamped scale included.
        int32_t p = precision, scale = 2000, actual = -1, size = -1, bind = -1;
        EXPECT_EQ(ds->GetTypeName(type, p, scale, actual, size, bind), "");
        // Refusal shows only in the return value, an empty name or a 0, and not as an error, so
        // callers have to look at it.
        EXPECT_EQ(ds->GetActualType(type, p, scale, size, bind), 0);
        EXPECT_EQ(std::tuple(p, scale, actual, size, bind),
                  std::tuple(precision, 2000, -1, -1, -1));
    }
}

TEST_F(DataSourceInfoDb, ActualAndBindTypes) {
    auto ds = Ds();
    int32_t precision = 10, scale = 2000, size = -1, bind = -1;
    EXPECT_EQ(ds->GetActualType(131, precision, scale, size, bind), 131);
    EXPECT_EQ(std::tuple(precision, scale, size, bind), std::tuple(10, 1000, 10, 131))
        << "the scale is clamped and the size is the precision";
    // Only the two inputs are set again. Size and bind still hold 10 and 131 from the call before
    // and must be overwritten with 4 and 3.
    precision = 10, scale = 2;
    EXPECT_EQ(ds->GetActualType(3, precision, scale, size, bind), 3);
    EXPECT_EQ(std::tuple(precision, scale, size, bind), std::tuple(10, 2, 4, 3))
        << "unlike GetTypeName, the precision of a type without one stays";
    // The bind type can differ from the type asked for: 200 is bound as 202, while 2 stays 2.
    EXPECT_EQ(ds->GetBindType(200), 202);
    EXPECT_EQ(ds->GetBindType(2), 2);

    int32_t p = 1, s = 0, a = 0, z = 0, b = 0;
    // A type without a row raises in all three methods, whereas too large a precision just returns
    // an empty result.
    EXPECT_EQ(ErrorNumberOf([&] { ds->GetTypeName(4242, p, s, a, z, b); }), kErrObjectNotSet);
    EXPECT_EQ(ErrorNumberOf([&] { ds->GetActualType(4242, p, s, z, b); }), kErrObjectNotSet);
    EXPECT_EQ(ErrorNumberOf([&] { ds->GetBindType(4242); }), kErrObjectNotSet);
}

TEST_F(DataSourceInfoDb, DataTypesThatCouldNotBeReadAreReadAgain) {
    db_.Exec("alter table t_datatypeinfo rename to t_datatypeinfo_away");
    auto ds = Ds();
    // The failed read isn't reported as a provider error. It looks the same as an unknown type,
    // such as 4242 in the test above.
    EXPECT_EQ(ErrorNumberOf([&] { ds->GetBindType(3); }), kErrObjectNotSet);
    EXPECT_NE(Group("DataTypeInfo")->Property("Connected")->Value(), Variant(true));
    db_.Exec("alter table t_datatypeinfo_away rename to t_datatypeinfo");
    EXPECT_EQ(ds->GetBindType(3), 3) << "an earlier failure must not stick for the process";
}

TEST_F(DataSourceInfoDb, LoadDataTypeInfoFillsTheGroupItIsGiven) {
    int32_t lock_mode = LockSetGet, release_mode = Standard;
    bool exists = true;
    auto group = CreateObjectAs<SharedPropertyGroupManager>(kSharedPropertyGroupManagerProgId)
                     ->CreatePropertyGroup("Types" + db_.Name(), lock_mode, release_mode, exists);
    // This group has a name outside the cache's scheme, so filling it doesn't touch the groups
    // that Ds() reads.
    Ds()->LoadDataTypeInfo(group);
    // The type number serves as the position in the group, and the value there is a dictionary
    // from column name to column value.
    auto row = group->PropertyByPosition(135)->Value().As<Dictionary>();
    EXPECT_EQ(row->Count(), 8) << "every column of the table";
    // The group holds the bare template. GetTypeName later puts the precision between the
    // brackets, giving for example "timestamp(3) without time zone".
    EXPECT_EQ(row->Item("FTypeName"), Variant("timestamp() without time zone"));
    EXPECT_TRUE(row->Item("FMinScale").IsNull());
    EXPECT_EQ(row->Item("FActualSize"), Variant(8));
    EXPECT_EQ(group->Property("Connected")->Value(), Variant(true));
    EXPECT_EQ(ErrorNumberOf([&] { Ds()->LoadDataTypeInfo(nullptr); }), kErrObjectNotSet);
}

// --- records ------------------------------------------------------------------------------------

TEST_F(DataSourceInfoDb, RsRowToDictTakesTheCurrentRowInFieldOrder) {
    // The columns are deliberately not in alphabetical order, so the keys can show that field
    // order is kept. A union promises no row order, hence the "order by".
    auto rs = db_.Connect()->ExecuteNative(
        "select 2 as b, null::int as a, 'x' as c union all select 3, 4, 'y' order by 1");
    auto first = Globals::RsRowToDict(rs);
    rs->MoveNext();
    auto second = Globals::RsRowToDict(rs);
    ASSERT_EQ(second->Count(), 3);
    // Key counts from 1, not from 0.
    EXPECT_EQ(std::vector<std::string>({second->Key(1), second->Key(2), second->Key(3)}),
              std::vector<std::string>({"b", "a", "c"}));
    EXPECT_EQ(second->Item("B"), Variant(3));
    EXPECT_EQ(second->Item("a"), Variant(4));
    EXPECT_EQ(second->Item("c"), Variant("y"));
    EXPECT_TRUE(first->Item("a").IsNull()) << "a null stays null";
    EXPECT_EQ(first->Item("c"), Variant("x")) << "the first row's dictionary is its own";
    rs->MoveNext();
    // The second MoveNext has passed the last row, so there is no current record to copy and the
    // call raises instead of returning an empty dictionary.
    EXPECT_EQ(ErrorNumberOf([&] { Globals::RsRowToDict(rs); }), kErrAdoBofEof);
}

// --- ADO error text -----------------------------------------------------------------------------

TEST_F(DataSourceInfoDb, HasADOErrorOfAFailedStatement) {
    auto ds = Ds();
    auto cn = db_.Connect();
    cn->Execute("select 1 as a");
    EXPECT_FALSE(ds->HasADOError(cn, true)) << "a success leaves nothing";

    // The statement raises by itself, and the connection also keeps the entry in Errors(), which
    // is what HasADOError reads. The server folds the unquoted name to lower case, so the message
    // is searched for t_nosuchtable.
    EXPECT_THROW(cn->Execute("select FProcName from t_NoSuchTable"), Error);
    ASSERT_EQ(cn->Errors().size(), 1u);
    // A reference into the connection's own list, good only until the next statement replaces the
    // entries. The expected text is therefore built before the select below.
    const ado::AdoError& e = cn->Errors()[0];
    // With false the method only answers; with true it raises the collected text.
    EXPECT_TRUE(ds->HasADOError(cn, false));
    const std::string expected =
        "Number:-2147217900\r\nSource:" + e.Source + "\r\nDescription:" + e.Description +
        "\r\nNativeError:" + std::to_string(e.NativeError) + "\r\nSQLState:42P01\r\n";
    Error raised = Raised([&] { ds->HasADOError(cn, true); });
    EXPECT_EQ(raised.Number(), kErrAdoProvider);
    EXPECT_EQ(raised.Description(), expected);
    // The entry's source appears only inside the description text; the raised error's own source
    // stays empty.
    EXPECT_EQ(raised.Source(), "");
    EXPECT_NE(raised.Description().find("t_nosuchtable"), std::string::npos)
        << "the server's message names the table";

    cn->Execute("select 1 as a");
    EXPECT_FALSE(ds->HasADOError(cn, true)) << "a later success clears it";
    // A null connection raises even though the flag asks for an answer only.
    EXPECT_EQ(ErrorNumberOf([&] { ds->HasADOError(nullptr, false); }), kErrObjectNotSet);
}

TEST_F(DataSourceInfoDb, NoticesAndWarningsAreNoErrors) {
    auto ds = Ds();
    auto cn = db_.Connect();
    // The driver joins the messages of one statement into one entry of the highest class.
    for (const char* level : {"notice", "warning"}) {
        cn->ExecuteNative(std::string("do $$ begin raise ") + level + " 'm'; end $$");
        // Without this check the next one could pass merely because the list is empty. One entry
        // must be there and be judged harmless.
        ASSERT_EQ(cn->Errors().size(), 1u) << level;
        EXPECT_FALSE(ds->HasADOError(cn, true)) << level;
    }
}

TEST_F(DataSourceInfoDb, HasADOErrorAsTheCheckerJudges) {
    auto ds = Ds();
    auto cn = db_.Connect();
    EXPECT_THROW(cn->Execute("select 1 from t_NoSuchTable"), Error);
    {
        // The override lasts until the end of this block, so it is gone before the next one is
        // installed for the same class name. The failed statement's entry is still on the
        // connection, but nobody judges it.
        ScopedClassOverride missing("VXErrorHandle.CheckADOError", [] { return ObjectPtr(); });
        EXPECT_FALSE(ds->HasADOError(cn, true)) << "without a checker nothing counts";
    }

    // A checker that counts warnings, whose entries carry no error number: a number 0 is
    // raised as error 5, never as a success.
    struct CountsWarnings : components::CheckADOError {
        // Looks only at the SQLState, so a warning, which the test before shows is normally passed
        // over, now counts as an error.
        bool IsError(const ado::AdoError& e) override { return e.SQLState == "01000"; }
    };
    ScopedClassOverride strict("VXErrorHandle.CheckADOError",
                               [] { return std::make_shared<CountsWarnings>(); });
    cn->ExecuteNative("do $$ begin raise warning 'w'; end $$");
    // The entry's number 0 would read as success if it were raised as it is, so the error carries
    // kErrInvalidCall while the text still says "Number:0".
    Error raised = Raised([&] { ds->HasADOError(cn, true); });
    EXPECT_EQ(raised.Number(), kErrInvalidCall);
    EXPECT_EQ(raised.Description(),
              "Number:0\r\nSource:ODBC\r\nDescription:WARNING: w\r\nNativeError:-1\r\n"
              "SQLState:01000\r\n");
}

}  // namespace
}  // namespace arp
