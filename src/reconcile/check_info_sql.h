// The settlement entries of one side as a source of module-side amounts: the copy into
// #tempCheckInfo and the SELECT over it that the period script appends to its own rows.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/dictionary.h"

namespace arp::reconcile {

// The setting query: a row means the side's settlement entries are not to be counted.
std::string PreNeedVoucherSql(bool is_ar);

// SELECT ... INTO #tempCheckInfo of the side's settlement entries (check type 1).
std::string CheckInfoIntoSql(bool is_ar);

// The two halves over #tempCheckInfo (alias `alias`): entries before the period summed into a
// begin balance, "Union All", entries of the period summed into debit and credit.
std::string CheckInfoSelectSql(const Dictionary& filter, std::string_view alias, bool is_ar,
                               bool adjust, int32_t periods_per_year);
// The same for a user described by the contact balances' rights dictionary (NeedAccess, From,
// Where): with NeedAccess the halves read only the entries the user may see.
std::string CheckInfoSelectSql(const Dictionary& filter, std::string_view alias, bool is_ar,
                               bool adjust, int32_t periods_per_year, const DictionaryPtr& rights);

}  // namespace arp::reconcile
