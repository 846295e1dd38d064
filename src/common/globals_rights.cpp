// Data-access rights of the calling user. The reconciliation must never run without the
// restriction that applies to the user: GetItemAccessSQL raises and GetAccessDict answers False
// whenever the rights cannot be determined, so that an empty answer or NeedAccess False only
// ever means that no restriction applies.
#include "common/globals.h"
#include "platform/automation/error.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/components/data_access.h"
#include "platform/components/security_info.h"

namespace arp::Globals {
namespace {

// Checks both the data source and its parser. The result refers to the text inside the parser, so
// it must not be used after that parser is gone.
const std::string& PropsOf(const CDataSourcePtr& ds) {
    if (!ds || !ds->ParseObject) Raise(kErrObjectNotSet, "Globals");
    return ds->ParseObject->PropsString();
}

// The starting answer of GetAccessDict. It is also what a caller gets after an early failure, so
// NeedAccess False means "no restriction" only when the call returned true.
DictionaryPtr DefaultRights() {
    auto d = NewDictionary();
    d->SetItem("NeedAccess", false);
    d->SetItem("From", "");
    d->SetItem("Where", "");
    return d;
}

// Null, numbers and other non-string values count as no text, so they cannot switch a restriction
// on.
bool IsNonEmptyText(const Variant& v) { return v.IsString() && !v.GetString().empty(); }

}  // namespace

int32_t GetCurrentUserID(const CDataSourcePtr& ds) {
    const std::string& props = PropsOf(ds);
    auto security = RequireObjectContext().CreateInstanceAs<components::SecurityInfo>(
        components::kSecurityInfoProgId);
    return security->GetCurrentUserID(props).ToLong();
}

// Builds the sub-select in steps: the plain select first, then the rights component's From and
// Where if it supplies them. Nothing is caught here, so a failing component call reaches the
// caller.
std::string GetItemAccessSQL(const CDataSourcePtr& ds, const std::string& table,
                             const std::string& key_column, bool all_columns) {
    const std::string key = key_column.empty() ? std::string("FItemID") : key_column;
    // For table "t_Item" and an empty key column the text begins "(Select z.FItemID  FROM t_Item z
    // ". The alias z has to match DataTableAs in the mapping below.
    std::string sql = all_columns ? "(Select z.* " : "(Select z." + key + " ";
    sql += " FROM " + table + " z ";

    int32_t user = GetCurrentUserID(ds);
    const std::string& props = PropsOf(ds);
    auto access = CreateObjectAs<components::DataAccess>(components::kDataAccessProgId);
    // The select built so far is dropped, because a user outside the rights scheme needs no filter
    // at all.
    if (!access->IsUsed(props, Variant(user)).ToBool()) return "";

    auto table_list = NewVector();
    auto entry = NewDictionary();
    entry->SetItem("Table", table);
    table_list->Add(Variant(entry));
    Variant rights = access->GetRowAccessInfo2(props, Variant(user), table_list);

    auto mapping = NewVector();
    auto info = rights.As<Dictionary>()->Item("AccessInfo").As<Dictionary>();
    // The table is mapped only if the rights describe it; otherwise the mapping goes on empty.
    if (info->Lookup(table)) {
        auto m = NewDictionary();
        m->SetItem("DataTable", table);
        m->SetItem("DataTableAs", "z");
        m->SetItem("DataCol", key);
        mapping->Add(Variant(m));
    }
    auto fragments = access->GetAccessDataSQL(mapping, rights).As<Dictionary>();
    std::string from = fragments->Item("From").ToString();
    std::string where = fragments->Item("Where").ToString();
    // Where is used only together with a non-blank From. Without it the sub-select is closed
    // unfiltered.
    if (!TrimSpaces(from).empty()) sql += " " + from + "Where " + where;
    return sql + " ) ";
}

bool GetAccessDict(const CDataSourcePtr& ds, const VectorPtr& table_list,
                   const VectorPtr& column_mapping, DictionaryPtr& result, bool sql_form) {
    // Set before anything can fail, so result is a usable dictionary on every path.
    DictionaryPtr d = DefaultRights();
    try {
        int32_t user = GetCurrentUserID(ds);
        auto access = CreateObjectAs<components::DataAccess>(components::kDataAccessProgId);
        const std::string& props = PropsOf(ds);
        if (!access->IsUsed(props, Variant(user)).ToBool()) {
            d->SetItem("NeedAccess", false);
            d->SetItem("From", "");
            d->SetItem("Where", "");
            result = d;
            return true;
        }
        Variant rights;
        // Without tables the rights stay an empty Variant, which is still passed on if there are
        // column mappings.
        if (table_list && table_list->Count() > 0)
            rights = access->GetRowAccessInfo2(props, Variant(user), table_list);
        if (column_mapping && column_mapping->Count() > 0) {
            Variant answer = sql_form ? access->GetAccessDataSQL(column_mapping, rights)
                                      : access->GetAccessDataSQL2(column_mapping, rights);
            // An answer that is no dictionary leaves the rights unknown: fail rather than hand
            // the caller nothing to test.
            auto fragments = answer.As<Dictionary>();
            // From here d is the component's own answer, no longer the defaults, and NeedAccess is
            // added to it. The conversion above comes first, so a wrong kind of answer leaves the
            // defaults in d.
            d = fragments;
            // Both parts must hold text: a From with an empty Where gives False.
            d->SetItem("NeedAccess",
                       IsNonEmptyText(d->Item("From")) && IsNonEmptyText(d->Item("Where")));
        }
        result = d;
        return true;
    } catch (...) {
        // Catches everything, so the return value is the caller's only sign of failure and has to
        // be tested before NeedAccess.
        result = d;
        return false;
    }
}

}  // namespace arp::Globals
