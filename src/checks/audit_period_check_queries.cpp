// clsInitBalCheck: the check-item queries for bills not audited, cash-purchase expense invoices
// not settled, bills whose period or contact account disagrees with their voucher or the
// inventory system, the current periods of the neighbouring systems, and cash-system receipts
// not confirmed.
#include "checks/check_query_text.h"
#include "common/globals.h"
#include "common/sql_text.h"
#include "server/cls_init_bal_check.h"

namespace arp {
namespace {

using checks::AndFilter;
using checks::BoolKey;
using checks::IntKey;
using checks::Label;
using checks::ProfileNumber;
using checks::TextKey;

// The message as the one-row SELECT of a finding.
std::string MessageSelect(const std::string& message) {
    // The column is called FErrInfo like the message column of the list queries below, so a
    // finding made here can be read the same way as one of their rows.
    return "select " + SqlLiteral(message) + " as FErrInfo ";
}

// The invoice parts of GetUnAccountArpBillStr differ by side in these pieces.
struct AccountSide {
    // These pieces are spliced into the SQL as they stand, without quoting, so they have to be
    // fixed text and not input.
    const char* invoice;
    const char* entry;
    // Joined to t_submessage in the part for invoices without an account, where excluded_code is
    // then compared with the FID of the row found.
    const char* style_column;
    const char* excluded_code;
    const char* extra_clause;
    // Goes into both invoice parts through invoice_tail. It starts with "and" because it continues
    // a where clause that is already open.
    const char* style_exclusion;
};

AccountSide AccountSideOf(bool arp) {
    if (arp)
        return {.invoice = "icsale",
                .entry = "icsaleentry",
                .style_column = "FSaleStyle",
                .excluded_code = "FXF01",
                .extra_clause = " and s5.FID <> '06' ",
                .style_exclusion = " and v1.FSaleStyle not in(100,20298)"};
    return {.invoice = "icpurchase",
            .entry = "icpurchaseentry",
            .style_column = "FPOStyle",
            .excluded_code = "PO01",
            .extra_clause = "",
            .style_exclusion = " and v1.FpoStyle not in(251,20298)"};
}

}  // namespace

// Builds one select over t_RP_Contact and returns its text without running it. Years and periods
// are compared for equality, and the item filter goes at the very end of the where clause.
std::string clsInitBalCheck::GetUnAuditArpBillStr(DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    // bCheckPassed is read, but the check always keeps to the one period.
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    // A missing key counts as false, which keeps the list to the side given by the options; true
    // drops that condition and lists both sides.
    const bool bShowAll = d.ItemOrDefault("bShowAll", false).ToBool();
    const checks::ItemFilter filter = checks::ReadItemFilter(d);
    auto label = [&](std::string_view text) { return Label(text, k.language); };

    ScriptText s(
        " select  v1.FDate,v1.FNumber as FBillNO,t10.FCurrencyID,v1.FAmount, v1.FAmountFor,");
    // Types 1 to 4 have one name apiece, while 5 and 6 are split again by FPre: -1 is a refund, 0
    // an ordinary bill, 1 an advance. There is no else, so other values give a null FType.
    s.Add(" (case v1.FType when 1 then " + label("应收单") + " ");
    s.Line("when 2 then " + label("应付单"));
    s.Line("when 3 then " + label("销售发票"));
    s.Line("when 4 then " + label("采购发票"));
    s.Line("when 5 then (case FPre when -1 then" + label("应收退款单"));
    s.Line(" when 0 then" + label("收款单"));
    s.Line(" when 1 then" + label("预收单") + " end)");
    s.Line("when 6 then (case FPre when -1 then" + label("应付退款单"));
    s.Line(" when 0 then" + label("付款单"));
    s.Line(" when 1 then" + label("预付单") + " end) end) as FType,");
    s.Line(label("单据没有审核") + " as FErrInfo");
    s.Line("from t_RP_Contact v1 ");
    s.Line(" inner join t_Currency t10 on (v1.FCurrencyID = t10.FcurrencyID) ");
    // The join is added just when the caller gave a filter. As an inner join it would otherwise
    // drop bills whose FCustomer has no row in t_item.
    if (!filter.caller.empty()) s.Line(" inner join t_item t1 on (v1.FCustomer = t1.FItemID)");
    // Both status bits have to be clear: a bill with FStatus 1, 16 or 17 is left out, one with 0
    // or 2 is listed.
    s.Line(" where ( v1.FStatus & 1 )=0 ");
    s.Line(" and   ( v1.FStatus & 16 )=0 ");
    if (!bShowAll) s.Line(std::string(" and v1.FRP=") + checks::SideFlag(k.arp));
    s.Line(" and v1.FYear=" + std::to_string(k.year) + " and FPeriod=" + std::to_string(k.period) +
           AndFilter(filter.extended));
    return s.Str();
}

// Reads neither a side nor an item filter, so the list is narrowed by invoice type, check status
// and period alone. Here bCheckPassed does reach the period condition.
std::string clsInitBalCheck::GetUnCheckExpenseInvoiceStr(DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    const int32_t year = IntKey(d, "BYear");
    const int32_t period = IntKey(d, "BPeriod");
    const bool bCheckPassed = BoolKey(d, "bCheckPassed");
    const std::string language = TextKey(d, "strLanguage");

    ScriptText s("select t1.fname as FType,v1.fcheckstatus, v1.fnumber as FBillNO, u1.ftrantype, ");
    s.Line(Label("现购类费用发票需要在当期核销完毕", language) +
           " as FErrInfo, u1.FPOStyle, u1.FSaleStyle,u1.FInvType");
    s.Line(
        "from t_rp_arpbill v1 inner join icexpenses u1 on (v1.fsource in (4, 8) and v1.fsourceid = "
        "u1.finterid)");
    s.Line("inner join ictransactiontype t1 on (u1.ftrantype = t1.fid)");
    s.Line("inner join t_submessage t2 on (u1.FPOStyle = t2.finterid )");
    // A left join, because type 77 is accepted whatever its finvtype is; an inner join would lose
    // the type 77 invoices that have no matching row in t3.
    s.Line("left join t_submessage t3 on (u1.finvtype = t3.finterid )");
    // The outer parentheses hold the two alternatives together. Without them the conditions added
    // below would bind to the type 78 branch alone.
    s.Line(
        "where (u1.ftrantype = 77 or (u1.ftrantype = 78 and isnull(u1.finvtype,0) > 0 and "
        "t3.ftypeid = 104 and t3.fid = 'xf01'))");
    s.Line("and t2.ftypeid = 162 and t2.fid = 'PO01'");
    // A null check status counts as 0 and is listed. A bare comparison with null would not be true
    // and would hide those bills.
    s.Line("and isnull(v1.fcheckstatus,0) <> 1");
    s.Add(" and " + checks::PeriodCondition(year, period, bCheckPassed));
    return s.Str();
}

// Compares three periods of one invoice: its own in v1, that of its t_rp_contact row in v2, and
// the calendar period of its finance date in v3. An invoice missing from v2 or v3 is not listed,
// as both are inner joins.
std::string clsInitBalCheck::GetPeriodDiffInvoiceStr(DictionaryPtr dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    // bCheckPassed is read, but the check always keeps to the one period.
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    const bool bArp = k.arp;
    const std::string& language = k.language;
    const checks::ItemFilter filter = checks::ReadItemFilter(d);

    const std::string invoice = checks::SideTables(bArp).invoice;
    const std::string pc = " " + checks::PeriodCondition(k.year, k.period, false);
    ScriptText s(
        "select v1.FDate, u1." + checks::NameColumn(language) +
        " as FType, v1.FBillNo, v1.FcurrencyID,isnull(v1.FAcctID,0) as FAccountID, "
        "v2.FAmount , v2.FAmountFor," +
        Label("物流单据的财务期间和应收应付系统不一致,可以通过重新审核来处理。", language) +
        " as FerrInfo");
    s.Line("from " + invoice + " v1 inner join");
    // t_rp_contact holds sales and purchase invoices side by side, so the invoice id is matched
    // together with FType, 3 for sales and 4 for purchases.
    s.Line("t_rp_contact  v2 on (v1.FInterID = v2.FInvoiceID And v2.FQ5Import = 1 And v2.FType = ");
    s.Add(std::string(bArp ? "3" : "4") + " )");
    // The calendar period of the invoice's finance date; the period and the filter restrict it.
    s.Line("inner join (select v1.finterid, v1.fdate, u1.fyear, u1.fperiod ");
    // Both ends of the period count, so a finance date equal to FStartDate or FEndDate belongs to
    // it. A date outside every calendar period gives no row in v3.
    s.Line("    from  " + invoice +
           " v1 inner join t_perioddate u1 on (v1.ffincdate >=u1.fstartdate and v1.ffincdate "
           "<=u1.fenddate)");
    // The filter text may refer to t10 and t1, so those joins come with it. Without a filter the
    // period condition stands alone and the joins are not needed.
    if (filter.extended.empty()) {
        s.Line(" where " + pc);
    } else {
        s.Line("    inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)");
        // The item joined is the customer on the sales side and the supplier on the purchase side,
        // whose id columns have different names.
        s.Line(std::string("    inner join t_item t1 on (v1.") + (bArp ? "FCustID" : "FSupplyID") +
               " = t1.FItemID)");
        s.Line("    where " + filter.extended + " and " + pc);
    }
    s.Line(") v3 on (v1.FInterID = v3.FInterID) ");
    s.Line("inner join t_rp_billtype u1 on (v1.FClassTypeID = u1.FID) ");
    s.Line("inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID) ");
    // One difference is enough. An invoice and its bill both in period 3, with a finance date in
    // period 4, are equal in the first two tests and are listed by the third.
    s.Line(
        "where (v1.fperiod <> v2.fperiod or v1.FYear <> v2.FYear or v1.FPeriod <> v3.FPeriod or "
        "v3.FPeriod <> v2.FPeriod )    ");
    return s.Str();
}

// The first argument is not used. The period asked for is that of the bill, so a bill is found
// under its own period and not under its voucher's.
std::string clsInitBalCheck::GetVchPeriodDiffBillStr(const std::string&, DictionaryPtr& dFilter) {
    // bCheckPassed is read, but the check always keeps to the one period.
    const checks::PeriodKeys k =
        checks::ReadPeriodKeys(checks::Options(dFilter), checks::KeyOrder::kSideFirst);
    auto label = [&](std::string_view text) { return Label(text, k.language); };

    ScriptText s("select t1.FDate, t1.FNumber as FBillNO, ");
    s.Line("case  when t1.FType = 1 then " + label("其他应收单") + " when t1.FType = 2 then " +
           label("其他应付单") + " ");
    s.Line(" when t1.FType = 3 then " + label("销售发票") + " when t1.FType = 4 then " +
           label("采购发票") + " ");
    s.Line(" when (t1.FType = 5 and t1.FPre =0) then " + label("收款单") +
           " when (t1.FType = 6 and t1.FPre =0) then " + label("付款单") + " ");
    s.Line(" when (t1.FType = 5 and t1.FPre =1) then " + label("预收单") +
           " when (t1.FType = 6 and t1.FPre =1) then " + label("预付单") + " ");
    s.Line(" when (t1.FType = 5 and t1.FPre =-1) then " + label("应收退款单") +
           " when (t1.FType = 6 and t1.FPre =-1) then " + label("应付退款单") + "  ");
    s.Line(" when t1.FType = 8 then " + label("坏账") + " when t1.FType = 9 then " +
           label("转账单据") + " ");
    // Catches types and FPre values not named above, such as type 7, so the FType column always
    // has a name.
    s.Line(" else " + label("单据") + " end as FType, ");
    s.Line("t1.fid,t2.Fvoucherid, " + label("单据期间与对应凭证不一致") + " as FErrInfo ");
    s.Line("from t_rp_contact t1,t_voucher t2");
    // The match on FVoucherID drops bills that have no voucher. The year is compared as well as
    // the period: a bill in 2023 period 3 with a voucher in 2024 period 3 differs in the year
    // alone.
    s.Line(
        "Where t1.FVoucherID = t2.FVoucherID And (t1.FPeriod <> t2.FPeriod or t1.FYear <> "
        "t2.FYear ) ");
    s.Line(" and t1.FIsinit = 0 and t1.FYear = " + std::to_string(k.year) + " and t1.Fperiod = " +
           std::to_string(k.period) + " and t1.FRp = " + checks::SideFlag(k.arp));
    return s.Str();
}

// Joins six selects: for invoices, module bills and receipts or payments in turn, one part finds a
// missing account and one finds an account absent from the voucher. Unlike the unaudited-bill
// check, it passes the caller's bCheckPassed on to the period condition.
std::string clsInitBalCheck::GetUnAccountArpBillStr(DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    const checks::ItemFilter filter = checks::ReadItemFilter(d);

    const AccountSide side = AccountSideOf(k.arp);
    const std::string flag = checks::SideFlag(k.arp);
    const std::string name = checks::NameColumn(k.language);
    const std::string pc = checks::PeriodCondition(k.year, k.period, k.passed);
    const std::string missing = Label("单据上没有设置往来科目", k.language);
    const std::string differs = Label("单据上的往来科目与对应凭证不一致", k.language);
    const std::string and_filter = AndFilter(filter.extended);
    const std::string invoice = side.invoice;

    // Opens a derived table that sums the entry amounts by invoice and leaves it open. The caller
    // adds joins and a where clause, then calls invoice_tail to close it; any other order gives
    // broken SQL.
    auto invoice_head = [&](const std::string& message, ScriptText& s) {
        s.Add("select v1.FDate, u1." + name +
              " as FType, v1.FBillNo, v1.FcurrencyID,isnull(v1.fcussentacctid,0) as FAccountID, "
              "v2.FAmount , v2.FAmountFor," +
              message + " as FerrInfo");
        s.Line("from " + invoice + " v1 inner join");
        s.Line(
            "( select v1.FInterID , sum(v2.FStdAmount) as FAmount, sum(v2.Famount) as FAmountFor");
        s.Line("from " + invoice + " v1 inner join " + side.entry +
               " v2 on (v1.finterid = v2.finterid)");
    };
    // Must follow a where clause, since the filter and the style exclusion both continue it with
    // "and". The group by comes after them, because the head selects sums beside FInterID.
    auto invoice_tail = [&](ScriptText& s) {
        if (!filter.extended.empty()) s.Line(and_filter);
        s.Line(side.style_exclusion);
        s.Line("    group by v1.FInterID");
        s.Line(") v2 on (v1.FINterID = v2.FinterID)");
        s.Line("inner join t_rp_billtype u1 on (v1.FClasstypeID = u1.FID)");
        s.Line("inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)");
    };

    // Invoices without an account.
    ScriptText p2;
    invoice_head(missing, p2);
    // Needed for the test on s5.fid below. Being an inner join, it also leaves out invoices whose
    // style has no row in t_submessage.
    p2.Line(std::string("      inner join t_submessage s5 on (v1.") + side.style_column +
            " = s5.finterid )");
    p2.Line("    inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)");
    // A null account counts as 0 and so as missing. In Transact-SQL & binds tighter than =, so the
    // status test looks at the lowest bit alone.
    p2.Line(std::string("    Where IsNull(v1.fcussentacctid, 0) = 0 and v1.FArapStatus & 1 = 1 and "
                        "s5.fid <> '") +
            side.excluded_code + "'");
    p2.Line(side.extra_clause + std::string(" and ") + pc);
    invoice_tail(p2);

    // Invoices whose account is not on their voucher.
    ScriptText p3;
    invoice_head(differs, p3);
    p3.Line("    inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)");
    // Needs both an account and a voucher. An invoice without a voucher has nothing to be compared
    // with and is not listed by this part.
    p3.Line(
        "    Where IsNull(v1.fcussentacctid, 0) > 0 and IsNull(v1.FVchInterID, 0) > 0 and "
        "v1.FArapStatus & 1 = 1 and " +
        pc);
    // One matching entry is enough to clear an invoice. With account 10, a voucher with entries on
    // 10 and 30 is in order, while one with entries on 20 and 30 puts the invoice on the list.
    p3.Line(
        "    and v1.fcussentacctid not in (select FAccountID from  t_voucherentry where FVoucherID "
        "= v1.FVchInterID)");
    invoice_tail(p3);

    // Bills of the module without an account: only those that are receivable or payable bills
    // and not invoices.
    ScriptText p4(checks::ArpBillPartHead(name, missing));
    p4.Line(
        "    inner join t_rp_Contact tc on tc.FRPBillID=v1.FBillID and tc.FType in (1,2) and "
        "tc.FInvoiceType not in (3,4)");
    // No voucher is asked for here, so a bill without an account is listed before it has a voucher
    // as well as after.
    p4.Line("Where v1.Frp = " + flag +
            " and v1.FStatus & 1 = 1 And IsNull(v1.faccountid, 0) = 0  and " + pc + and_filter);

    // Bills of the module whose account is not on their voucher.
    ScriptText p5(checks::ArpBillPartHead(name, differs));
    p5.Line("Where v1.Frp = " + flag + " and v1.FStatus & 1 = 1 ");
    p5.Line(" and v1.FVoucherID > 0 And IsNull(v1.faccountid, 0) > 0  and " + pc);
    p5.Line(
        " and v1.FAccountID not in (select FAccountID from  t_voucherentry where FVoucherID = "
        "v1.FVoucherID)" +
        and_filter);

    // Receipts and payments without an account, and those whose account is not on their
    // voucher.
    const std::string receipts = "Where v1.Frp = " + flag + " and v1.FStatus & 1 = 1 \r\n";
    // The account is read from v2 but the side, status and voucher from v1, so conditions added
    // here have to use the right alias.
    const std::string p6 = checks::ReceiptPart(
        name, missing, receipts + "  And IsNull(v2.FAccountID, 0) = 0  And " + pc + and_filter);
    const std::string p7 = checks::ReceiptPart(
        name, differs,
        receipts + "  and v1.FVoucherID > 0 And IsNull(v2.FAccountID, 0) > 0  And " + pc +
            "\r\n and v2.FAccountID not in (select FAccountID from  t_voucherentry where "
            "FVoucherID = v1.FVoucherID)" +
            and_filter);

    // A union needs the same number of columns from every part. A column added to invoice_head
    // therefore has to be added to what ArpBillPartHead and ReceiptPart select.
    return checks::UnionOf({p2.Str(), p3.Str(), p4.Str(), p5.Str(), p6, p7});
}

// Makes its comparison here and not in the database: it reads four profile numbers through
// m_DataSource and returns a select that merely carries the message. The first argument is not
// used.
std::string clsInitBalCheck::GetSysPeriodCheckStr(const std::string&, DictionaryPtr& dFilter) {
    // bCheckPassed is read, but only the current periods count here.
    const checks::PeriodKeys k =
        checks::ReadPeriodKeys(checks::Options(dFilter), checks::KeyOrder::kSideFirst);
    const int32_t year = k.year;
    const int32_t period = k.period;
    const std::string& language = k.language;

    const int32_t ic_year = ProfileNumber(m_DataSource, "CurrentYear", "IC");
    const int32_t ic_period = ProfileNumber(m_DataSource, "CurrentPeriod", "IC");
    const int32_t gl_year = ProfileNumber(m_DataSource, "CurrentYear", "GL");
    const int32_t gl_period = ProfileNumber(m_DataSource, "CurrentPeriod", "GL");

    const std::string system = Globals::LoadResString(k.arp ? "应收系统" : "应付系统", language);
    // The texts name the system twice, as %1 and %2, so the same name is passed for both.
    auto fill = [&](const char* text) {
        VariantArray args = Variant::Array({Variant(system), Variant(system)}).GetArray();
        return Globals::LoadResStringFmt(text, language, args);
    };

    std::string result;
    // Year 0 is tested first. It would also be below the year asked for and would get the message
    // about an earlier period instead.
    if (ic_year == 0) {
        result = MessageSelect(
            Globals::LoadResString("物流系统当前年份取值错误，可能是没有启用物流系统。", language));
    } else if (ic_year < year || (ic_year == year && ic_period < period)) {
        // The year decides before the period: inventory at 2023 period 12 is behind 2024 period 1
        // although 12 is greater than 1. Equal periods give no finding.
        result = MessageSelect(fill("物流系统当前期间小于%1，建议在%2之前结账。"));
    }
    // The ledger is judged after the inventory system; its finding is the one reported.
    if (gl_year == 0) {
        result = MessageSelect(
            Globals::LoadResString("总账系统当前年份取值错误，可能是没有启用总账系统。", language));
    } else if (gl_year > year || (gl_year == year && gl_period > period)) {
        // The test runs the other way from the inventory one: a ledger at 2024 period 4 is a
        // finding when period 3 is asked for, one still at period 3 is not.
        result = MessageSelect(fill("总账系统当前期间大于%1，建议在%2之后结账。"));
    }
    // Empty when neither system gave a finding, so the caller has to test for that before running
    // the text as a query.
    return result;
}

std::string clsInitBalCheck::GetUnConfirmCashBillStr(const std::string&, DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    const bool bArp = BoolKey(d, "bArp");
    const int32_t year = IntKey(d, "BYear");
    const int32_t period = IntKey(d, "BPeriod");
    const std::string language = TextKey(d, "strLanguage");

    // Plain resource texts are taken here because they are joined with the brackets before
    // quoting. A receipt numbered A1 reads 收款单[A1]:单据没有确认 in the untranslated wording.
    const std::string kind = Globals::LoadResString(bArp ? "收款单" : "付款单", language);
    const std::string message = Globals::LoadResString("单据没有确认", language);
    // The database writes the message: the kind, the bill number in brackets, the text.
    ScriptText s("select " + SqlLiteral(kind + "[") + "+FNumber+" +
                 SqlLiteral("]:" + message) +
                 " as FErrInfo from t_RP_NewReceiveBill RB");
    // A bill dated outside every calendar period gets null tp columns, and the conditions on
    // tp.FYear and tp.FPeriod below then leave it out.
    s.Line(
        " left join t_perioddate tp on RB.FtransDate_CN>=tp.FStartDate and "
        "RB.FtransDate_CN<=tp.FEndDate");
    s.Line(std::string(" where RB.FClassTypeID_CN=") + (bArp ? "1006004" : "1006002") +
           " and RB.FConfirm=0 ");
    s.Line(" and  tp.FYear = " + std::to_string(year) +
           " and tp.FPeriod=" + std::to_string(period));
    return s.Str();
}

// Returns at most one row and sets no order, so which of several matching rows comes back is open.
// A caller can rely just on whether there is one for the side and period.
std::string clsInitBalCheck::GetAdjustRateStr(DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    checks::ReadItemFilter(d);  // read as the other builders read it; no filter applies here
    return std::string(" select top 1 v1.* from t_rp_AdjustRate v1  where v1.Frp = ") +
           checks::SideFlag(k.arp) + " and " + checks::PeriodCondition(k.year, k.period, k.passed);
}

}  // namespace arp
