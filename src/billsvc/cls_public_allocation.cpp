// clsPublic: allocation of totals over rows (billsvc/allocation).
#include "billsvc/allocation.h"
#include "server/cls_public.h"

namespace arp {

// The message comes before dFilter here, unlike in GetSwitchDataExt. A null dFilter means the
// switch counts as False.
bool clsPublic::GetSwitchData(ado::RecordsetPtr& rsEntry, const VectorPtr& vOption,
                              std::string& strErrMsg, const DictionaryPtr& dFilter) {
    return billsvc::GetSwitchData(rsEntry, vOption, strErrMsg, dFilter);
}

// Needs a dFilter: a null one answers false with the text in strErrMsg. The allocation does not
// use sDsn.
bool clsPublic::GetSwitchDataExt(const std::string& sDsn, ado::RecordsetPtr& rsEntry,
                                 VectorPtr& vOption, const DictionaryPtr& dFilter,
                                 std::string& strErrMsg) {
    return billsvc::GetSwitchDataExt(sDsn, rsEntry, vOption, dFilter, strErrMsg);
}

// Changes the row Dictionaries inside rsEntry in place.
bool clsPublic::GetSwitchVectData(VectorPtr& rsEntry, const VectorPtr& vOption,
                                  std::string& strErrMsg) {
    return billsvc::GetSwitchVectData(rsEntry, vOption, strErrMsg);
}

}  // namespace arp
