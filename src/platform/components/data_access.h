// "NUVBase.DataAccess": row-level data-access rights of a user as SQL fragments.
//
// Our stand-in keeps the rights in three tables of the product database (db/rights.sql):
//   t_AccessUser  (FUserID)                          users under row-level rights;
//   t_AccessTable (FUserID, FTableName)              base-data tables restricted for that user;
//   t_AccessRow   (FUserID, FTableName, FKeyValue)   the keys of those tables the user may see.
// Table names compare without regard to case. For each restricted table of a column mapping
// the fragments join the user's visible keys on the mapping's aliases; a caller's row whose
// reference column is NULL or 0 refers to no row of that table and stays visible.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/dictionary.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/automation/vector.h"

namespace arp::components {

inline constexpr const char* kDataAccessProgId = "NUVBase.DataAccess";

class DataAccess : public Object {
  public:
    std::string_view TypeName() const override { return "DataAccess"; }
    // True when row-level rights apply to the user.
    virtual Variant IsUsed(const std::string& props_string, const Variant& user_id) = 0;
    // A Dictionary of the user's rights for the listed tables (a Vector of Dictionary {Table});
    // its item "AccessInfo" is a Dictionary whose Lookup(table) answers whether it is restricted.
    virtual Variant GetRowAccessInfo2(const std::string& props_string, const Variant& user_id,
                                      const VectorPtr& table_list) = 0;
    // A Dictionary {From, Where} for the column mapping (Vector of Dictionary {DataTable,
    // DataTableAs, DataCol[, BillTableAs, BillCol]}) under the rights.
    virtual Variant GetAccessDataSQL(const VectorPtr& column_mapping, const Variant& rights) = 0;
    virtual Variant GetAccessDataSQL2(const VectorPtr& column_mapping, const Variant& rights) = 0;
};

class TableDataAccess : public DataAccess {
  public:
    Variant IsUsed(const std::string& props_string, const Variant& user_id) override;
    Variant GetRowAccessInfo2(const std::string& props_string, const Variant& user_id,
                              const VectorPtr& table_list) override;
    Variant GetAccessDataSQL(const VectorPtr& column_mapping, const Variant& rights) override;
    // The second form gives the same fragments.
    Variant GetAccessDataSQL2(const VectorPtr& column_mapping, const Variant& rights) override;
};

}  // namespace arp::components
