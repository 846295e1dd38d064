// clsInitBalCheck: the check-item queries that look for missing vouchers: transfer settlements,
// note operations, inventory invoices, the module's own bills and receipts, and vouchers on the
// receivable or payable accounts that no bill names.
#include "checks/check_query_text.h"
#include "common/sys_enums.h"
#include "common/sql_text.h"
#include "server/cls_init_bal_check.h"

namespace arp {
namespace {

using checks::AndFilter;
using checks::BoolKey;
using checks::IntKey;
using checks::Label;

// The operation-date test of the note queries: calendar months of the date, not accounting
// periods.
std::string NoteDateTest(const char* date, int32_t year, int32_t period, bool passed) {
    // The text begins with " and ", so it must follow a condition that is already there. For
    // d.FDate in year 2024, period 3 it asks for Year(d.FDate)=2024 and Month(d.FDate)=3; with
    // passed it takes January to March of 2024 and every earlier year, in brackets so that the or
    // cannot escape the tests before it.
    const std::string y = std::to_string(year);
    const std::string p = std::to_string(period);
    const std::string yd = std::string("Year(") + date + ")";
    const std::string md = std::string("Month(") + date + ")";
    if (passed)
        return " and ((" + yd + "=" + y + " and " + md + " <=" + p + ") or " + yd + "<" + y + ")";
    return " and " + yd + "=" + y + " and " + md + "=" + p;
}

// The shape of an inventory-invoice part without a voucher; GetUnVchInvoiceStr and
// GetUnVchArpBillStr differ in the outer FROM line, the entry table's spelling and the test of
// the audit bit.
struct InvoicePart {
    std::string invoice;     // the invoice table
    std::string outer_from;  // "from <invoice> v1 inner join"
    std::string entry;       // the entry table
    // Has to end in "and ", since the period condition is appended straight behind it.
    std::string where;       // the WHERE line up to the period condition
};

// Totals are built in a derived table with one row per invoice, which is then joined back to the
// invoice header for its date, number and currency. The header columns thus need no grouping, and
// an invoice without entry rows yields no finding.
std::string UnVchInvoiceSql(const InvoicePart& part, const std::string& name_column,
                            const std::string& message, const std::string& period,
                            const std::string& filter) {
    ScriptText s("select v1.FDate, u1." + name_column +
                 " as FType, v1.FBillNo, v1.FcurrencyID,isnull(v1.FAcctID,0) as FAccountID, "
                 "v2.FAmount , v2.FAmountFor," +
                 message + " as FerrInfo");
    s.Line(part.outer_from);
    // The names shift here: the entry's FStdAmount is summed as FAmount and its Famount as
    // FAmountFor, the names under which the outer select reads them.
    s.Line("( select v1.FInterID , sum(v2.FStdAmount) as FAmount, sum(v2.Famount) as FAmountFor");
    s.Line("from " + part.invoice + " v1 inner join " + part.entry +
           " v2 on (v1.finterid = v2.finterid)");
    s.Line("    inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)");
    s.Line(part.where + period);
    // The filter goes in before the grouping, so it can name v1, v2 and t10 of the inner query but
    // not u1, and a condition on an entry column limits the rows that are summed.
    if (!filter.empty()) s.Line(AndFilter(filter));
    s.Line("    group by v1.FInterID");
    s.Line(") v2 on (v1.FINterID = v2.FinterID)");
    s.Line("inner join t_rp_billtype u1 on (v1.FClasstypeID = u1.FID)");
    s.Line("inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)");
    return s.Str();
}

InvoicePart SideInvoicePart(bool arp, const std::string& where) {
    const checks::InvoiceTables t = checks::SideTables(arp);
    return {t.invoice, std::string("from ") + t.invoice + " v1 inner join", t.entry, where};
}

}  // namespace

std::string clsInitBalCheck::GetUnVchExtBillStr(const DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    const bool bArp = k.arp;
    const std::string& language = k.language;
    const bool bPreChecked = BoolKey(d, "bPreChecked");
    // This query tests the date column fcheckdate instead of a year and period, so the accounting
    // period is first turned into its first and last day, which goes through m_DataSource.
    const Date first_day = SysEnums::GetPeriodStartDate(m_DataSource, bArp, k.year, k.period);
    const Date last_day = SysEnums::GetPeriodEndDate(m_DataSource, bArp, k.year, k.period);

    const std::string kind = !bPreChecked ? "转账" : bArp ? "预收冲应收" : "预付冲应付";
    ScriptText s(" select d.FDate, d.FNumber as FBillNO," + Label(kind, language) + " as Ftype," +
                 Label("没有生成转账凭证", language) +
                 " as FErrInfo, c.FInterID,c.FTransferID,d.FPre , c.FID ");
    s.Line("from t_rp_newcheckinfo c inner join t_rp_contact d on (c.FContactID=d.FID)");
    s.Line(" where c.FTransfer=1 ");
    s.Add(bPreChecked ? " and c.FTransferID=0 " : " and FTransferID > 0 ");
    if (!k.passed)
        s.Add(" and fcheckdate>='" + first_day.ToIsoDate() + "' and fcheckdate<='" +
              last_day.ToIsoDate() + "'");
    if (bPreChecked) {
        s.Add(" and c.FVoucherID<=0 ");
        s.Add(std::string(" and c.frp=") + checks::SideFlag(bArp));
        // Only contact rows with FPre 1 count here, or those with FPre 0 that also have fisinit 1;
        // the outer brackets keep the or inside this one test.
        s.Add(" and  ( d.FPre = 1 or (d.fpre = 0 and d.fisinit = 1 )) ");
        s.Add(bArp ? " and (c.FType=5 or c.FType=15)" : " and (c.FType=6 or c.FType=16)");
    } else {
        s.Add(" and (c.FVoucherID<=0 ) ");
    }
    s.Add(std::string(" and d.FRP=") + checks::SideFlag(bArp));
    return s.Str();
}

// Builds one SELECT per note operation and unites them: endorsement, discount, transfer and
// settlement on the receivable side, settlement alone on the payable side. A union matches columns
// by position, so each part has to keep the same eight in the same order, from Fdate to FErrInfo.
std::string clsInitBalCheck::GetUnVchBillStr(const DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    // Becomes the second argument of round in the SQL: with LocalDecimal 2, an amount of 33.33 at
    // a t_currency rate of 7.1234 gives 237.42.
    const std::string decimals = std::to_string(IntKey(d, "LocalDecimal"));
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    const checks::ItemFilter filter = checks::ReadItemFilter(d);
    auto label = [&](std::string_view text) { return Label(text, k.language); };

    // One part per kind of operation: its head and column lines, its FROM line, then the joins
    // that every part shares and its WHERE line. The join of the note's contact item is there
    // only for the caller's own filter; notes name their contact in t_rp_bill.FCustomer.
    auto part = [&](const std::string& head, const std::vector<std::string>& lines,
                    const char* from, const std::string& where) {
        // The date shown is the day the note was signed, while the period test looks at the date
        // of the operation. A note signed in January and endorsed in March is found by the March
        // check but listed with its January date.
        ScriptText s(" select b.FSignDate as Fdate," + head);
        for (const std::string& line : lines) s.Line(line);
        s.Line(from);
        s.Line(" inner join t_currency t10 on (b.FCurrencyID = t10.FcurrencyID)");
        if (!filter.caller.empty()) s.Line(" inner join t_item t1 on (b.FCustomer = t1.FItemID)");
        s.Line(where + AndFilter(filter.extended));
        return s.Str();
    };
    const std::string operation_date = NoteDateTest("d.FDate", k.year, k.period, k.passed);
    const std::string notes_receivable = label("应收票据");

    std::vector<std::string> parts;
    if (k.arp) {
        // FType 1 selects the text for a missing endorsement voucher; any other value, null
        // included, falls to the else branch and gets the text for a returned endorsement.
        parts.push_back(
            part(notes_receivable + " as FType,",
                 {"b.FBillNo,d.FCurrencyID,d.FAccountID,round(d.FAmount * t10.FExchangeRate," +
                      decimals + ") as Famount, d.FAmount as FAmountFor,",
                  "(Case Ftype when 1 then " + label("背书凭证没有生成") + "else " +
                      label("背书退回凭证没有生成") + " end) as FErrInfo"},
                 "from t_rp_bill_endorse d inner join t_rp_bill b on (d.FBillID=b.FBillID)",
                 " where d.FVoucherID<=0   and b.FRp = 1" + operation_date));
        parts.push_back(
            part(notes_receivable + " as FType,",
                 {"b.FBillNo,d.FCurrencyID,d.FAccountID,",
                  "round(d.FDiscountAmount * t10.FExchangeRate," + decimals +
                      ") as Famount, d.FDiscountAmount as FAmountFor,",
                  label("贴现凭证没有生成") + " as FErrInfo"},
                 "from t_rp_bill_discount d inner join t_rp_bill b on (d.FBillID=b.FBillID)",
                 " where d.FVoucherID<=0  and b.FRp = 1" + operation_date));
        // The constant 0 fills the place of FAccountID, so that the amounts and the message line
        // up with the other parts of the union.
        parts.push_back(
            part(notes_receivable + " as Ftype,",
                 {"b.FBillNo,d.FCurrencyID,0 as FAccountID,",
                  "round(d.FExportAmount * t10.FExchangeRate," + decimals +
                      ") as Famount, d.FExportAmount as FAmountFor,",
                  label("转让凭证没有生成") + " as FErrInfo"},
                 " from t_rp_bill_transfer d inner join t_rp_bill b on (d.FBillID=b.FBillID)",
                 " where d.FVoucherID<=0 " + operation_date + " and b.FRP=1 "));
    }
    // Settlements keep the stored local amount.
    parts.push_back(
        part(label(k.arp ? "应收票据" : "应付票据") +
                 " as FType,b.FBillNo,s.FCurrencyID,s.FAccountID,s.FAmount, s.FAmountFor,",
             {label(k.arp ? "收款凭证没有生成" : "付款凭证没有生成") + " as FErrInfo"},
             " from t_rp_bill_settle s inner join t_rp_bill b on (s.FBillID=b.FBillID) ",
             std::string("  where s.FVoucherID<=0  and b.FRp = ") + checks::SideFlag(k.arp) +
                 NoteDateTest("s.FDate", k.year, k.period, k.passed)));
    return checks::UnionOf(parts);
}

std::string clsInitBalCheck::GetUnVchInvoiceStr(DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    const checks::ItemFilter filter = checks::ReadItemFilter(d);

    // IsNull(v1.FVchInterID, 0) <= 0 treats a null, zero or negative number alike as no voucher.
    // FArapStatus & 1 looks at the lowest bit alone: status 5 passes, status 4 does not.
    const InvoicePart part = SideInvoicePart(
        k.arp, "    Where IsNull(v1.FVchInterID, 0) <= 0  and v1.FArapStatus & 1 > 0 and ");
    return UnVchInvoiceSql(part, checks::NameColumn(k.language), Label("没有生成凭证", k.language),
                           checks::PeriodCondition(k.year, k.period, k.passed), filter.extended);
}

std::string clsInitBalCheck::GetUnVchArpBillStr(DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    const bool bShowAll = d.ItemOrDefault("bShowAll", false).ToBool();
    const checks::ItemFilter filter = checks::ReadItemFilter(d);

    const std::string name = checks::NameColumn(k.language);
    const std::string message = Label("没有生成凭证", k.language);
    const std::string pc = checks::PeriodCondition(k.year, k.period, k.passed);
    const std::string side = checks::SideFlag(k.arp);
    const char* where = "    Where IsNull(v1.FVchInterID, 0) <= 0 and v1.FArapStatus & 1 = 1 and ";

    std::vector<std::string> parts;
    // With bShowAll, sales and purchase invoices each get a part of their own whatever the side,
    // which makes four parts with the two below; otherwise only the side's invoice table is read,
    // which makes three.
    if (bShowAll) {
        parts.push_back(
            UnVchInvoiceSql({"icsale", "from icsale  v1 inner join", "icsaleEntry", where}, name,
                            message, pc, filter.extended));
        parts.push_back(UnVchInvoiceSql(
            {"icpurchase", "from icpurchase  v1 inner join", "icpurchaseEntry", where}, name,
            message, pc, filter.extended));
    } else {
        parts.push_back(
            UnVchInvoiceSql(SideInvoicePart(k.arp, where), name, message, pc, filter.extended));
    }

    // Bills of the module entered directly, and receipts and payments, on the side asked for
    // even when both sides show.
    ScriptText bills(checks::ArpBillPartHead(name, message));
    // Here the voucher is held in FVoucherID and the state in FStatus, where the invoices use
    // FVchInterID and FArapStatus, so the where text above cannot be shared.
    bills.Line("Where v1.Frp = " + side +
               " and v1.FStatus & 1 = 1 And IsNull(v1.FVoucherID, 0) <= 0  and " + pc +
               AndFilter(filter.extended));
    parts.push_back(bills.Str());
    parts.push_back(
        checks::ReceiptPart(name, message,
                            "Where v1.Frp = " + side +
                                " and v1.FStatus & 1 = 1 And IsNull(v1.FVoucherID, 0) <= 0  And " +
                                pc + AndFilter(filter.extended)));
    return checks::UnionOf(parts);
}

// Works from the vouchers instead of the bills: it keeps those with an entry on a listed account
// in the period, then takes away those marked ar, ap or Industry and those that t_rp_contact
// names.
std::string clsInitBalCheck::GetNoBillVoucherStr(DictionaryPtr& dFilter) {
    const Dictionary& d = checks::Options(dFilter);
    // The side is read as the other builders read it; vouchers of both sides are alike here.
    const checks::PeriodKeys k = checks::ReadPeriodKeys(d);
    const std::string accounts = AccountListText(d, "AcctList");

    ScriptText s("select v1.FDate," + Label("凭证", k.language) +
                 " as FType, v1.FYear, v1.FPeriod, g1.FName as FGroupName, "
                 "v1.FNumber,v1.FExplanation,v1.FDebitTotal as Famount,");
    s.Line(Label("没有应收应付系统对应的单据", k.language) + " as FErrInfo ");
    s.Line(" from t_voucher v1 inner join t_vouchergroup g1 on (v1.Fgroupid = g1.Fgroupid)");
    // Grouping gives one row per voucher however many of its entries hit the accounts: with
    // matching entries 2 and 5 it appears once, with fentryid 2. Joining the entries directly
    // would list it twice.
    s.Line(" inner join (select v1.fvoucherid, min(fentryid) as fentryid ");
    s.Line(
        "        from t_voucher v1 inner join t_voucherentry v2 on (v1.fvoucherid = "
        "v2.fvoucherid) ");
    s.Line("        where v2.faccountid in (" + accounts + ") and " +
           checks::PeriodCondition(k.year, k.period, k.passed));
    s.Line("        group by v1.fvoucherid ) v2 on (v1.fvoucherid = v2.fvoucherid) ");
    // isnull turns a null finternalind into empty text, which is not in the list, so the voucher
    // stays; a bare null would make the test unknown and drop the row.
    s.Line("  where ( isnull(v1.finternalind,'') not in ('ar','ap','Industry'))");
    s.Line("  and v1.fvoucherid not in (select fvoucherid from t_rp_contact)");
    return s.Str();
}

}  // namespace arp
