// Allocation of totals over the rows of a bill: sharing options spread a total over the rows in
// order, each row taking at most its capacity; derived options compute an amount per row from a
// source column, a rate and a rounding. clsPublic's three switch-data methods are these.
#pragma once

#include <string>

#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/vector.h"

namespace arp::billsvc {

// The fullest form: room = capacity less a second column, the last row may take more than its
// room (bCanOverAmt), plan columns copied into remain columns (bCopyFields), and the walk stops
// once the last sharing option of the list has nothing left to place.
bool GetSwitchDataExt(const std::string& sDsn, ado::RecordsetPtr& rsEntry, VectorPtr& vOption,
                      const DictionaryPtr& dFilter, std::string& strErrMsg);
// Every row is visited; a row whose capacity a sharing option fills is marked full, and the
// derived options after it on that row write their capacity (bSwitchRobEntry: see the .cpp).
bool GetSwitchData(ado::RecordsetPtr& rsEntry, const VectorPtr& vOption, std::string& strErrMsg,
                   const DictionaryPtr& dFilter = nullptr);
// The rows are Dictionaries of a Vector; no sign test, no switches.
bool GetSwitchVectData(VectorPtr& rsEntry, const VectorPtr& vOption, std::string& strErrMsg);

}  // namespace arp::billsvc
