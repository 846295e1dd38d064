#include "platform/odbc/odbc.h"

#include <algorithm>
#include <mutex>

namespace arp::odbc {

namespace {

constexpr const char* kSource = "ODBC";

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::string TrimEnd(std::string s) {
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == ';')) {
        s.pop_back();
    }
    return s;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// The PostgreSQL driver, by its registered name or by the path of its file (psqlodbcw.so).
bool IsPostgresDriver(const std::optional<std::string>& driver) {
    if (!driver) return false;
    const std::string name = ToLowerAscii(*driver);
    const std::string file = name.substr(name.rfind('/') + 1);
    return name.find("postgres") != std::string::npos || file.rfind("psqlodbc", 0) == 0;
}

// A braced value: "{...}" with "}" doubled inside.
std::string Braced(std::string_view value) {
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

}  // namespace

// --- errors -------------------------------------------------------------------------------------

DbError::DbError(int32_t number, std::string source, std::string description,
                 std::vector<Diagnostic> diagnostics)
    : Error(number, std::move(source), std::move(description)),
      diagnostics_(std::move(diagnostics)) {}

std::string DbError::SqlState() const {
    return diagnostics_.empty() ? std::string() : diagnostics_.front().sqlstate;
}

// --- text ---------------------------------------------------------------------------------------

std::basic_string<SQLWCHAR> ToWide(std::string_view s) {
    std::basic_string<SQLWCHAR> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            n = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            n = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            n = 4;
            cp = c & 0x07;
        } else {
            n = 0;
        }
        if (n > 1) {
            bool valid = i + n <= s.size();
            for (size_t k = 1; valid && k < n; ++k) {
                auto cc = static_cast<unsigned char>(s[i + k]);
                if ((cc >> 6) != 0x2) valid = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (!valid || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                cp = 0xFFFD;
                n = 1;
            }
        }
        if (n == 0) {
            cp = 0xFFFD;
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<SQLWCHAR>(0xD800 + (cp >> 10));
            out += static_cast<SQLWCHAR>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<SQLWCHAR>(cp);
        }
    }
    return out;
}

std::string FromWide(const SQLWCHAR* w, size_t length) {
    std::string out;
    AppendFromWide(w, length, out);
    return out;
}

void AppendFromWide(const SQLWCHAR* w, size_t length, std::string& out) {
    out.reserve(out.size() + length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t cp = w[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && w[i + 1] >= 0xDC00 &&
            w[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
}

// --- connection strings -------------------------------------------------------------------------

std::vector<ConnectAttribute> ParseConnectString(std::string_view s) {
    std::vector<ConnectAttribute> attrs;
    size_t i = 0;
    auto skip_blanks = [&] {
        while (i < s.size() && s[i] == ' ') ++i;
    };
    while (i < s.size()) {
        skip_blanks();
        size_t eq = s.find('=', i);
        size_t semi = s.find(';', i);
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // A segment without "=": nothing to keep.
            if (semi == std::string_view::npos) break;
            i = semi + 1;
            continue;
        }
        ConnectAttribute a;
        a.key = std::string(s.substr(i, eq - i));
        while (!a.key.empty() && a.key.back() == ' ') a.key.pop_back();
        i = eq + 1;
        skip_blanks();
        if (i < s.size() && s[i] == '{') {
            ++i;
            while (i < s.size()) {
                if (s[i] == '}') {
                    if (i + 1 < s.size() && s[i + 1] == '}') {
                        a.value += '}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                a.value += s[i++];
            }
            size_t next = s.find(';', i);
            i = next == std::string_view::npos ? s.size() : next + 1;
        } else {
            size_t next = s.find(';', i);
            size_t end = next == std::string_view::npos ? s.size() : next;
            a.value = std::string(s.substr(i, end - i));
            while (!a.value.empty() && a.value.back() == ' ') a.value.pop_back();
            i = next == std::string_view::npos ? s.size() : next + 1;
        }
        if (!a.key.empty()) attrs.push_back(std::move(a));
    }
    return attrs;
}

std::optional<std::string> FindAttribute(const std::vector<ConnectAttribute>& attrs,
                                         std::string_view key) {
    for (const auto& a : attrs) {
        if (EqualsNoCase(a.key, key)) return a.value;
    }
    return std::nullopt;
}

// --- environment --------------------------------------------------------------------------------

class Environment {
  public:
    Environment() {
        if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
            Raise(kErrConnectFailed, kSource, "The ODBC driver manager could not be started.");
        }
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment() { SQLFreeHandle(SQL_HANDLE_ENV, env_); }
    SQLHENV Handle() const { return env_; }

    // One environment for the process, kept while any connection uses it.
    static std::shared_ptr<Environment> Get() {
        static std::mutex mutex;
        static std::weak_ptr<Environment> current;
        std::lock_guard lock(mutex);
        auto env = current.lock();
        if (!env) {
            env = std::make_shared<Environment>();
            current = env;
        }
        return env;
    }

  private:
    SQLHENV env_ = SQL_NULL_HENV;
};

// --- connection ---------------------------------------------------------------------------------

Connection::Connection() : env_(Environment::Get()) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, env_->Handle(), &dbc_))) {
        Raise(kErrConnectFailed, kSource, "No ODBC connection handle could be made.");
    }
}

