// The baselines' side of the benchmarks: statements run straight through the ODBC C API, each
// value of each result read as text, as the data layer reads it.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace arp::bench {

inline void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what) {
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
    SQLCHAR state[6] = {0}, text[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &len);
    throw std::runtime_error(std::string(what) + ": " + reinterpret_cast<char*>(text));
}

// Runs a batch and reads every result it gives, each value as text; answers the rows read.
inline int64_t Run(SQLHDBC dbc, const std::string& sql) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc, "statement");
    SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS);
    Check(rc, SQL_HANDLE_STMT, stmt, "execute");
    int64_t rows = 0;
    do {
        SQLSMALLINT cols = 0;
        SQLNumResultCols(stmt, &cols);
        while (cols > 0 && SQL_SUCCEEDED(SQLFetch(stmt))) {
            ++rows;
            for (SQLSMALLINT c = 1; c <= cols; ++c) {
                char buf[256];
                SQLLEN ind = 0;
                SQLGetData(stmt, c, SQL_C_CHAR, buf, sizeof buf, &ind);
            }
        }
    } while (SQL_SUCCEEDED(SQLMoreResults(stmt)));
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return rows;
}

// A connection on the connection string, in read-uncommitted isolation as the system's are.
inline SQLHDBC ConnectUncommitted(SQLHENV env, const std::string& connect_string) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    // The driver's own log settings, as the data layer gives them (no odbcinst.ini of ours).
    const std::string cs = connect_string + "CommLog=0;Debug=0;";
    Check(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)cs.c_str(), SQL_NTS, nullptr, 0, nullptr,
                           SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, dbc, "connect");
    Run(dbc, "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    return dbc;
}

inline void Disconnect(SQLHDBC dbc) {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

}  // namespace arp::bench
