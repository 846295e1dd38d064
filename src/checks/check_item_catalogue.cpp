// clsInitBalCheck.GetCheckItemDict: the period-closing check list of one side. Each item carries
// the text of the SELECT that finds its offending rows and says how its findings are named,
// graded and worded; which items apply and how severe they are follows the caller's switches and
// the side's closing settings.
#include <memory>
#include <string>
#include <vector>

#include "checks/check_query_text.h"
#include "common/c_data_source.h"
#include "common/c_parse.h"
#include "common/globals.h"
#include "common/sys_enums.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "server/cls_init_bal_check.h"

namespace arp {
namespace {

using checks::BoolKey;
using checks::IntKey;
using checks::TextKey;

// The caller's option dictionary, which the catalogue writes into; Nothing is error 91.
Dictionary& Writable(const DictionaryPtr& dFilter) {
    if (!dFilter) Raise(kErrObjectNotSet, clsInitBalCheck::kProgId);
    return *dFilter;
}

// A switch of the options: a key the caller set is read as it stands, an absent one takes its
// default and has it written back, since the query builders read the same dictionary.
bool Switch(Dictionary& d, std::string_view key, bool default_value) {
    if (d.Lookup(key)) return BoolKey(d, key);
    d.SetItem(key, default_value);
    return default_value;
}

// The catalogue's texts in the caller's language: T a plain text, F a text whose "%1" the
// flag "0|" fills after translation (the form the item names of items 4 to 14 are kept in).
class Texts {
  public:
    explicit Texts(std::string language) : language_(std::move(language)) {}
    std::string T(const char* text) const { return Globals::LoadResString(text, language_); }
    std::string Fmt(const char* text, const std::string& argument) const {
        VariantArray arguments = std::make_shared<std::vector<Variant>>(1, Variant(argument));
        return Globals::LoadResStringFmt(text, language_, arguments);
    }
    std::string F(const char* text) const { return Fmt(text, "0|"); }

