/*
 * Runs a parameterised text through the connection it is given. Parameters are checked when
 * created, when appended and once more when run, then bound by position to an ODBC statement; the
 * text is translated to the server's dialect, and Connection::Run executes it, reads the result
 * and records errors.
 */
#include "platform/ado/command.h"

#include "platform/odbc/odbc.h"

namespace arp::ado {

namespace {

constexpr const char* kSource = "ADODB.Command";

// The single list of supported types: CheckParameter refuses a type that gives nullopt here, so a
// new type is added here and, if it is not sent as plain text, in Execute's conversion too.
std::optional<SQLSMALLINT> SqlTypeOf(int32_t type) {
    switch (type) {
        case adVarChar:
            return SQL_VARCHAR;
        case adVarWChar:
            return SQL_WVARCHAR;
        case adChar:
            return SQL_CHAR;
        case adWChar:
            return SQL_WCHAR;
        case adInteger:
            return SQL_INTEGER;
        default:
            return std::nullopt;
    }
}

void CheckParameter(const Parameter& p) {
    if (!SqlTypeOf(p.Type)) {
        Raise(
            kErrAdoArguments, kSource,
            "Parameter \"" + p.Name + "\": type " + std::to_string(p.Type) + " is not supported.");
    }
    if (p.Direction != adParamInput) {
        Raise(kErrAdoArguments, kSource,
              "Parameter \"" + p.Name + "\": only input parameters are supported.");
    }
    if (p.Size < 0)
        Raise(kErrAdoArguments, kSource, "Parameter \"" + p.Name + "\": negative size.");
}

}  // namespace

ParameterPtr Command::CreateParameter(std::string name, int32_t type, int32_t direction,
                                      int32_t size, Variant value) const {
    auto p = std::make_shared<Parameter>();
    p->Name = std::move(name);
    p->Type = type;
    p->Direction = direction;
    p->Size = size;
    p->Value = std::move(value);
    CheckParameter(*p);
    return p;
}

void Command::AppendParameter(ParameterPtr parameter) {
    if (!parameter) Raise(kErrObjectNotSet, kSource);
    // The parameter's fields are public and may have been changed since CreateParameter checked
    // them.
    CheckParameter(*parameter);
    parameters_.push_back(std::move(parameter));
}

// The index counts from 0, while the bound positions count from 1: Parameters(0) belongs to the
// first "?".
const ParameterPtr& Command::Parameters(int32_t index) const {
    if (index < 0 || index >= ParameterCount()) {
        Raise(kErrAdoNotFound, kSource,
              DefaultDescription(kErrAdoNotFound) + " (parameter " + std::to_string(index) + ")");
    }
    return parameters_[index];
}

RecordsetPtr Command::Execute() {
    if (!ActiveConnection || ActiveConnection->State() != adStateOpen) {
        Raise(kErrAdoConnectionUnusable, kSource,
              "The connection cannot be used to perform this operation: it is closed or missing.");
    }
    if (CommandType != adCmdText && CommandType != adCmdUnspecified) {
        Raise(kErrAdoArguments, kSource, "Only text commands are supported.");
    }
    odbc::Statement statement(ActiveConnection->Native());
    SQLUSMALLINT position = 1;
    for (const auto& p : parameters_) {
        // The caller may still hold the shared parameter and change it after appending. This check
        // is also what makes dereferencing SqlTypeOf below valid.
        CheckParameter(*p);
        // A value longer than the declared size is sent whole: cutting it would quietly change
        // what the statement compares with.
        std::optional<std::string> value;
        // A Null value leaves `value` without content, which keeps it distinct from an empty
        // string.
        if (!p->Value.IsNull()) {
            value = p->Type == adInteger ? std::to_string(p->Value.ToLong()) : p->Value.ToString();
        }
        statement.BindParameter(position++, *SqlTypeOf(p->Type), static_cast<SQLULEN>(p->Size),
                                std::move(value));
    }
    std::string server_text = ToServerText(ActiveConnection->ServerDialect(), CommandText);
    RecordsetPtr rs = ActiveConnection->Run(statement, server_text, CommandTimeout);
    // Run answers nullptr when no result had columns; callers get a closed recordset instead of a
    // null pointer.
    if (!rs) return NewRecordset();
    rs->SetActiveConnection(ActiveConnection);
    return rs;
}

}  // namespace arp::ado
