#include "billsvc/lookup_sql.h"

namespace arp::billsvc {

std::string ItemClassTableSql(int32_t item_class) {
    return "select isnull(FSqlTableName,'') as FSqlTableName from t_itemclass where "
           "fitemclassid = " +
           std::to_string(item_class);
}

std::string ItemAccountSql(const std::string& column, const std::string& table, int32_t item) {
    return "select " + column + " from " + table + " where fitemid = " + std::to_string(item);
}

std::string BillTypeAccountSql(int32_t class_type_id) {
    // t_rp_billType carries the bill type's own account only where the module's tables are
    // installed; elsewhere the script answers an empty set.
    return "if exists (select * from dbo.sysobjects where id = "
           "object_id(N'[dbo].[t_rp_contact]') and xtype = 'u')\r\n"
           " select fid,isnull(FAccountID,0) as FAccountID from t_rp_billType where fid = " +
           std::to_string(class_type_id) + " \r\n else  select * from t_item where 1 = 0  ";
}

}  // namespace arp::billsvc
