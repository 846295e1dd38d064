// The ADO connection: a DSN-less ODBC connection that runs text batches and hands back their
// first result as a client-side recordset. It closes when its last reference goes, and with it
// go the temporary tables made on it. Opening takes a session from the process's session pool
// (platform/odbc/session_pool.h) and closing hands it back reset, so that each connection still
// starts as a new session would.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/dialect.h"
#include "platform/ado/recordset.h"

namespace arp::odbc {
class Connection;
class Statement;
}  // namespace arp::odbc

namespace arp::ado {

enum CommandTypeEnum : int32_t { adCmdUnspecified = -1, adCmdText = 1 };
enum ParameterDirectionEnum : int32_t { adParamInput = 1 };

// One entry of the connection's Errors collection.
struct AdoError {
    int32_t Number = 0;
    std::string Source;
    std::string Description;
    int32_t NativeError = 0;
    std::string SQLState;
};

class Connection : public Object {
  public:
    Connection();
    ~Connection() override;
    std::string_view TypeName() const override { return "Connection"; }

    int32_t CursorLocation = adUseServer;
    // Seconds Open may take to reach the server; 0 = no limit.
    int32_t ConnectionTimeout = 15;
    // Seconds a statement may run; 0 = no limit. A statement past it is ended by the server
    // itself and raises kErrTimeout.
    int32_t CommandTimeout = 30;

    // Opens on an ODBC connection string, e.g.
    // "Driver={PostgreSQL Unicode};Servername=<socket
    // folder>;Port=5432;Database=<db>;Username=<u>;". Errors carry the server's message and
    // SQLSTATE, never the password.
    void Open(std::string_view connect_string, std::string_view user = {},
              std::string_view password = {});
    // Runs a batch; the recordset of its first result that has columns, or a closed recordset
    // when none has. A statement of the batch that fails raises, even after the first result.
    RecordsetPtr Execute(std::string_view text);
    // As Execute, but the text goes to the server unchanged, whatever its dialect. For test
    // fixtures and tools that write the server's own SQL; the system's texts use Execute.
    RecordsetPtr ExecuteNative(std::string_view text);
    void Close();
    int32_t State() const;

    // The server's DBMS name ("PostgreSQL") and version, read when the connection opened.
    const std::string& Dbms() const { return dbms_name_; }
    const std::string& DbmsVersion() const { return dbms_version_; }
    Dialect ServerDialect() const { return dialect_; }

    // Errors and warnings of the last Open or Execute (cleared at the start of each).
    const std::vector<AdoError>& Errors() const { return errors_; }

    // The capability properties, by their ADO names: "DBMS Name", "DBMS Version",
    // "Multiple Results", "Like Escape Clause", "Integrity Enhancement Facility",
    // "Numeric Functions", "String Functions", "System Functions", "Time/Date Functions".
    // Error 3265 for another name, 3704 when closed.
    Variant Property(std::string_view name) const;
    static const std::vector<std::string>& PropertyNames();

    // --- for the rest of the data layer ------------------------------------------------------
    odbc::Connection& Native();
    // Runs a prepared statement on this connection with a time-out in seconds (0 = none): the
    // first result with columns, read in one pass, or nullptr; every later result is consumed
    // so that a failing statement is reported. The Errors collection receives the diagnostics.
    RecordsetPtr Run(odbc::Statement& statement, std::string_view server_text, int32_t timeout);

  private:
    void RecordError(const Error& e);
    void RecordInfos(odbc::Statement& statement);
    std::unique_ptr<odbc::Connection> native_;
    std::string dbms_name_, dbms_version_;
    Dialect dialect_ = Dialect::kAsIs;
    std::vector<std::pair<std::string, Variant>> properties_;
    std::vector<AdoError> errors_;
};

inline ConnectionPtr NewConnection() { return std::make_shared<Connection>(); }

}  // namespace arp::ado
