// The T-SQL of clsPublic's lookups, built apart from the members that run it so that the
// translation cases run the very texts the lookups send.
#pragma once

#include <cstdint>
#include <string>

namespace arp::billsvc {

// The base-data table of an item class ("" when the class names none).
std::string ItemClassTableSql(int32_t item_class);

// One account column of one item of a base-data table.
std::string ItemAccountSql(const std::string& column, const std::string& table, int32_t item);

// The bill type's own account where the module's tables are installed; elsewhere an empty set.
std::string BillTypeAccountSql(int32_t class_type_id);

}  // namespace arp::billsvc
