// clsInitBalCheck: the reconciliation of the module's balances with the general ledger and the
// initialisation and closing checks. Its members live in the folders of those subsystems
// (src/reconcile/, src/checks/); the class is declared once, here.
#pragma once

#include <memory>
#include <string>

#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/object.h"
#include "platform/automation/vector.h"

namespace arp {

class CParse;
class CDataSource;

class clsInitBalCheck : public Object {
  public:
    static constexpr const char* kProgId = "nuvArpAmountCheck.clsInitBalCheck";

    std::string_view TypeName() const override { return "clsInitBalCheck"; }
    const DispatchTable* Dispatch() const override;

    // --- interface _clsInitBalCheck, in slot order -------------------------------------------
    bool CheckInitData(const std::string& sDsn, const DictionaryPtr& dFilter,
                       ado::RecordsetPtr& rsReturn);
    ado::RecordsetPtr GetClosingAmtCheck(const std::string& sDsn, DictionaryPtr& dFilter);
    ado::RecordsetPtr GetInitAmtCheck(const std::string& sDsn, DictionaryPtr& dFilter);
    bool GetClosingCheckDataSql(DictionaryPtr& dFilter);
    bool GetAmtCheckDataSql(DictionaryPtr& dFilter);
    bool CheckClosingData(const std::string& sDsn, const DictionaryPtr& dOption,
                          ado::RecordsetPtr& rsReturn, bool& bCanClose);
    std::string GetUnVchExtBillStr(const DictionaryPtr& dFilter);
    std::string GetUnVchBillStr(const DictionaryPtr& dFilter);
    ado::RecordsetPtr GetData(const std::string& sDsn, const std::string& sSql);
    VectorPtr GetCheckItemDict(const std::string& sDsn, const DictionaryPtr& dFilter);
    std::string GetUnVchInvoiceStr(DictionaryPtr& dFilter);
    std::string GetUnAccountArpBillStr(DictionaryPtr& dFilter);
    std::string GetUnVchArpBillStr(DictionaryPtr& dFilter);
    std::string GetUnAuditArpBillStr(DictionaryPtr& dFilter);
    std::string GetNoBillVoucherStr(DictionaryPtr& dFilter);

    // Declared in this order so that teardown releases m_DataSource before m_Parse.
    std::shared_ptr<CParse> m_Parse;
    std::shared_ptr<CDataSource> m_DataSource;

  private:
    // Tests reach the private builders through this (defined by the tests only).
    friend struct ClsInitBalCheckProbe;

    // Replaces m_Parse and m_DataSource with ones made from the properties string.
    void InitDataSource(const std::string& sDsn);

    // --- provisional-estimate amounts of the payable side (src/reconcile/zangu_*.cpp) --------
    // The stock-receipt entry rows of bill kind 11 or 12 (a String; "" for another kind).
    Variant GetZanGuBillSql(DictionaryPtr& dFilter, int32_t& lBillKind);
    // The SELECT of the provisional amounts of kind 1 or 2, before the period (bBegin) or in it.
    std::string GetZanGuAmtSql(DictionaryPtr& dFilter, int32_t lKind, bool bBegin);

    // --- balance reconciliation (src/reconcile/) ----------------------------------------------
    // Runs the four scripts of dFilter on cn in their order, the provisional-estimate updates of
    // the payable side between the second and the third, yielding after each stage.
    void RunAmtCheckScripts(const ado::ConnectionPtr& cn, DictionaryPtr& dFilter, bool bArp,
                            bool bZanGu, bool bWeiWai, int32_t currency);
    // CREATE text of the closing reconciliation's work tables.
    std::string GetAmtTempTableSql(bool bShowDetail);
    // Copies the side's settlement entries into #tempCheckInfo on cn and writes the SELECT over
    // them as "strCheckInfoSQL" ("" when the setting switches them off).
    bool BuildCheckInfoSql(const ado::ConnectionPtr& cn, DictionaryPtr& dFilter, bool bIsAR,
                           const std::string& sAlias, bool bChkForAdjust);
    // The module-side and the ledger-side amount scripts.
    std::string GetInitArpAmtSql(DictionaryPtr& dFilter);
    std::string GetInitGlAmtSql(DictionaryPtr& dFilter);
    // Rights dictionaries {NeedAccess, From, Where} for the scripts' source tables; they raise
    // when the rights cannot be determined.
    DictionaryPtr GetZanGuAccessDict();
    DictionaryPtr GetBegDataAccessDict();
    DictionaryPtr GetContactBalAccessDict();
    bool GetAccessDictByFilter(DictionaryPtr& dFilter, DictionaryPtr& dAccess, bool bSqlForm);
    // The update script that adds the provisional amounts of kind 1 or 2 to the work table.
    std::string GetZanGuUpdateSql(DictionaryPtr dFilter, int32_t lKind);

    // --- the closing check (src/checks/) ------------------------------------------------------
    // A new, empty recordset of the closing check's findings.
    ado::RecordsetPtr CreateCheckInfoRs();
    // Appends the side's three bill-and-voucher consistency items, which name a checking
    // component instead of a SELECT (nothing calls it).
    bool AddBillVchCheckItems(const std::string& sDsn, DictionaryPtr& dFilter,
                              VectorPtr& catalogue);

    // --- check-item queries of the closing check (src/checks/) --------------------------------
    // Each answers the text of one SELECT whose rows are the findings of a check item, built
    // from the options of dFilter; none runs anything or writes into dFilter. The sDsn
    // parameters are the catalogue's and are not used.
    // Cash-purchase expense invoices of the period not fully settled (both sides alike).
    std::string GetUnCheckExpenseInvoiceStr(DictionaryPtr& dFilter);
    // Inventory invoices whose period differs from their module bill's or their finance date's.
    std::string GetPeriodDiffInvoiceStr(DictionaryPtr dFilter);
    // Module bills of the period whose voucher lies in another period.
    std::string GetVchPeriodDiffBillStr(const std::string& sDsn, DictionaryPtr& dFilter);
    // A one-row SELECT of the message when the inventory system's or the ledger's current period
    // does not fit the period, or "" when both fit; reads the profile through m_DataSource.
    std::string GetSysPeriodCheckStr(const std::string& sDsn, DictionaryPtr& dFilter);
    // Receipts or payments of the cash system in the period that are not confirmed.
    std::string GetUnConfirmCashBillStr(const std::string& sDsn, DictionaryPtr& dFilter);
    // One exchange-rate adjustment of the side in the period (nothing calls it).
    std::string GetAdjustRateStr(DictionaryPtr& dFilter);
};

}  // namespace arp
