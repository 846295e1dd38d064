// The database test harness: a private PostgreSQL 15 cluster per test run and a fresh database
// per test, cloned from a template that holds the compatibility objects
// (src/platform/tsql/compat.sql, when present) and the product schema (db/schema.sql).
//
// Use:
//
//     #include "support/test_db.h"
//
//     class MyCheck : public arp::testing::DbTest {};   // a fresh database per test: db_
//
//     TEST_F(MyCheck, FindsTheBill) {
//         db_.Exec("insert into t_rp_contact (fbillid, ...) values (1, ...)");  // PostgreSQL SQL
//         clsPublic obj;
//         auto rs = obj.GetData(db_.PropsString(), "select ...");             // the system's way
//         auto cn = db_.Connect();                                              // an open
//         connection
//         ...
//     }
//
// or, without the fixture, `arp::testing::TestDatabase db;` in any test (dropped when it goes).
//
// - ConnectString(): the ODBC connection string of the test's database, e.g.
//   "Driver=PostgreSQL
//   Unicode;Servername=/tmp/arp-testdb-…;Port=5432;Username=postgres;Database=t_…;" It holds no
//   braces, so it can stand inside a properties string.
// - PropsString(): "ConnectString={<odbc>};SubID=AR;LANGUAGE=chs" (sub-system and language can be
//   changed; extra pairs are appended as given).
// - Exec(sql): plain PostgreSQL SQL (several statements allowed) on a connection of the
//   harness, for fixture rows; it bypasses the T-SQL translation. Query(sql) gives the rows.
//
// The cluster: under ctest it is started by the fixture test "testdb.start" before any test and
// stopped by "testdb.stop" after the last (the folder is fixed per build directory, so
// `ctest -j` shares one cluster). A test executable run on its own starts the cluster on first
// use and the last such process to exit stops it. `scripts/testdb stop` removes leftovers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/ado/connection.h"

namespace arp::testing {

// The cluster of this test run, started on first use.
class TestCluster {
  public:
    static TestCluster& Get();
    // The connection string without a database.
    const std::string& BaseConnectString() const { return base_; }
    const std::string& Folder() const { return folder_; }
    // A new database cloned from the template; returns its connection string.
    std::string CreateDatabase(const std::string& name);
    void DropDatabase(const std::string& name);
    // Runs PostgreSQL SQL in the maintenance database "postgres".
    ado::RecordsetPtr Maintenance(std::string_view sql);

  private:
    TestCluster();
    std::string folder_;
    std::string base_;
    ado::ConnectionPtr maintenance_;
};

// One fresh database, dropped (with any connection left on it) when the object goes.
class TestDatabase {
  public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& ConnectString() const { return connect_string_; }
    std::string PropsString(std::string_view sub_id = "AR", std::string_view language = "chs",
                            std::string_view extra = {}) const;
    // A new open connection on the database.
    ado::ConnectionPtr Connect() const;
    // PostgreSQL SQL on the harness's own connection, unchanged by the translation layer.
    void Exec(std::string_view sql);
    ado::RecordsetPtr Query(std::string_view sql);

  private:
    std::string name_;
    std::string connect_string_;
    ado::ConnectionPtr fixture_;
};

// A gtest fixture with a fresh database per test.
class DbTest : public ::testing::Test {
  protected:
    TestDatabase db_;
};

}  // namespace arp::testing
