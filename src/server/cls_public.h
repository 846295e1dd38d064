// clsPublic: the bill services — amount settlement, allocation of totals over rows,
// check-information text files and lookups (src/billsvc/), and the plain query (src/common/).
#pragma once

#include <memory>
#include <string>

#include "platform/ado/recordset.h"
#include "platform/automation/date.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/object.h"
#include "platform/automation/vector.h"

namespace arp {

class CParse;
class CDataSource;

class clsPublic : public Object {
  public:
    static constexpr const char* kProgId = "nuvArpAmountCheck.clsPublic";

    std::string_view TypeName() const override { return "clsPublic"; }
    const DispatchTable* Dispatch() const override;

    // --- interface _clsPublic, in slot order --------------------------------------------------
    bool AmtSettlement(const std::string& sDsn, ado::RecordsetPtr& rsSrcBill,
                       ado::RecordsetPtr& rsDestBill, VectorPtr& rsChkInfo,
                       int32_t lCheckAmtFor = 0, int32_t lCheckWithQty = 0,
                       const DictionaryPtr& dDictSwitch = nullptr);
    bool GetSwitchData(ado::RecordsetPtr& rsEntry, const VectorPtr& vOption, std::string& strErrMsg,
                       const DictionaryPtr& dFilter = nullptr);
    bool GetSwitchDataExt(const std::string& sDsn, ado::RecordsetPtr& rsEntry, VectorPtr& vOption,
                          const DictionaryPtr& dFilter, std::string& strErrMsg);
    bool GetSwitchVectData(VectorPtr& rsEntry, const VectorPtr& vOption, std::string& strErrMsg);
    ado::RecordsetPtr GetData(const std::string& sDsn, const std::string& sSql);
    bool WriteCheckInfoByVector(const VectorPtr& rs, const std::string& sFileName);
    bool WriteCheckInfoByRs(const ado::RecordsetPtr& rs, const std::string& sFileName);
    int32_t GetDefaultAcctID(const std::string& sDsn, int32_t ItemClassID, int32_t ItemID,
                             int32_t ClassTypeID);
    Date GetCurFincDate(const std::string& sDsn, bool bArp = true);

    // Declared in this order so that teardown releases m_DataSource before m_Parse.
    std::shared_ptr<CParse> m_Parse;
    std::shared_ptr<CDataSource> m_DataSource;

  private:
    // Replaces m_Parse and m_DataSource with ones made from the properties string.
    void InitDataSource(const std::string& sDsn);
    // The account column of the item-class table for a bill type, "" when it has none.
    static std::string GetAcctFieldName(int32_t ClassTypeID, int32_t ItemClassID);

    // The local currency's decimals, 2 when the lookup fails; every settlement pass asks it,
    // and its query and votes are the settlement's only contact with the database and the
    // object context. The passes themselves are in src/billsvc/settlement.h.
    int32_t GetLocalCurrencyScale(const std::string& sDsn);
};

}  // namespace arp
