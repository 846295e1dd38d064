// clsInitBalCheck: the provisional-estimate ("暂估") amounts of the payable
// reconciliation.
//
// Stock receipts carried at a provisional amount until their purchase invoices
// are hooked do not stand in the suppliers' balances of the module; on request
// the reconciliation adds them to the module side so that the comparison with
// the ledger includes them. These members only build text: the entry points run
// the update script on their own connection.
#include <cstdint>
#include <limits>

#include "common/c_data_source.h"
#include "common/globals.h"
#include "common/sql_text.h"
#include "platform/automation/factory.h"
#include "platform/components/inventory_profile.h"
#include "reconcile/zangu_sql.h"
#include "server/cls_init_bal_check.h"

namespace arp {

namespace {

bool RightsFlag(const Variant& v) { return !v.IsNull() && v.ToBool(); }

}  // namespace

Variant clsInitBalCheck::GetZanGuBillSql(DictionaryPtr& /*dFilter*/, int32_t& lBillKind) {
    return Variant(zangu::BillRowsSql(lBillKind));
}

std::string clsInitBalCheck::GetZanGuAmtSql(DictionaryPtr& dFilter, int32_t lKind, bool bBegin) {
    zangu::AmtSelectInput in;
    in.kind = lKind;
    in.begin = bBegin;
    in.periods_per_year = Globals::GetPeriodsPerYear(m_DataSource);

    const Dictionary& f = *dFilter;
    in.arp = f.Item("bArp").ToBool();
    in.init_check = f.Item("bInitCheck").ToBool();
    in.chk_for_adjust = f.ItemOrDefault("bChkForAdjust", false).ToBool();
    in.closing = f.ItemOrDefault("bClosingAmt", false).ToBool();
    in.show_detail = f.Item("bShowDetail").ToBool();
    const std::string sDSN = f.ItemOrDefault("sDSN", "").ToString();
    {
        // Whether the inventory keeps provisional-estimate vouchers decides the
        // form.
        auto profile =
            CreateObjectAs<components::SystemProfile>(components::SystemProfile::kProgId);
        in.hook_form = profile->GetSysProfile(sDSN, "IC", "MakeZanGuVoucher", Variant(int16_t{0}))
                           .ToString() == "0";
        in.ic_start_date = Globals::GetICStartDate(m_DataSource).ToIsoDate();
    }

    const int32_t year = IntOption(f, "BYear");
    const int32_t period = IntOption(f, "BPeriod");
    in.item_filter = f.Item("bItemFilter").ToBool();
    const DictionaryPtr rights = GetZanGuAccessDict();

    in.item_class = IntOptionText(f, "ItemClass");
    if (!in.closing) in.acct_list = AccountListText(f, "AcctList");
    const int64_t cur = int64_t{year} * in.periods_per_year + period;
    if (cur < std::numeric_limits<int32_t>::min() || cur > std::numeric_limits<int32_t>::max())
        Raise(kErrOverflow);
    in.cur = static_cast<int32_t>(cur);
    if (!in.chk_for_adjust) in.currency_id = IntOption(f, "CurrencyID");
    in.str_item_filter = f.Item("strItemFilter").ToString();
    in.need_access = RightsFlag(rights->Item("NeedAccess"));
    if (in.need_access) {
        in.rights_from = rights->Item("From").ToString();
        in.rights_where = rights->Item("Where").ToString();
    }

    if (in.arp || (lKind != 1 && lKind != 2)) return {};
    int32_t bill_kind = lKind == 1 ? 11 : 12;
    in.bills = GetZanGuBillSql(dFilter, bill_kind).ToString();
    return zangu::AmtSelectSql(in);
}

std::string clsInitBalCheck::GetZanGuUpdateSql(DictionaryPtr dFilter, int32_t lKind) {
    zangu::UpdateInput in;
    in.kind = lKind;
    in.init_check = dFilter->Item("bInitCheck").ToBool();
    in.show_detail = dFilter->Item("bShowDetail").ToBool();
    in.closing = dFilter->ItemOrDefault("bClosingAmt", false).ToBool();
    if (lKind != 1 && lKind != 2) return {};
    const std::string begin_select =
        in.init_check ? std::string() : GetZanGuAmtSql(dFilter, lKind, true);
    const std::string period_select = GetZanGuAmtSql(dFilter, lKind, false);
    return zangu::UpdateSql(in, begin_select, period_select);
}

}  // namespace arp
