// The rights of a user as the rights tables hold them (db/rights.sql).
#include "platform/ado/connection.h"
#include "platform/components/data_access.h"
#include "platform/components/props_connection.h"

namespace arp::components {

Variant TableDataAccess::IsUsed(const std::string& props_string, const Variant& user_id) {
    // Converted before the connection opens, so an id that is no number raises with nothing left
    // to close.
    int32_t user = user_id.ToLong();
    auto cn = OpenDatabaseOf(props_string, kDataAccessProgId);
    auto rs = cn->Execute("select count(*) as FCount from t_AccessUser where FUserID = " +
                          std::to_string(user));
    bool used = !rs->EOF_() && rs->Value("FCount").ToLong() > 0;
    cn->Close();
    return Variant(used);
}

Variant TableDataAccess::GetRowAccessInfo2(const std::string& props_string, const Variant& user_id,
                                           const VectorPtr& table_list) {
    int32_t user = user_id.ToLong();
    auto listed = NewDictionary();
    for (int32_t i = 1; table_list && i <= table_list->Count(); ++i) {
        std::string table = table_list->Item(i).As<Dictionary>()->Item("Table").ToString();
        // Key and value both hold the caller's spelling, which the loop over the recordset reads
        // back.
        listed->SetItem(table, Variant(table));
    }
    auto info = NewDictionary();
    auto cn = OpenDatabaseOf(props_string, kDataAccessProgId);
    auto rs =
        cn->Execute("select FTableName from t_AccessTable where FUserID = " + std::to_string(user));
    for (; !rs->EOF_(); rs->MoveNext()) {
        std::string table = rs->Value("FTableName").ToString();
        // Restrictions on tables outside table_list are dropped, and Fragments then treats those
        // tables as unrestricted, so the list must name each table of the column mapping. The key
        // stored is the listed spelling, not the database's.
        if (listed->Lookup(table)) info->SetItem(listed->Item(table).ToString(), true);
    }
    cn->Close();
    auto rights = NewDictionary();
    // Fragments reads these two items; an empty AccessInfo restricts nothing.
    rights->SetItem("UserID", user);
    rights->SetItem("AccessInfo", Variant(info));
    return Variant(rights);
}

}  // namespace arp::components
