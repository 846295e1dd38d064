#include "pg_runner.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace arp::tsql::testing {
namespace {

std::string Shell(const std::string& cmd) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + cmd);
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int rc = pclose(p);
    if (rc != 0) throw std::runtime_error(cmd + " failed: " + out);
    return out;
}

class Cluster {
  public:
    Cluster() {
        char tmpl[] = "/tmp/arp_tsql_XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        std::string bin = "/usr/lib/postgresql/15/bin/";
        std::string as = getuid() == 0 ? "runuser -u postgres -- " : "";
        if (getuid() == 0) Shell("chown postgres " + dir_);
        Shell(as + bin + "initdb -D " + dir_ +
              "/data --auth=trust -E UTF8 --locale=C.UTF-8 -U postgres");
        Shell(as + bin + "pg_ctl -D " + dir_ + "/data -w -l " + dir_ + "/log -o \"-k " + dir_ +
              " -c listen_addresses='' -c fsync=off -c synchronous_commit=off\" start");
        std::string compat = std::string(ARP_SOURCE_DIR) + "/src/platform/tsql/compat.sql";
        Shell("psql -X -q -v ON_ERROR_STOP=1 -h " + dir_ +
              " -U postgres -d postgres -c 'CREATE DATABASE tsql_template'");
        Shell("psql -X -q -v ON_ERROR_STOP=1 -h " + dir_ + " -U postgres -d tsql_template -f " +
              compat);
    }
    ~Cluster() {
        std::string as = getuid() == 0 ? "runuser -u postgres -- " : "";
        try {
            Shell(as + "/usr/lib/postgresql/15/bin/pg_ctl -D " + dir_ + "/data -m fast -w stop");
        } catch (...) {
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& Dir() const { return dir_; }
    std::string NewDatabase() {
        std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter_);
        Shell("psql -X -q -v ON_ERROR_STOP=1 -h " + dir_ +
              " -U postgres -d postgres -c 'CREATE DATABASE " + name + " TEMPLATE tsql_template'");
        return name;
    }

  private:
    std::string dir_;
    std::atomic<int> counter_{0};
};

Cluster& TheCluster() {
    static Cluster cluster;
    return cluster;
}

std::string Diagnostics(SQLSMALLINT type, SQLHANDLE h) {
    std::string out;
    SQLCHAR state[6], msg[1024];
    SQLINTEGER native;
    SQLSMALLINT len;
    for (SQLSMALLINT i = 1;
         SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len) == SQL_SUCCESS; ++i) {
        out += reinterpret_cast<char*>(state);
        out += ": ";
        out += reinterpret_cast<char*>(msg);
        out += "\n";
    }
    return out;
}

}  // namespace

PgConnection::PgConnection() {
    Cluster& c = TheCluster();
    std::string db = c.NewDatabase();
    setenv("PGCLIENTENCODING", "UTF8", 1);
    SQLHENV env;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc;
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    env_ = env;
    dbc_ = dbc;
    std::string cs = "Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so;Servername=" + c.Dir() +
                     ";Port=5432;Database=" + db +
                     ";Username=postgres;CommLog=0;Debug=0;MaxVarcharSize=8000;"
                     "pqopt={options='-c search_path=public,dbo'};";
    SQLCHAR out[1024];
    SQLSMALLINT outlen;
    SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)cs.c_str(), SQL_NTS, out, sizeof out,
                                    &outlen, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc))
        throw std::runtime_error("connect failed: " + Diagnostics(SQL_HANDLE_DBC, dbc));
}

PgConnection::~PgConnection() {
    SQLDisconnect(static_cast<SQLHDBC>(dbc_));
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

ResultSet PgConnection::Run(const std::string& sql) {
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(dbc_), &st);
    ResultSet result;
    SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        std::string d = Diagnostics(SQL_HANDLE_STMT, st);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw std::runtime_error(d);
    }
    for (;;) {
        SQLSMALLINT ncols = 0;
        SQLNumResultCols(st, &ncols);
        if (ncols > 0 && !result.has_result) {
            result.has_result = true;
            for (SQLSMALLINT i = 1; i <= ncols; ++i) {
                SQLCHAR name[256];
                SQLSMALLINT nl, type, dec, nullable;
                SQLULEN size;
                SQLDescribeCol(st, i, name, sizeof name, &nl, &type, &size, &dec, &nullable);
                result.columns.emplace_back(reinterpret_cast<char*>(name));
            }
            while (SQL_SUCCEEDED(SQLFetch(st))) {
                Row row;
                for (SQLSMALLINT i = 1; i <= ncols; ++i) {
                    std::string value;
                    char buf[4096];
                    SQLLEN ind;
                    bool null = false;
                    for (;;) {
                        SQLRETURN g = SQLGetData(st, i, SQL_C_CHAR, buf, sizeof buf, &ind);
                        if (g == SQL_NO_DATA) break;
                        if (!SQL_SUCCEEDED(g))
                            throw std::runtime_error(Diagnostics(SQL_HANDLE_STMT, st));
                        if (ind == SQL_NULL_DATA) {
                            null = true;
                            break;
                        }
                        size_t got = (ind == SQL_NO_TOTAL || ind >= (SQLLEN)sizeof buf)
                                         ? sizeof buf - 1
                                         : (size_t)ind;
                        value.append(buf, got);
                        if (g == SQL_SUCCESS) break;
                    }
                    if (null)
                        row.push_back(std::nullopt);
                    else
                        row.push_back(value);
                }
                result.rows.push_back(std::move(row));
            }
        }
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            std::string d = Diagnostics(SQL_HANDLE_STMT, st);
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            throw std::runtime_error(d);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return result;
}

}  // namespace arp::tsql::testing
