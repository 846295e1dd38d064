/*
 * Opens pooled ODBC sessions and runs batches on them. Open takes a session, reads the server's
 * name, version and capabilities, and keeps it in native_, whose presence is what marks the
 * connection as open. Execute translates the text to the server's dialect and ExecuteNative sends
 * it as it is; both then go through Run, as commands do, which reads the first result with columns
 * and steps through the rest. Errors raised on the way are copied to the Errors collection and
 * thrown on.
 */
#include "platform/ado/connection.h"

#include "platform/ado/result_reader.h"
#include "platform/odbc/odbc.h"
#include "platform/odbc/session_pool.h"

namespace arp::ado {

namespace {

constexpr const char* kSource = "ADODB.Connection";

// Must be kept in step with the entries Open puts into properties_: PropertyNames answers this
// list, but Property searches the other.
const std::vector<std::string> kPropertyNames = {
    "DBMS Name",
    "DBMS Version",
    "Multiple Results",
    "Like Escape Clause",
    "Integrity Enhancement Facility",
    "Numeric Functions",
    "String Functions",
    "System Functions",
    "Time/Date Functions",
};

}  // namespace

Connection::Connection() = default;

// A connection still open when destroyed returns its session to the pool; one that never opened
// has nothing to return.
Connection::~Connection() {
    if (native_) odbc::SessionPool::Get().Give(std::move(native_));
}

void Connection::Open(std::string_view connect_string, std::string_view user,
                      std::string_view password) {
    // Raised before the Errors collection is cleared, so a second Open leaves the entries of the
    // last operation in place.
    if (native_) Raise(kErrAdoNotAllowed, kSource, "The connection is already open.");
    errors_.clear();
    // Held locally until every property has been read. If a query fails, the session is destroyed
    // instead of going back to the pool, and the connection stays closed.
    std::unique_ptr<odbc::Connection> native;
    try {
        // Checked inside the try so that a negative time-out is also recorded in Errors.
        if (ConnectionTimeout < 0) {
            Raise(kErrAdoArguments, kSource,
                  "ConnectionTimeout is " + std::to_string(ConnectionTimeout) +
                      ": seconds, 0 for no limit.");
        }
        native = odbc::SessionPool::Get().Take(odbc::PrepareConnect(connect_string, user, password),
                                               ConnectionTimeout);
        dbms_name_ = native->InfoString(SQL_DBMS_NAME);
        dbms_version_ = native->InfoString(SQL_DBMS_VER);
        auto yes = [](const std::string& s) { return s == "Y"; };
        // The function masks are unsigned and stored as signed 32-bit numbers, so a mask with its
        // top bit set reads as negative.
        properties_ = {
            {"DBMS Name", Variant(dbms_name_)},
            {"DBMS Version", Variant(dbms_version_)},
            // ADO reports a bit mask here: 1 when a batch may give several results.
            {"Multiple Results", Variant(yes(native->InfoString(SQL_MULT_RESULT_SETS)) ? 1 : 0)},
            {"Like Escape Clause", Variant(native->InfoString(SQL_LIKE_ESCAPE_CLAUSE))},
            {"Integrity Enhancement Facility", Variant(yes(native->InfoString(SQL_INTEGRITY)))},
            {"Numeric Functions",
             Variant(static_cast<int32_t>(native->InfoUInt32(SQL_NUMERIC_FUNCTIONS)))},
            {"String Functions",
             Variant(static_cast<int32_t>(native->InfoUInt32(SQL_STRING_FUNCTIONS)))},
            {"System Functions",
             Variant(static_cast<int32_t>(native->InfoUInt32(SQL_SYSTEM_FUNCTIONS)))},
            {"Time/Date Functions",
             Variant(static_cast<int32_t>(native->InfoUInt32(SQL_TIMEDATE_FUNCTIONS)))},
        };
    } catch (const Error& e) {
        RecordError(e);
        throw;
    }
    dialect_ = DialectOf(dbms_name_);
    native_ = std::move(native);
}

void Connection::Close() {
    if (!native_) Raise(kErrAdoClosed, kSource);
    odbc::SessionPool::Get().Give(std::move(native_));
    // Only the properties are emptied; Dbms, DbmsVersion, ServerDialect and Errors keep their last
    // values after closing.
    properties_.clear();
}

int32_t Connection::State() const { return native_ ? adStateOpen : adStateClosed; }

odbc::Connection& Connection::Native() {
    if (!native_)
        Raise(kErrAdoConnectionUnusable, kSource, "The connection cannot be used: it is closed.");
    return *native_;
}

Variant Connection::Property(std::string_view name) const {
    if (!native_) Raise(kErrAdoClosed, kSource);
    for (const auto& [key, value] : properties_) {
        if (EqualsNoCase(key, name)) return value;
    }
    Raise(kErrAdoNotFound, kSource,
          DefaultDescription(kErrAdoNotFound) + " (property \"" + std::string(name) + "\")");
}

const std::vector<std::string>& Connection::PropertyNames() { return kPropertyNames; }

void Connection::RecordError(const Error& e) {
    AdoError a;
    a.Number = e.Number();
    a.Source = e.Source();
    a.Description = e.Description();
    // Only the first diagnostic of a database error is copied. Other errors keep native error 0
    // and an empty SQLSTATE.
    if (auto db = dynamic_cast<const odbc::DbError*>(&e); db && !db->Diagnostics().empty()) {
        a.NativeError = db->Diagnostics().front().native_error;
        a.SQLState = db->Diagnostics().front().sqlstate;
    }
    errors_.push_back(std::move(a));
}

void Connection::RecordInfos(odbc::Statement& statement) {
    for (const auto& d : statement.Infos()) {
        // Number 0 tells a server message from a recorded error.
        errors_.push_back({0, "ODBC", d.message, d.native_error, d.sqlstate});
    }
}

RecordsetPtr Connection::Run(odbc::Statement& statement, std::string_view server_text,
                             int32_t timeout) {
    errors_.clear();
    try {
        if (timeout < 0) {
            Raise(kErrAdoArguments, kSource,
                  "CommandTimeout is " + std::to_string(timeout) + ": seconds, 0 for no limit.");
        }
        // Set before Execute, because the limit applies to the execution that follows.
        statement.SetQueryTimeout(timeout);
        statement.Execute(server_text);
        RecordInfos(statement);
        RecordsetPtr result;
        for (;;) {
            std::vector<odbc::Column> columns = statement.Columns();
            // Rows must be read before MoreResults, which discards what is left of the current
            // result. For an insert followed by two selects, the first select is read and the
            // second only stepped over.
            if (!columns.empty() && !result) result = ReadResult(statement, columns);
            // Stepping to the end brings out the failure of a later statement; the rows already
            // read are then dropped and the error is thrown.
            if (!statement.MoreResults()) break;
            RecordInfos(statement);
        }
        return result;
    } catch (const Error& e) {
        RecordError(e);
        throw;
    }
}

RecordsetPtr Connection::Execute(std::string_view text) {
    // Native raises on a closed connection before Errors is touched.
    odbc::Statement statement(Native());
    std::string server_text;
    try {
        server_text = ToServerText(dialect_, text);
    } catch (const Error& e) {
        errors_.clear();
        // Run, which normally records errors, is not reached when the translation fails, so it is
        // recorded here.
        RecordError(e);
        throw;
    }
    // A batch of session settings only (SET NOCOUNT ON) has nothing for the server to run.
    if (server_text.empty()) {
        errors_.clear();
        return NewRecordset();
    }
    RecordsetPtr rs = Run(statement, server_text, CommandTimeout);
    if (!rs) return NewRecordset();  // closed: the batch gave no rows
    // The recordset gets a shared reference to this connection. lock() gives null, without
    // throwing, if no shared_ptr owns the connection.
    rs->SetActiveConnection(std::static_pointer_cast<Connection>(weak_from_this().lock()));
    return rs;
}

RecordsetPtr Connection::ExecuteNative(std::string_view text) {
    // No test for an empty text here: whatever is passed goes to the server.
    odbc::Statement statement(Native());
    RecordsetPtr rs = Run(statement, text, CommandTimeout);
    if (!rs) return NewRecordset();
    rs->SetActiveConnection(std::static_pointer_cast<Connection>(weak_from_this().lock()));
    return rs;
}

}  // namespace arp::ado
