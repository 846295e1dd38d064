// clsPublic: amount settlement. The passes live in billsvc/settlement; the class adds the
// currency lookup through its own GetData, which is where the settlement votes.
#include <exception>

#include "billsvc/settlement.h"
#include "platform/automation/object_context.h"
#include "server/cls_public.h"

namespace arp {

bool clsPublic::AmtSettlement(const std::string& sDsn, ado::RecordsetPtr& rsSrcBill,
                              ado::RecordsetPtr& rsDestBill, VectorPtr& rsChkInfo,
                              int32_t lCheckAmtFor, int32_t lCheckWithQty,
                              const DictionaryPtr& dDictSwitch) {
    return billsvc::AmtSettlement(
        sDsn, rsSrcBill, rsDestBill, rsChkInfo, lCheckAmtFor, lCheckWithQty, dDictSwitch,
        [this](const std::string& dsn) { return GetLocalCurrencyScale(dsn); });
}

int32_t clsPublic::GetLocalCurrencyScale(const std::string& sDsn) {
    try {
        ado::RecordsetPtr rs = GetData(
            sDsn,
            "select fcurrencyid, fnumber, fname, fexchangerate, fscale from t_currency where "
            "fcurrencyid = 1");
        if (!rs) Raise(kErrObjectNotSet);
        int32_t scale = rs->Value("FScale").ToLong();
        RequireObjectContext().SetComplete();
        return scale;
    } catch (const std::exception&) {
        if (ObjectContext* context = GetObjectContext()) context->SetAbort();
        return 2;
    }
}

}  // namespace arp