  private:
    std::string language_;
};

// A check item, its six keys written in their order.
DictionaryPtr CheckItem(const std::string& caption, const std::string& sql, int16_t type,
                        const std::string& item, const std::string& severity,
                        const std::string& info) {
    DictionaryPtr d = NewDictionary();
    d->SetItem("FCaption", caption);
    d->SetItem("FSql", sql);
    d->SetItem("FType", type);
    d->SetItem("FChkItem", item);
    d->SetItem("FChkType", severity);
    d->SetItem("FChkInfo", info);
    return d;
}

// The settlement entries of the period that still lack a voucher: write-offs (item 5) or
// returned notes (item 6). With bShowAll they cover both sides.
std::string UnVchCheckInfoSql(bool write_offs, bool bArp, bool bShowAll, const Date& first_day,
                              const Date& last_day) {
    std::string s = write_offs ? " select distinct fid from t_rp_newcheckinfo   "
                                 " where FARToAR in (0,1) "
                               : " select 1 from t_rp_newcheckinfo   "
                                 " where FUnTread=1 ";
    s += " and FVoucherID<=0 ";
    if (!bShowAll) s += std::string(" and FRP=") + checks::SideFlag(bArp);
    if (write_offs) s += " and FZXID>0 ";
    s += " and fcheckdate>='" + first_day.ToIsoDate() + "' and fcheckdate<='" +
         last_day.ToIsoDate() + "'";
    return s;
}

void CloseQuietly(const ado::ConnectionPtr& cn) noexcept {
    if (!cn) return;
    try {
        if (cn->State() == ado::adStateOpen) cn->Close();
    } catch (...) {
    }
}

}  // namespace

VectorPtr clsInitBalCheck::GetCheckItemDict(const std::string& sDsn, const DictionaryPtr& dFilter) {
    ado::ConnectionPtr cn;
    try {
        InitDataSource(sDsn);
        const std::string language = m_DataSource->ParseObject->LanguageID();
        DictionaryPtr options = dFilter;  // the builders take theirs by reference
        Dictionary& d = Writable(options);
        d.SetItem("strLanguage", language);
        const Texts texts(language);
        const bool bArp = Switch(d, "bArp", true);
        const bool bShowAll = d.ItemOrDefault("bShowAll", false).ToBool();

        cn = m_DataSource->UnCommittedConnection();
        int32_t local_decimal = 2;
        {
            auto rs = ado::NewRecordset();
            rs->CursorLocation = ado::adUseClient;
            rs->Open(" select * from t_currency where fcurrencyid =1 ", cn, ado::adOpenStatic,
                     ado::adLockReadOnly);
            if (rs->State() == ado::adStateOpen && !rs->EOF_()) {
                Variant scale = rs->Value("FScale");
                if (!scale.IsNull()) local_decimal = scale.ToLong();
            }
        }
        d.SetItem("LocalDecimal", local_decimal);

        const int32_t year = IntKey(d, "BYear");
        const int32_t period = IntKey(d, "BPeriod");
        const Date first_day = SysEnums::GetPeriodStartDate(m_DataSource, bArp, year, period);
        const Date last_day = SysEnums::GetPeriodEndDate(m_DataSource, bArp, year, period);

        const bool bChkUnAudit = Switch(d, "bChkUnAudit", true);
        const bool bchkUnVoucher = Switch(d, "bchkUnVoucher", true);
        Switch(d, "bCheckPassed", false);
        const bool bShowAllError = Switch(d, "bShowAllError", false);
        const bool bChkNOBillVoucher = Switch(d, "bChkNOBillVoucher", false);
        Switch(d, "bchkCheckRate", false);
        const bool bchkUnPeriodVch = Switch(d, "bchkUnPeriodVch", false);
        Switch(d, "bchkUnAmountVch", false);
        bool bCheckAccount = false;
        if (d.Lookup("bCheckAccount")) {
            bCheckAccount = BoolKey(d, "bCheckAccount");
        } else {
            bCheckAccount =
                Globals::GetSystemProfile(m_DataSource, "FCheckAccount", "ARP", Variant("0"))
                    .ToBool();
            d.SetItem("bCheckAccount", bCheckAccount);
        }
        const bool bchkUnPeriodGYandGL = Switch(d, "bchkUnPeriodGYandGL", false);
        // The caller's currency and filter are only read, so that one that does not convert
        // fails here rather than in a builder.
        if (d.Lookup("CurrencyID"))
            IntKey(d, "CurrencyID");
        else
            d.SetItem("CurrencyID", int32_t{0});
        if (d.Lookup("ItemFilter"))
            TextKey(d, "ItemFilter");
        else
            d.SetItem("ItemFilter", "");

        auto side_setting = [this, bArp](const char* ar_key, const char* ap_key) {
            return Globals::GetSystemProfile(m_DataSource, bArp ? ar_key : ap_key, "ARP",
                                             Variant("1"))
                .ToBool();
        };
        const bool need_voucher = side_setting("FARNeedMakeVoucher", "FAPNeedMakeVoucher");
        const bool close_needs_audit = side_setting("FARCloseNeedAudit", "FAPCloseNeedAudit");
        const bool advance_needs_voucher = side_setting("FARPreNeedVoucher", "FAPPreNeedVoucher");

        const std::string severe = "0|" + texts.T("严重错误");
        const std::string warning = "0|" + texts.T("警告信息");
        auto grade = [&](bool is_severe) { return is_severe ? severe : warning; };
        const std::string m1 = "%1[%2]:%3|FType,FBillNo,FErrInfo";
        const std::string m2 = "%1|FErrInfo";
        const std::string m3 = "%1[%2-%3]:%4|FType,FGroupName,FNumber,FErrInfo";
        // Items 3 to 7 run when vouchers are needed, or as warnings when all errors are shown.
        const bool voucher_checks = bchkUnVoucher && (bShowAllError || need_voucher);

        VectorPtr catalogue = NewVector();
        auto add = [&catalogue](DictionaryPtr item) { catalogue->Add(std::move(item)); };
        if (bChkUnAudit) {
            add(CheckItem(texts.T("没有审核的单据"), GetUnAuditArpBillStr(options), 0,
                          texts.T("0|单据审核检查"), grade(close_needs_audit), m1));
            add(CheckItem(texts.T("没有核销的现购费用发票"), GetUnCheckExpenseInvoiceStr(options),
                          0, texts.T("0|现购费用发票检查"), grade(bCheckAccount), m1));
        }
        if (voucher_checks) {
            add(CheckItem(texts.T("没有生成凭证的单据"), GetUnVchArpBillStr(options), 0,
                          texts.T("0|单据凭证检查"), grade(need_voucher), m1));
            add(CheckItem(texts.T("没有生成凭证的票据"), GetUnVchBillStr(options), 0,
                          texts.F("%1票据凭证检查"), grade(need_voucher), m1));
            add(CheckItem(texts.T("没有生成凭证的转销单据"),
                          UnVchCheckInfoSql(true, bArp, bShowAll, first_day, last_day), 0,
                          texts.F("%1转销凭证检查"), grade(need_voucher),
                          texts.T("账款的转销凭证还未生成。核销序号：") + "%1|FID"));
            add(CheckItem(texts.T("没有生成凭证的退票单据"),
                          UnVchCheckInfoSql(false, bArp, bShowAll, first_day, last_day), 1,
                          texts.F("%1退票凭证检查"), grade(need_voucher),
                          texts.T("账款的退票凭证还未生成")));
            // The transfer query answers the plain transfers or the advance offsets as
            // bPreChecked says, so the key is written just before each of the two items asks.
            d.SetItem("bPreChecked", false);
            add(CheckItem(texts.T("没有生成凭证的转账单据"), GetUnVchExtBillStr(options), 0,
                          texts.F("%1转账凭证检查"), grade(need_voucher),
                          "%1[%2][" + texts.T("核销序号:") + " %3]:%4|FType,FBillNo,FID,FErrInfo"));
        }
        if (bchkUnVoucher && advance_needs_voucher) {
            d.SetItem("bPreChecked", true);
            add(CheckItem(texts.T("没有生成凭证的转账单据"), GetUnVchExtBillStr(options), 0,
                          texts.F("%1转账凭证检查"), grade(advance_needs_voucher),
                          "%1[%2][" + texts.T("核销序号:") + "%3]:%4|FType,FBillNo,FID,FErrInfo"));
        }
        if (bChkNOBillVoucher && bShowAllError) {
            add(CheckItem(texts.T("没有生成凭证的转账单据"), GetNoBillVoucherStr(options), 0,
                          texts.F("%1凭证检查"), warning, m3));
        }
        if (BoolKey(d, "bchkUnPeriod")) {
            add(CheckItem(texts.T("物流单据的期间与应收应付不一致"),
                          GetPeriodDiffInvoiceStr(options), 0, texts.F("%1单据期间检查"), severe,
                          m1));
        }
        if (bchkUnPeriodVch || bCheckAccount) {
            add(CheckItem(texts.T("单据期间与对应的凭证是否相符"),
                          GetVchPeriodDiffBillStr(sDsn, options), 0, texts.F("%1单据期间检查"),
                          grade(bCheckAccount), m1));
            add(CheckItem(texts.T("单据往来科目与对应的凭证是否相符"),
                          GetUnAccountArpBillStr(options), 0, texts.F("%1单据往来科目检查"),
                          grade(bCheckAccount), m1));
        }
        if (bchkUnPeriodGYandGL) {
            // The text is empty when both neighbouring systems fit; the item stays, finding
            // nothing.
            add(CheckItem(texts.T("当前期间与总账、物流系统匹配是否合理"),
                          GetSysPeriodCheckStr(sDsn, options), 0, texts.F("%1期间检查"), warning,
                          m2));
        }
        add(CheckItem(texts.T(bArp ? "检查当前期间现金系统发送的收款单是否已经确认"
                                   : "检查当前期间现金系统发送的付款单是否已经确认"),
                      GetUnConfirmCashBillStr(sDsn, options), 0, texts.F("%1单据确认检查"), severe,
                      m2));

        cn->Close();
        return catalogue;
    } catch (const std::exception&) {
        CloseQuietly(cn);
        Err().Clear();
        return nullptr;
    }
}

bool clsInitBalCheck::AddBillVchCheckItems(const std::string&, DictionaryPtr& dFilter,
                                           VectorPtr& catalogue) {
    try {
        Dictionary& d = Writable(dFilter);
        if (!catalogue) Raise(kErrObjectNotSet, kProgId);
        const bool bArp = Switch(d, "bArp", true);
        const bool bCheckAccount = BoolKey(d, "bCheckAccount");
        const Texts texts(TextKey(d, "strLanguage"));
        const Variant year = d.Item("BYear");
        const Variant period = d.Item("BPeriod");
        if (!m_Parse) Raise(kErrObjectNotSet, kProgId);
        // The checking component does the comparison; the item only names it and its bills.
        const std::string component = m_Parse->GetVXObjectName("nuvarVoucher.clsArVchCheck");
        const std::string severity = "0|" + texts.T(bCheckAccount ? "严重错误" : "警告信息");

        struct Kind {
            int32_t bill_type;
            const char* name;
        };
        const Kind kinds[] = {
            bArp ? Kind{5, "收款单"} : Kind{6, "付款单"},
            bArp ? Kind{1, "其他应收单"} : Kind{2, "其他应付单"},
            bArp ? Kind{3, "销售发票"} : Kind{4, "采购发票"},
        };
        for (const Kind& k : kinds) {
            DictionaryPtr item =
                CheckItem(texts.Fmt("单据金额与对应的凭证是否相符-%1", texts.T(k.name)), component,
                          2, texts.F("%1单据与凭证一致性检查"), severity, "%1|ErrMsgInfo");
            DictionaryPtr bill = NewDictionary();
            bill->SetItem("FBillType", k.bill_type);
            bill->SetItem("FYear", year);
            bill->SetItem("FPeriod", period);
            bill->SetItem("FRP", bArp ? 1 : 0);
            VectorPtr bill_types = NewVector();
            bill_types->Add(bill);
            item->SetItem("FBillType", bill_types);
            DictionaryPtr filter = NewDictionary();
            filter->SetItem("FFilter", "");
            VectorPtr bill_filter = NewVector();
            bill_filter->Add(filter);
            item->SetItem("FBillFilter", bill_filter);
            catalogue->Add(item);
        }
        return true;
    } catch (const std::exception&) {
        Err().Clear();
        return false;
    }
}

}  // namespace arp
