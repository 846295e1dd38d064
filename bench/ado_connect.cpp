// The data layer's own cost: opening a connection and a one-row query through it, beside the
// same done directly through the ODBC C API on the same database.
#include <benchmark/benchmark.h>

#include "platform/ado/connection.h"
#include "platform/odbc/odbc.h"
#include "support/test_db.h"

namespace {

using namespace arp;

arp::testing::TestDatabase& Db() {
    static auto* db = new arp::testing::TestDatabase();
    return *db;
}

// The string the layer hands the driver, so that both sides ask the same of it.
std::string DirectString() {
    return Db().ConnectString() +
           "pqopt={options='-c search_path=public,dbo'};BoolsAsChar=0;MaxVarcharSize=8000;"
           "TextAsLongVarchar=0;UseDeclareFetch=1;Fetch=4096;CommLog=0;Debug=0;";
}

constexpr const char* kQuery = "select 1 as a, 'x' as b";

struct Direct {
    SQLHENV env = SQL_NULL_HENV;
    Direct() {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Direct() { SQLFreeHandle(SQL_HANDLE_ENV, env); }

    SQLHDBC Connect(const std::string& s) {
        SQLHDBC dbc = SQL_NULL_HDBC;
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        auto wide = odbc::ToWide(s);
        SQLRETURN rc =
            SQLDriverConnectW(dbc, nullptr, wide.data(), static_cast<SQLSMALLINT>(wide.size()),
                              nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) throw std::runtime_error("direct connect failed");
        return dbc;
    }
    static void Close(SQLHDBC dbc) {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    // The same work the layer does for a result: describe, fetch, read every value as text.
    static void Query(SQLHDBC dbc, benchmark::State& state) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        auto wide = odbc::ToWide(kQuery);
        if (!SQL_SUCCEEDED(
                SQLExecDirectW(stmt, wide.data(), static_cast<SQLINTEGER>(wide.size())))) {
            state.SkipWithError("direct query failed");
        }
        SQLSMALLINT cols = 0;
        SQLNumResultCols(stmt, &cols);
        for (SQLSMALLINT i = 1; i <= cols; ++i) {
            SQLWCHAR name[256];
            SQLSMALLINT len, type, digits, nullable;
            SQLULEN size;
            SQLDescribeColW(stmt, i, name, 256, &len, &type, &size, &digits, &nullable);
        }
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            for (SQLSMALLINT i = 1; i <= cols; ++i) {
                SQLWCHAR buffer[256];
                SQLLEN ind = 0;
                SQLGetData(stmt, i, SQL_C_WCHAR, buffer, sizeof buffer, &ind);
                benchmark::DoNotOptimize(buffer);
            }
        }
        while (SQLMoreResults(stmt) == SQL_SUCCESS) {
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
};

void BM_Direct_ConnectQueryClose(benchmark::State& state) {
    Direct d;
    std::string s = DirectString();
    for (auto _ : state) {
        SQLHDBC dbc = d.Connect(s);
        Direct::Query(dbc, state);
        Direct::Close(dbc);
    }
}

void BM_Layer_ConnectQueryClose(benchmark::State& state) {
    std::string s = Db().ConnectString();
    for (auto _ : state) {
        auto cn = ado::NewConnection();
        cn->Open(s);
        cn->CommandTimeout = 0;  // as the system sets it; a limit costs a round trip per connection
        benchmark::DoNotOptimize(cn->Execute(kQuery));
        cn->Close();
    }
}

void BM_Direct_Query(benchmark::State& state) {
    Direct d;
    SQLHDBC dbc = d.Connect(DirectString());
    for (auto _ : state) Direct::Query(dbc, state);
    Direct::Close(dbc);
}

// Through the T-SQL translation, as the system's texts go.
void BM_Layer_Query(benchmark::State& state) {
    auto cn = ado::NewConnection();
    cn->Open(Db().ConnectString());
    for (auto _ : state) benchmark::DoNotOptimize(cn->Execute(kQuery));
}

void BM_Layer_QueryNative(benchmark::State& state) {
    auto cn = ado::NewConnection();
    cn->Open(Db().ConnectString());
    for (auto _ : state) benchmark::DoNotOptimize(cn->ExecuteNative(kQuery));
}

BENCHMARK(BM_Direct_ConnectQueryClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer_ConnectQueryClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct_Query)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layer_Query)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layer_QueryNative)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
