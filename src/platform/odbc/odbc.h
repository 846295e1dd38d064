// A thin layer over the ODBC C API: owned handles, DSN-less connections, statements with text
// parameters, values read one by one as text (results are read in blocks by row_blocks.h), and
// diagnostics turned into numbered errors.
//
// The layer changes nothing of the process (no environment variable: a host's other threads may
// read the environment at any time); what the PostgreSQL driver needs of a connection travels in
// its connection string (see PrepareConnect). The driver is found as the driver manager
// finds it: by the name that its package registers, or by the path of its file in Driver=.
// Text goes through the driver's wide functions, with which its Unicode driver speaks UTF-8 to
// the server whatever the process's locale and environment.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/error.h"
#include "platform/automation/variant.h"

namespace arp::odbc {

// One diagnostic record of a handle.
struct Diagnostic {
    std::string sqlstate;
    int32_t native_error = 0;
    std::string message;
};

// A numbered error raised by the data layer; it keeps the diagnostics it was made from, whose
// messages hold no secret of the connection.
class DbError : public Error {
  public:
    DbError(int32_t number, std::string source, std::string description,
            std::vector<Diagnostic> diagnostics);
    const std::vector<Diagnostic>& Diagnostics() const { return diagnostics_; }
    // SQLSTATE of the first diagnostic ("" when none).
    std::string SqlState() const;

  private:
    std::vector<Diagnostic> diagnostics_;
};

// UTF-8 <-> the driver manager's UTF-16. Invalid UTF-8 becomes U+FFFD.
std::basic_string<SQLWCHAR> ToWide(std::string_view utf8);
std::string FromWide(const SQLWCHAR* w, size_t length);
// FromWide appending to `out`, for readers that reuse one buffer.
void AppendFromWide(const SQLWCHAR* w, size_t length, std::string& out);

// Key=value pairs of a connection string; values may be braced ({...}, "}}" for "}").
struct ConnectAttribute {
    std::string key;
    std::string value;
};
std::vector<ConnectAttribute> ParseConnectString(std::string_view text);
std::optional<std::string> FindAttribute(const std::vector<ConnectAttribute>& attrs,
                                         std::string_view key);

// What a connection hands the driver manager: the caller's string with the settings this system
// relies on added, and the secrets that its errors must never show.
struct ConnectRequest {
    std::string text;
    std::vector<std::string> secrets;
    bool postgres = false;  // the PostgreSQL driver, whose sessions the session pool keeps
};

// The request for a DSN-less string. User and password, when given, are added as UID and PWD.
// For the PostgreSQL driver (named "PostgreSQL ..." or by the path of its psqlodbc file) the
// settings this system relies on are added unless the string names them: the compatibility
// schema on the search path, booleans as a bit type, long varchars kept as varchars, and no
// communication or debug log files. A string that the driver manager or the driver would not
// take whole (see connect_limits.cpp) is refused here with error kErrConnectFailed.
ConnectRequest PrepareConnect(std::string_view connect_string, std::string_view user = {},
                              std::string_view password = {});
// Raises kErrConnectFailed when a value of the request lies beyond what the driver manager or
// the PostgreSQL driver accepts; `wide_length` is the length of the text in UTF-16 units.
void CheckConnectLimits(const std::vector<ConnectAttribute>& attrs, size_t wide_length,
                        bool postgres);

class Environment;

class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects as PrepareConnect describes; errors never show the password.
    void Connect(std::string_view connect_string, std::string_view user = {},
                 std::string_view password = {});
    // `login_timeout`: seconds the driver may take to open the session; 0 = no limit.
    void Connect(ConnectRequest request, int32_t login_timeout);
    void Disconnect();
    bool Connected() const { return connected_; }
    // The text the driver manager received (the session pool's key).
    const std::string& Text() const { return text_; }
    bool Postgres() const { return postgres_; }
    // Whether an error of this connection said that its session is gone (the server ended it
    // or the link broke): such a session is closed, never used again.
    bool Broken() const { return broken_; }
    // Runs a statement of the data layer's own and discards its results; raises on failure.
    void Run(std::string_view sql);

    std::string InfoString(SQLUSMALLINT info);
    uint32_t InfoUInt32(SQLUSMALLINT info);

    SQLHDBC Handle() const { return dbc_; }
    // Diagnostics of a handle, with the connection's secrets removed from the messages.
    std::vector<Diagnostic> Diagnostics(SQLSMALLINT handle_type, SQLHANDLE handle) const;
    // Raises the handle's diagnostics as a DbError of `number`, or of kErrTimeout when the
    // work was `time_limited` and the server or the driver ended it for its time.
    [[noreturn]] void RaiseFrom(int32_t number, std::string_view source, SQLSMALLINT handle_type,
                                SQLHANDLE handle, std::string_view what,
                                bool time_limited = false) const;
    // Removes every secret of this connection (its password) from a text.
    std::string Scrub(std::string text) const;

  private:
    friend class SessionPool;
    std::shared_ptr<Environment> env_;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    bool postgres_ = false;
    mutable bool broken_ = false;
    std::string text_;
    std::vector<std::string> secrets_;
    // The session settings the driver made when it connected, as one statement that makes
    // them again (kept by the session pool, which undoes every setting between requests).
    std::string restore_settings_;
};

struct Column {
    std::string name;
    SQLSMALLINT sql_type = SQL_UNKNOWN_TYPE;
    SQLULEN size = 0;
    SQLSMALLINT decimal_digits = 0;
};

class Statement {
  public:
    explicit Statement(Connection& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Seconds; 0 = no limit.
    void SetQueryTimeout(int32_t seconds);
    // Input parameters by position (from 1), bound as text; nullopt is NULL. `sql_type` is
    // SQL_VARCHAR, SQL_WVARCHAR, SQL_CHAR, SQL_WCHAR or SQL_INTEGER.
    void BindParameter(SQLUSMALLINT position, SQLSMALLINT sql_type, SQLULEN size,
                       std::optional<std::string> value);
    // Runs the text; raises on failure. Afterwards the first result is current.
    void Execute(std::string_view text);
    // Columns of the current result (empty for a statement without rows).
    std::vector<Column> Columns();
    bool Fetch();
    // The text of column `index` (from 1) of the current row; nullopt for NULL.
    std::optional<std::string> GetText(SQLUSMALLINT index);
    // Moves to the next result of the batch; false when there is none. Raises on failure.
    bool MoreResults();
    // Diagnostics left by the last call (notices and warnings of a successful one).
    const std::vector<Diagnostic>& Infos() const { return infos_; }

  private:
    friend class RowBlocks;
    void Check(SQLRETURN rc, std::string_view what);
    Connection& connection_;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
    std::vector<std::basic_string<SQLWCHAR>> param_values_;
    std::vector<SQLLEN> param_lengths_;
    std::vector<SQLWCHAR> buffer_;
    std::vector<Diagnostic> infos_;
    bool time_limited_ = false;
};

}  // namespace arp::odbc