Connection::~Connection() {
    Disconnect();
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
}

std::string Connection::Scrub(std::string text) const {
    for (const auto& s : secrets_) ReplaceAll(text, s, "****");
    return text;
}

std::vector<Diagnostic> Connection::Diagnostics(SQLSMALLINT handle_type, SQLHANDLE handle) const {
    std::vector<Diagnostic> out;
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc =
            SQLGetDiagRecW(handle_type, handle, rec, state, &native, nullptr, 0, &length);
        if (!Ok(rc)) break;
        std::vector<SQLWCHAR> message(static_cast<size_t>(length) + 1);
        rc = SQLGetDiagRecW(handle_type, handle, rec, state, &native, message.data(),
                            static_cast<SQLSMALLINT>(message.size()), &length);
        if (!Ok(rc)) break;
        Diagnostic d;
        d.sqlstate = FromWide(state, 5);
        d.native_error = native;
        std::string text = FromWide(message.data(), std::min<size_t>(length, message.size() - 1));
        // The driver appends a line of its own to the server's message; it adds nothing.
        size_t noise = text.find("Error while executing the query");
        if (noise != std::string::npos) text.erase(noise);
        d.message = Scrub(TrimEnd(std::move(text)));
        // ... and sometimes a second record with the same state and no text.
        if (d.message.empty() && !out.empty() && out.back().sqlstate == d.sqlstate) continue;
        out.push_back(std::move(d));
    }
    return out;
}

void Connection::RaiseFrom(int32_t number, std::string_view source, SQLSMALLINT handle_type,
                           SQLHANDLE handle, std::string_view what, bool time_limited) const {
    std::vector<Diagnostic> diags = Diagnostics(handle_type, handle);
    std::string description(what);
    description += ": ";
    for (size_t i = 0; i < diags.size(); ++i) {
        if (i) description += "; ";
        description += diags[i].message + " (SQLSTATE " + diags[i].sqlstate + ")";
    }
    if (diags.empty()) description += "no diagnostic from the driver";
    for (const auto& d : diags) {
        // Class 08 is a connection that failed or broke; 57P01 to 57P03 a server that ended
        // the session (terminated, shutting down, crashed).
        if (d.sqlstate.rfind("08", 0) == 0 || d.sqlstate == "57P01" || d.sqlstate == "57P02" ||
            d.sqlstate == "57P03") {
            broken_ = true;
        }
    }
    // The driver ends a statement past its time-out through the server's statement_timeout,
    // which the server reports as a cancelled query (57014). A statement without a limit that
    // is cancelled (an administrator's pg_cancel_backend) ran past no time-out.
    if (time_limited && !diags.empty() &&
        (diags.front().sqlstate == "HYT00" || diags.front().sqlstate == "HYT01" ||
         diags.front().sqlstate == "57014")) {
        number = kErrTimeout;
    }
    throw DbError(number, std::string(source), Scrub(description), std::move(diags));
}

