// The SQL fragments of the data-access stand-in. The caller splices them into T-SQL unchanged,
// so every name that goes into them must be a plain identifier; anything else is refused.
#include "platform/components/data_access.h"

#include <cctype>

#include "platform/automation/error.h"

namespace arp::components {
namespace {

[[noreturn]] void Refuse(const std::string& what) {
    Raise(kErrInvalidCall, kDataAccessProgId, what);
}

// Letters, digits and "_", not starting with a digit.
const std::string& Identifier(const std::string& name, const char* what) {
    // The casts keep isdigit and isalnum defined for bytes above 127, which a plain char may hold
    // as negative numbers.
    bool ok = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok) Refuse(std::string("not a plain name for ") + what + ": " + name);
    return name;
}

// A missing key reads as empty text; Identifier refuses that for the required names, while for
// BillTableAs and BillCol it means not given.
std::string TextOf(const DictionaryPtr& d, const char* key) {
    return d->Lookup(key) ? d->Item(key).ToString() : std::string();
}

DictionaryPtr Fragments(const VectorPtr& column_mapping, const Variant& rights) {
    // Fails instead of answering empty fragments, which would leave the caller's query without any
    // restriction.
    if (!rights.IsObject() || rights.IsNothing())
        Refuse("no rights information was given for the column mapping");
    auto r = rights.As<Dictionary>();
    // As a number the user id can add only digits and a sign to the SQL.
    int32_t user = r->Item("UserID").ToLong();
    auto restricted = r->Item("AccessInfo").As<Dictionary>();

    std::string from, where;
    for (int32_t i = 1; column_mapping && i <= column_mapping->Count(); ++i) {
        auto m = column_mapping->Item(i).As<Dictionary>();
        const std::string table = Identifier(TextOf(m, "DataTable"), "DataTable");
        // A table without restriction adds neither join nor condition, so From and Where may both
        // come back empty.
        if (!restricted->Lookup(table)) continue;
        const std::string as = Identifier(TextOf(m, "DataTableAs"), "DataTableAs");
        const std::string col = Identifier(TextOf(m, "DataCol"), "DataCol");
        const std::string bill_as = TextOf(m, "BillTableAs");
        const std::string bill_col = TextOf(m, "BillCol");
        const std::string ar = as + "_ar";
        // The user and table tests stand in the ON clause of a left join: a row without a grant
        // survives the join with NULL in FKeyValue, for Where to judge.
        const std::string grant = "left join t_AccessRow " + ar + " on " + ar +
                                  ".FUserID = " + std::to_string(user) + " and lower(" + ar +
                                  ".FTableName) = '" + ToLowerAscii(table) + "' and " + ar +
                                  ".FKeyValue = " + as + "." + col + " ";
        std::string condition;
        if (bill_as.empty() && bill_col.empty()) {
            // The table itself stands in the caller's FROM list under the alias.
            from += grant;
            condition = ar + ".FKeyValue is not null";
        } else {
            // With only one of the two names given, Identifier refuses the empty other.
            const std::string ref =
                Identifier(bill_as, "BillTableAs") + "." + Identifier(bill_col, "BillCol");
            // This join must come before the grant, whose ON clause uses the alias it introduces.
            from += "left join " + table + " " + as + " on " + as + "." + col + " = " + ref + " ";
            from += grant;
            // The parentheses keep these ORs together when several conditions are joined with
            // "and".
            condition =
                "(" + ref + " is null or " + ref + " = 0 or " + ar + ".FKeyValue is not null)";
        }
        where += (where.empty() ? "" : " and ") + condition;
    }
    auto out = NewDictionary();
    out->SetItem("From", from);
    out->SetItem("Where", where);
    return out;
}

}  // namespace

Variant TableDataAccess::GetAccessDataSQL(const VectorPtr& column_mapping, const Variant& rights) {
    return Variant(Fragments(column_mapping, rights));
}

Variant TableDataAccess::GetAccessDataSQL2(const VectorPtr& column_mapping, const Variant& rights) {
    return GetAccessDataSQL(column_mapping, rights);
}

}  // namespace arp::components
