// The T-SQL of clsCheck's two checks: the period-change check's batch and the account-settings
// check's catalogue and item queries. Built apart from the members that run them, so that the
// translation cases run the very texts the checks send.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arp::validate {

// Whether a module bill lies on or after `day` (ISO date), where the module's bill table is a
// user table; an empty result otherwise.
std::string PeriodChangeBatch(const std::string& day);

// The item classes named by profile keys "FItemClass<side><id>", the id cut from the key.
inline constexpr const char* kItemClassKeysSql =
    "select fkey, substring(fkey, len('FItemClassAR') + 1,len(fkey) - len('FItemClassAr')) "
    "as FItemClassID from t_rp_systemprofile where fkey like 'FItemClass%' ";

// The classes of `class_list` (decimal ids joined by ",") that name a base-data table.
std::string ItemClassesSql(const std::string& class_list);

// The account columns that the class's item query reads.
std::vector<std::string> AccountColumns(int32_t item_class);

// The table's name when it is a table of the database, with each of the class's account
// columns it has (no row when there is no such table).
std::string ItemTableSql(const std::string& table, int32_t item_class);

// The items of the class's table that lack an account (check_type 0) or carry one the system
// does not control (1).
std::string AccountCheckSql(const std::string& table, int32_t item_class, int32_t check_type);

}  // namespace arp::validate