ConnectRequest PrepareConnect(std::string_view connect_string, std::string_view user,
                              std::string_view password) {
    ConnectRequest request;
    auto attrs = ParseConnectString(connect_string);
    for (const auto& a : attrs) {
        if ((EqualsNoCase(a.key, "PWD") || EqualsNoCase(a.key, "Password")) && !a.value.empty()) {
            request.secrets.push_back(a.value);
        }
    }
    if (!password.empty()) request.secrets.emplace_back(password);

    std::string& text = request.text;
    text = std::string(connect_string);
    if (!text.empty() && text.back() != ';') text += ';';
    if (!user.empty()) text += "UID=" + Braced(user) + ";";
    if (!password.empty()) text += "PWD=" + Braced(password) + ";";
    request.postgres = IsPostgresDriver(FindAttribute(attrs, "Driver"));
    if (request.postgres) {
        auto add = [&](std::string_view key, std::string_view value) {
            if (!FindAttribute(attrs, key))
                text += std::string(key) + "=" + std::string(value) + ";";
        };
        // Translated statements keep T-SQL's literals, where a backslash is a character:
        // the session reads them so whatever the server's default is.
        add("pqopt", "{options='-c search_path=public,dbo -c standard_conforming_strings=on'}");
        add("CommLog", "0");
        add("Debug", "0");
        add("BoolsAsChar", "0");
        add("MaxVarcharSize", "8000");
        add("TextAsLongVarchar", "0");
        // Results come through a cursor, a few thousand rows a fetch: the layer copies every
        // row into a recordset of its own, and a driver holding the whole result beside it
        // doubled the memory of a large read.
        add("UseDeclareFetch", "1");
        add("Fetch", std::to_string(kCursorFetchRows));
    }
    // The values the caller gave are checked as the driver manager will read them, together
    // with the user and password, which travel as UID and PWD.
    std::vector<ConnectAttribute> given = attrs;
    if (!user.empty()) given.push_back({"UID", std::string(user)});
    if (!password.empty()) given.push_back({"PWD", std::string(password)});
    CheckConnectLimits(given, ToWide(text).size(), request.postgres);
    return request;
}

void Connection::Connect(std::string_view connect_string, std::string_view user,
                         std::string_view password) {
    Connect(PrepareConnect(connect_string, user, password), 0);
}

void Connection::Connect(ConnectRequest request, int32_t login_timeout) {
    if (connected_) Raise(kErrConnectFailed, kSource, "The connection is already open.");
    secrets_ = std::move(request.secrets);
    broken_ = false;
    // The driver turns this into the client library's connect_timeout, which bounds the whole
    // opening: a server that takes the connection but never answers (a stopped process) ends
    // in an error instead of a wait without end.
    SQLSetConnectAttr(
        dbc_, SQL_ATTR_LOGIN_TIMEOUT,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(login_timeout > 0 ? login_timeout : 0)),
        0);
    auto wide = ToWide(request.text);
    SQLSMALLINT out_length = 0;
    // The PostgreSQL driver sets the process's locale while it connects (to learn the locale's
    // encoding) and reads the name setlocale returns: a second thread connecting at the same
    // time frees that name under it. Its connects go one at a time.
    static std::mutex driver_locale;
    std::unique_lock serial(driver_locale, std::defer_lock);
    if (request.postgres) serial.lock();
    SQLRETURN rc =
        SQLDriverConnectW(dbc_, nullptr, wide.data(), static_cast<SQLSMALLINT>(wide.size()),
                          nullptr, 0, &out_length, SQL_DRIVER_NOPROMPT);
    if (serial.owns_lock()) serial.unlock();
    if (!Ok(rc)) {
        RaiseFrom(kErrConnectFailed, kSource, SQL_HANDLE_DBC, dbc_,
                  "The connection could not be opened");
    }
    text_ = std::move(request.text);
    postgres_ = request.postgres;
    connected_ = true;
}

void Connection::Disconnect() {
    if (!connected_) return;
    SQLDisconnect(dbc_);
    connected_ = false;
}

void Connection::Run(std::string_view sql) {
    Statement statement(*this);
    statement.Execute(sql);
    while (statement.MoreResults()) {
    }
}

std::string Connection::InfoString(SQLUSMALLINT info) {
    SQLWCHAR buffer[512] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetInfoW(dbc_, info, buffer, sizeof buffer, &length);
    if (!Ok(rc)) RaiseFrom(kErrAdoProvider, kSource, SQL_HANDLE_DBC, dbc_, "SQLGetInfo failed");
    size_t chars = std::min<size_t>(static_cast<size_t>(length) / sizeof(SQLWCHAR), 511);
    return FromWide(buffer, chars);
}

uint32_t Connection::InfoUInt32(SQLUSMALLINT info) {
    SQLUINTEGER value = 0;
    SQLRETURN rc = SQLGetInfoW(dbc_, info, &value, sizeof value, nullptr);
    if (!Ok(rc)) RaiseFrom(kErrAdoProvider, kSource, SQL_HANDLE_DBC, dbc_, "SQLGetInfo failed");
    return value;
}

// --- statements ---------------------------------------------------------------------------------

Statement::Statement(Connection& connection) : connection_(connection) {
    if (!connection.Connected()) Raise(kErrAdoClosed, kSource);
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &stmt_))) {
        connection.RaiseFrom(kErrAdoProvider, kSource, SQL_HANDLE_DBC, connection.Handle(),
                             "No statement handle could be made");
    }
}

