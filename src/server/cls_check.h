// clsCheck: validation of period changes and account settings (src/validate/).
#pragma once

#include <memory>
#include <string>

#include "platform/ado/recordset.h"
#include "platform/automation/date.h"
#include "platform/automation/object.h"

namespace arp {

class CParse;
class CDataSource;

class clsCheck : public Object {
  public:
    static constexpr const char* kProgId = "nuvArpAmountCheck.clsCheck";

    std::string_view TypeName() const override { return "clsCheck"; }
    const DispatchTable* Dispatch() const override;

    // --- interface _clsCheck, in slot order ---------------------------------------------------
    bool IsCanChangePeriod(const std::string& sDsn, std::string& sReturnMsg, int32_t lYear,
                           int32_t lPeriod, Date dOldBeginDate, Date dOldEndDate,
                           Date dNewBeginDate, Date dNewEndDate);
    ado::RecordsetPtr CheckValidAccount(const std::string& sDsn, int32_t lClassTypeID = 0);

    // Declared in this order so that teardown releases m_DataSource before m_Parse.
    std::shared_ptr<CParse> m_Parse;
    std::shared_ptr<CDataSource> m_DataSource;

  private:
    // Replaces m_Parse and m_DataSource with ones made from the properties string.
    void InitDataSource(const std::string& sDsn);

    // The item class's name field of the current row in the language: sField for "CHS" (with
    // "_Chs" when bSuffixChs), "_Cht" for "CHT", "_en" for "EN" (any case); "" for any other
    // language. A NULL name is error 94.
    static std::string GetLangFieldValue(const ado::Recordset& rs, const std::string& sLanguage,
                                         const std::string& sField, bool bSuffixChs);
    // The empty, open in-memory findings recordset: FID, FErrType, FErrInfo, FKey.
    static ado::RecordsetPtr CreateErrInfoRs();
    // The items of the class's table whose receivable/payable accounts are missing
    // (lCheckType 0) or not controlled by the system (any other lCheckType).
    static std::string GetAccountCheckSql(const std::string& sTable, int32_t lItemClassID,
                                          int32_t lCheckType);
};

}  // namespace arp