Statement::~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }

void Statement::Check(SQLRETURN rc, std::string_view what) {
    infos_.clear();
    if (rc == SQL_SUCCESS_WITH_INFO) infos_ = connection_.Diagnostics(SQL_HANDLE_STMT, stmt_);
    if (!Ok(rc) && rc != SQL_NO_DATA) {
        connection_.RaiseFrom(kErrAdoProvider, kSource, SQL_HANDLE_STMT, stmt_, what,
                              time_limited_);
    }
}

void Statement::SetQueryTimeout(int32_t seconds) {
    // A statement starts without a limit; setting one costs the driver a round trip to the
    // server whenever the limit changes.
    if (seconds <= 0) return;
    Check(SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT,
                         reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0),
          "The time-out could not be set");
    time_limited_ = true;
}

void Statement::BindParameter(SQLUSMALLINT position, SQLSMALLINT sql_type, SQLULEN size,
                              std::optional<std::string> value) {
    if (position == 0) Raise(kErrAdoArguments, kSource, "Parameters are numbered from 1.");
    // The buffers must stay where they are until the statement runs.
    param_values_.reserve(64);
    param_lengths_.reserve(64);
    if (param_values_.size() >= 64) Raise(kErrAdoArguments, kSource, "Too many parameters.");
    param_values_.push_back(value ? ToWide(*value) : std::basic_string<SQLWCHAR>());
    param_lengths_.push_back(
        value ? static_cast<SQLLEN>(param_values_.back().size() * sizeof(SQLWCHAR))
              : SQL_NULL_DATA);
    auto& buffer = param_values_.back();
    SQLULEN column_size = std::max<SQLULEN>({size, static_cast<SQLULEN>(buffer.size()), 1});
    SQLRETURN rc = SQLBindParameter(
        stmt_, position, SQL_PARAM_INPUT, SQL_C_WCHAR, sql_type, column_size, 0, buffer.data(),
        static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR)), &param_lengths_.back());
    Check(rc, "A parameter could not be bound");
}

void Statement::Execute(std::string_view text) {
    auto wide = ToWide(text);
    // The driver writes its cursor's statements after the text on the same line, where a
    // closing line comment would swallow them: the text always ends its last line.
    if (wide.empty() || wide.back() != '\n') wide.push_back(static_cast<SQLWCHAR>('\n'));
    SQLRETURN rc = SQLExecDirectW(stmt_, wide.data(), static_cast<SQLINTEGER>(wide.size()));
    Check(rc, "The statement failed");
}

std::vector<Column> Statement::Columns() {
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(stmt_, &count), "The result could not be described");
    std::vector<Column> columns(static_cast<size_t>(count));
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT name_length = 0, nullable = 0;
        Column& c = columns[i - 1];
        Check(SQLDescribeColW(stmt_, i, name, 256, &name_length, &c.sql_type, &c.size,
                              &c.decimal_digits, &nullable),
              "A column could not be described");
        c.name = FromWide(name, std::min<size_t>(static_cast<size_t>(name_length), 255));
    }
    return columns;
}

bool Statement::Fetch() {
    SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) return false;
    Check(rc, "Rows could not be read");
    return true;
}

std::optional<std::string> Statement::GetText(SQLUSMALLINT index) {
    if (buffer_.empty()) buffer_.resize(2048);
    // Long values come in chunks; they are joined before conversion so that a surrogate pair
    // cut at a chunk's end stays whole.
    std::basic_string<SQLWCHAR> joined;
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc =
            SQLGetData(stmt_, index, SQL_C_WCHAR, buffer_.data(),
                       static_cast<SQLLEN>(buffer_.size() * sizeof(SQLWCHAR)), &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!Ok(rc)) Check(rc, "A value could not be read");
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        size_t capacity = buffer_.size() - 1;  // room for the terminator
        size_t chars = (indicator == SQL_NO_TOTAL ||
                        static_cast<size_t>(indicator) / sizeof(SQLWCHAR) > capacity)
                           ? capacity
                           : static_cast<size_t>(indicator) / sizeof(SQLWCHAR);
        if (rc == SQL_SUCCESS && joined.empty()) return FromWide(buffer_.data(), chars);
        joined.append(buffer_.data(), chars);
        if (rc == SQL_SUCCESS) break;
    }
    return FromWide(joined.data(), joined.size());
}

bool Statement::MoreResults() {
    SQLRETURN rc = SQLMoreResults(stmt_);
    if (rc == SQL_NO_DATA) return false;
    Check(rc, "The statement failed");
    return true;
}

}  // namespace arp::odbc
