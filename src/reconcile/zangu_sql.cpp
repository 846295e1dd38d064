// Assembly of the provisional-estimate statements: the stock-receipt rows, the SELECT of the
// provisional amounts in its hook and voucher forms, and the update script that adds them to
// the module side of the reconciliation rows.
#include "reconcile/zangu_sql.h"

#include "platform/automation/string_utility.h"

namespace arp::zangu {

namespace {

// One statement text, one line at a time: every line starts with a line break. A new string
// builder per text, one append per piece, so that long SELECTs are not copied over and over.
class Lines {
  public:
    template <class... Parts>
    void Add(const Parts&... parts) {
        builder_->Append(kCrLf);
        (builder_->Append(std::string_view(parts)), ...);
    }
    // A piece that continues the current line.
    void Append(std::string_view s) { builder_->Append(s); }
    std::string Take() { return builder_->ToString(); }

  private:
    StringBuilderPtr builder_ = NewStringBuilder();
};

// The stock-bill half of the bill rows; `where` is the line that picks the transaction type.
void AddStockBillRows(Lines& l, std::string_view where) {
    l.Add(
        "select 0 FClassTypeID,b.FInterID as FInterID,a.FEntryID as FEntryID,0 as FID,"
        "isnull(v.FYear,isnull(tp.FYear,0)) FYear,isnull(tp.FPeriod,0) FPeriod, case when "
        "b.FTranType = 21 then 1 else 0 end as FRP,b.FCussentAcctID as FAccountID,");
    l.Add(
        "0 FType,b.FDate as FDate, isnull(v.fdate,b.FDate) as FFincDate,b.FBillNo as FNumber,"
        "case when b.FTranType = 21 then 1 else 8 end FItemClassID,b.FVchInterID as "
        "FVoucherID,b.FTranType as FTranType,");
    l.Add(
        "b.FSupplyID as FCustomer,isnull(b.FDeptID,0) as FDepartment,isnull(b.FEmpID,0) as "
        "FEmployee,1 FCurrencyID,1 FExchangeRate,a.FQty as FQty,");
    l.Add(
        "case when b.ftrantype = 5 then a.fprocesscost else a.FAmount end  FAmount,case when "
        "b.ftrantype = 5 then fprocesscost else a.FAmount end  FAmountFor");
    l.Add("from icstockbill b");
    l.Add("join icstockbillentry a on b.FInterID=a.FInterID");
    l.Add("left join t_voucher v on b.FVchInterID=v.FVoucherID");
    l.Add("left join t_VoucherGroup v1 on v.FGroupID=v1.FGroupID");
    l.Add("left join t_perioddate tp on b.fdate>=tp.fstartdate and b.fdate<=tp.fenddate");
    l.Add(where);
}

void AddShopReceiptRows(Lines& l) {
    l.Add(
        "select 1002523 FClassTypeID,b.FInterID as FInterID,a.FIndex as FEntryID,0 as FID,"
        "isnull(v.FYear,isnull(tp.FYear,0)) FYear,isnull(tp.FPeriod,0) FPeriod, 0 as FRP,"
        "b.FAcctID as FAccountID,");
    l.Add(
        "0 FType,b.FDate as FDate, isnull(v.fdate,b.FDate) as FFincDate,b.FBillNo as FNumber,"
        "8 FItemClassID,b.FVchInterID as FVoucherID,1002523 as FTranType,");
    l.Add(
        "b.FSupplierID as FCustomer,0 as FDepartment,0 as FEmployee,1 FCurrencyID,1 "
        "FExchangeRate,a.FBasePassQty as FQty,");
    l.Add("a.FAmount FAmount,a.FAmount FAmountFor");
    l.Add("from ICShop_SubcIn b");
    l.Add("join ICShop_SubcInentry a on b.FInterID=a.FInterID");
    l.Add("left join t_voucher v on b.FVchInterID=v.FVoucherID");
    l.Add("left join t_VoucherGroup v1 on v.FGroupID=v1.FGroupID");
    l.Add(
        "left join t_perioddate tp on b.Fdate>=tp.fstartdate and "
        "convert(varchar(10),b.FDate,120)<=tp.fenddate");
    l.Add(
        "where b.FBillType=0 and b.FInterID not in (select distinct FIBInterID From "
        "ICHookRelations Where FIBTag=4)");
}

// What every form of one SELECT shares: the filters, the texts of N and CUR, and the key
// columns of the outer level.
struct Shared {
    const AmtSelectInput& in;
    std::string n;
    std::string cur;
    std::string receipts;       // filter of the receipts part
    std::string hooks;          // filter of the hook and equity parts
    std::string rights;         // the rights join line (may be empty)
    std::string bills;          // "From (" bill rows ") b"
    std::string voucher_index;  // kind 1, voucher form: the period index a voucher row counts in

    std::string BeginPrefix() const {
        std::string s = "Select ";
        if (in.show_detail) s += "b.FCustomer,";
        if (!in.closing) s += "b.FAccountID,";
        return s;
    }
    std::string BeginGrouping() const {
        if (in.show_detail)
            return in.closing ? " group by b.FCustomer" : " group by b.FCustomer,b.FAccountID";
        return in.closing ? "" : "group by b.FAccountID";
    }
    std::string PeriodKeys() const {
        std::string s = "b.FYear,b.FPeriod,";
        if (in.show_detail) s += "b.FCustomer,";
        if (!in.closing) s += "b.FAccountID,";
        return s;
    }
    std::string PeriodGrouping() const {
        std::string s = " group by b.FYear,b.FPeriod";
        if (in.show_detail) s += ",b.FCustomer";
        if (!in.closing) s += ",b.FAccountID";
        return s;
    }
};

constexpr std::string_view kT10Join = "join t_item t10 on b.FCustomer = t10.FItemID";

// The hook form. `shop_hooks` limits the hook sub-selects to the hooks of the outsourcing-shop
// receipts (the second block of kind 2).
void AddHookForm(Lines& l, const Shared& s, bool shop_hooks) {
    const AmtSelectInput& in = s.in;
    const std::string_view type = shop_hooks ? "ftrantype=1002523 and " : "";
    if (in.begin) {
        const std::string_view amount =
            in.kind == 1 ? "case when ty.FEquityHook=1 then 0 else case when b.FQty=0  then 0 "
                           "else ((b.FQty-isnull(tz.FHookQty,0))*b.FAmount/b.FQty) end end"
                         : "case when ty.FEquityHook=1 then 0 else case when b.FQty=0  then 0 "
                           "else ((b.FQty-isnull(tz.FHookQty,0))/b.FQty)*b.FAmount end end";
        l.Add(s.BeginPrefix());
        l.Add("sum(", amount, ") FAmountFor,");
        l.Add("sum(", amount, ") FAmount");
        l.Add(s.bills);
        l.Add(kT10Join);
        l.Add(
            " left join (select fibinterid,fentryid, sum(fhookqty) as fhookqty from  "
            "icHookRelations");
        l.Add("where FIBTag=1 and ", type, "FEquityHook<>1 and (Fyear*", s.n, " + FPeriod) <",
              s.cur);
        l.Add(
            "group by fibinterid,fentryid ) tz on b.finterid=tz.fibinterid and "
            "b.fentryid=tz.fentryid");
        l.Add(" left join (select fibinterid,FEquityHook from  icHookRelations");
        l.Add("where FIBTag=1 and ", type, "FEquityHook=1 and (Fyear*", s.n, " + FPeriod) <",
              s.cur);
        l.Add("group by fibinterid,FEquityHook) ty on b.finterid=ty.fibinterid");
        l.Add(s.rights);
        l.Add(s.receipts);
        l.Add(in.kind == 1 ? " and (b.FVoucherID=-1  or b.FVoucherID>0)"
                           : " and (b.FVoucherID=-1  or b.FVoucherID> 0) ");
        l.Add(s.BeginGrouping());
        return;
    }

    // Receipts of the period (or, in the initial reconciliation, up to it), positive.
    if (in.kind == 1) {
        l.Add(" Select ", s.PeriodKeys());
        l.Add("sum(b.FAmount) FAmountFor, sum(b.FAmount) FAmount");
        l.Add(" From (");
        l.Add(" Select b.FYear,b.FPeriod,b.FCustomer,b.FAccountID,");
        l.Add("sum(b.FAmount) FAmountFor, sum(b.FAmount) FAmount");
    } else {
        l.Add("Select ", s.PeriodKeys(), " sum(FAmountFor) FAmountFor,sum(FAmount) FAmount From (",
              "Select b.FYear,b.FPeriod,b.FCustomer,b.FAccountID,");
        l.Add("sum(b.FAmount) FAmountFor,");
        l.Add("sum(b.FAmount) FAmount");
    }
    l.Add(s.bills);
    l.Add(s.rights);
    l.Add(kT10Join);
    l.Add(s.receipts);
    l.Add(in.kind == 1 ? " and ( b.FVoucherID=-1 or b.FVoucherID > 0 )"
                       : " and (b.FVoucherID=-1  or b.FVoucherID> 0 )");
    l.Add(" group by b.FYear,b.FPeriod,b.FCustomer,b.FAccountID");

    // Quantities hooked in the period, negative, in the hook's period.
    const std::string_view hooked =
        "sum(case b.FQty when 0 then 0 else -tz.FHookQty*b.FAmount/b.FQty end)  ";
    l.Add(" Union all");
    l.Add(" Select tz.FYear,tz.FPeriod,b.FCustomer,b.FAccountID,");
    l.Add(hooked, "FAmountFor,");
    l.Add(hooked, "FAmount");
    l.Add(s.bills);
    l.Add(s.rights);
    if (!shop_hooks) l.Add(kT10Join);
    l.Add(
        " join (select fibinterid,FEquityHook,fyear,fperiod,fentryid, sum(fhookqty) as fhookqty "
        "from  icHookRelations");
    l.Add("where FIBTag=1 and ", type, "FEquityHook<>1 and (Fyear*", s.n, " + FPeriod) =", s.cur);
    l.Add(
        "group by fibinterid,FEquityHook,fyear,fperiod,fentryid ) tz on b.finterid=tz.fibinterid "
        "and b.fentryid=tz.fentryid");
    l.Add(s.hooks);
    l.Add(" and ( b.FVoucherID=-1 or b.FVoucherID > 0)");
    l.Add(" group by tz.FYear,tz.FPeriod,b.FCustomer,b.FAccountID");

    // Equity hooks of the period take the whole receipt out.
    l.Add(" Union all");
    l.Add(" Select tz.FYear,tz.FPeriod,b.FCustomer,b.FAccountID,");
    l.Add(in.kind == 1 ? "sum(-b.FAmount) FAmountFor, sum(-b.FAmount) FAmount"
                       : "sum(-b.FAmount)  FAmountFor, sum(-b.FAmount) FAmount");
    l.Add(s.bills);
    l.Add(s.rights);
    l.Add(kT10Join);
    l.Add(" join (select fibinterid,FEquityHook,fyear,fperiod from  icHookRelations");
    l.Add("where FIBTag=1 and ", type, "FEquityHook=1 and (Fyear*", s.n, " + FPeriod) =", s.cur);
    l.Add("group by fibinterid,FEquityHook,fyear,fperiod) tz on b.finterid=tz.fibinterid");
    l.Add(s.hooks);
    l.Add(" and ( b.FVoucherID=-1 or b.FVoucherID > 0)");
    l.Add(" group by tz.FYear,tz.FPeriod,b.FCustomer,b.FAccountID");
    l.Add(" ) b");
    l.Add(s.PeriodGrouping());
}

// The voucher form: the provisional amounts follow the provisional-estimate voucher rows.
void AddVoucherForm(Lines& l, const Shared& s) {
    const AmtSelectInput& in = s.in;
    const bool k1 = in.kind == 1;
    const std::string_view plus = k1 ? "4000" : "5";
    const std::string_view minus = k1 ? "-4000" : "301";
    const std::string signed_amount = std::string("case when tz.FTrantype=") + std::string(plus) +
                                      " then b.famount when tz.FTrantype=" + std::string(minus) +
                                      " then -b.famount else 0 end";
    if (in.begin) {
        const std::string amount =
            "case when ty.FEquityHook=1 then 0 else " + signed_amount + " end";
        l.Add(s.BeginPrefix());
        l.Add("sum(", amount, ") FAmountFor,");
        l.Add("sum(", amount, ") FAmount");
        l.Add(s.bills);
        l.Add(kT10Join);
        l.Add(" join t_makevouchtemp tz on b.finterid=tz.fscbillinterid");
        l.Add(" left join (select fibinterid,FEquityHook from  icHookRelations");
        l.Add("where FIBTag=1 and FEquityHook=1 and (Fyear*", s.n, " + FPeriod) <", s.cur);
        l.Add("group by fibinterid,FEquityHook) ty on b.finterid=ty.fibinterid");
        l.Add(s.rights);
        l.Add(s.receipts);
        l.Add(k1 ? " and ( b.FVoucherID=-1 or b.FVoucherID > 0 or b.FVoucherID is null)"
                 : " and ( b.FVoucherID=-1 or b.FVoucherID > 0 or b.FVoucherId is null)");
        l.Add(s.BeginGrouping());
        return;
    }

    // Voucher rows of the period, signed. A row is labelled with the period it was chosen for
    // (kind 1: its voucher period, one earlier for the rows that count in the period before
    // their own; kind 2: the receipt's own period), so that the update applies it in the period
    // whose close counts it, and which the balance before the next period counts too.
    const std::string year = k1 ? "(" + s.voucher_index + "-1)/" + s.n : "b.FYear";
    const std::string period = k1 ? "(" + s.voucher_index + "-1)%" + s.n + "+1" : "b.FPeriod";
    l.Add("Select ", s.PeriodKeys());
    l.Add("sum(b.FAmount) FAmountFor,sum(b.FAmount) FAmount From (");
    l.Add("Select ", year, " FYear,", period, " FPeriod,b.FCustomer,b.FAccountID,");
    l.Add("sum(", signed_amount, ") FAmountFor,");
    l.Add("sum(", signed_amount, ") FAmount");
    l.Add(s.bills);
    l.Add(kT10Join);
    l.Add(" join t_makevouchtemp tz on b.finterid=tz.fscbillinterid and tz.ftrantype in (", plus,
          ",", minus, ")");
    l.Add(" left join (SELECT FGroupNo,FYear,FPeriod,FIBInterID From ICHookRelations");
    l.Add("Where FEquityHook = 1 And FIBTag = 1 ) tb on b.FInterID=tb.FIBInterID");
    l.Add(s.rights);
    l.Add(s.receipts);
    l.Add(" and tz.FYear*12+tz.FPeriod<=isnull(tb.FYear*12+tb.FPeriod,999999)");
    l.Add(k1 ? " and (b.FVoucherID=-1 or b.FVoucherID > 0 or b.FVoucherID is null)"
             : "and ( b.FVoucherID=-1 or b.FVoucherID > 0  or b.FVoucherID is null)");
    l.Add(" group by ", year, ",", period, ",b.FCustomer,b.FAccountID");

    // Equity hooks of the period whose latest voucher row is a positive one, the whole amount
    // negative, in the hook's period.
    l.Add(" Union all");
    l.Add("Select tz.FYear,tz.FPeriod,b.FCustomer,b.FAccountID,");
    l.Add("sum(-b.FAmount), sum(-b.FAmount)");
    l.Add(s.bills);
    l.Add(" join (SELECT FGroupNo,FYear,FPeriod,FIBInterID,0 FTranType From ICHookRelations");
    l.Add("Where FEquityHook = 1 And FIBTag = 1 And (Fyear*", s.n, " + FPeriod) =", s.cur);
    l.Add(") tz on b.FInterID=tz.FIBInterID");
    l.Add(" join (SELECT a.FSCBillInterID,a.FTranType FROM");
    l.Add("(SELECT FSCBillInterID,FVchInterID,FTranType FTranType FROM t_MakeVouchTemp");
    l.Add(") a");
    l.Add("join (SELECT a.FSCBillInterID,MAX(FVchInterID) FVchInterID FROM t_MakeVouchTemp a");
    l.Add(
        "join ichookrelations b on a.FSCBillInterID=b.FIBInterID and b.FEquityHook=1 where "
        "a.FYear*",
        s.n, "+a.FPeriod<=b.FYear*", s.n, "+b.FPeriod");
    l.Add(
        "GROUP BY FSCBillInterID) b on a.FSCBillInterID = b.FSCBillInterID and "
        "a.FVchInterID=b.FVchInterID) it on b.FInterID=it.FSCBillInterID and it.FTranType=",
        plus);
    l.Add(kT10Join);
    l.Add(s.rights);
    l.Add(s.hooks);
    l.Add(" and (b.FAmount)<>0");
    l.Add(" and Isnull(b.FVoucherID,0)<>0");
    l.Add(" Group By tz.FYear,tz.FPeriod,b.FCustomer,b.FAccountID) b");
    l.Add(s.PeriodGrouping());
}

}  // namespace

std::string BillRowsSql(int32_t bill_kind) {
    if (bill_kind != 11 && bill_kind != 12) return {};
    Lines l;
    const std::string_view excluded =
        " and b.FCancellation<>1 and b.FInterID not in (select distinct FIBInterID From "
        "ICHookRelations Where FIBTag=4)";
    if (bill_kind == 11) {
        AddStockBillRows(l, std::string("where b.ftrantype = 1").append(excluded));
    } else {
        AddStockBillRows(l, std::string("where b.ftrantype = 5").append(excluded));
        l.Add("UNION ALL");
        AddShopReceiptRows(l);
    }
    return l.Take();
}

std::string AmtSelectSql(const AmtSelectInput& in) {
    if (in.arp || (in.kind != 1 && in.kind != 2)) return {};

    Shared s{in, std::to_string(in.periods_per_year), std::to_string(in.cur), {}, {}, {}, {}, {}};
    const std::string& n = s.n;
    const std::string& cur = s.cur;

    std::string base = " where b.FItemClassID=" + in.item_class;
    const std::string side = std::string(" and b.Frp = ") + (in.arp ? "1" : "0");
    if (in.closing) {
        base += side;
    } else {
        base += " and b.FAccountID in (" + in.acct_list + ") ";
        if (!in.chk_for_adjust) base += side;
    }
    s.hooks = base;
    s.receipts = base;

    // Kind 1 in the voucher form places a receipt by its voucher rows; everything else by the
    // receipt's own period.
    const bool voucher_period = !in.hook_form && in.kind == 1;
    const std::string_view op = in.begin ? "<" : in.init_check ? "<=" : "=";
    if (voucher_period) {
        // The statement of the balance before the period spaces the same condition its own way.
        auto index = [&](std::string_view open, std::string_view date) {
            return std::string(open) + "b.FVoucherID = -1 or " + std::string(date) +
                   in.ic_start_date + "' and tz.FTranType in (4000,5)) then tz.FYear*" + n +
                   "+tz.FPeriod-1 else tz.FYear*" + n + "+tz.FPeriod end)";
        };
        s.voucher_index = index("(case when ", "(b.FDate<'");
        s.receipts += " and " +
                      (in.begin ? index("(case when  ", "( b.FDate<'") : s.voucher_index) + " " +
                      std::string(op) + " " + cur;
    } else {
        s.receipts += (in.begin || in.init_check) ? " and b.FYear*" : " and  b.FYear*";
        s.receipts += n + "+b.FPeriod " + std::string(op) + " " + cur;
    }

    if (!in.chk_for_adjust) {
        if (in.currency_id > 0) {
            const std::string currency = " and b.FCurrencyID = " + std::to_string(in.currency_id);
            s.receipts += currency;
            s.hooks += currency;
        }
    } else {
        s.receipts += " and b.FCurrencyID > 1 ";
    }
    if (in.item_filter) s.receipts += " and " + in.str_item_filter;
    if (in.need_access) {
        const std::string rights = std::string(kCrLf) + " and " + in.rights_where;
        s.receipts += rights;
        s.hooks += rights;
        s.rights = in.rights_from;
    }
    s.bills = "From (" + in.bills + ") b";

    Lines l;
    if (in.kind == 1) {
        if (in.hook_form)
            AddHookForm(l, s, false);
        else
            AddVoucherForm(l, s);
    } else {
        if (in.hook_form)
            AddHookForm(l, s, false);
        else
            AddVoucherForm(l, s);
        l.Add("Union All");
        AddHookForm(l, s, true);
    }
    return l.Take();
}

std::string UpdateSql(const UpdateInput& in, std::string_view begin_select,
                      std::string_view period_select) {
    if (in.kind != 1 && in.kind != 2) return {};
    const std::string_view table = in.show_detail ? "#AmtDetail" : "#Amtcheck";
    const std::string_view contact = in.show_detail ? " and v1.FItemClassID = u1.FCustomer " : "";
    // The closing totals take the balance before the period as one ungrouped sum, which over no
    // receipts is Null; what is added must then be nothing, not a Null amount.
    const std::string_view set_end =
        "update v1 set v1.FArpamountFor = v1.FArpamountFor + isnull(u1.FAmountFor,0) , "
        "v1.FArpAmount = v1.FArpAmount + isnull(u1.FAmount,0)";
    Lines l;
    if (!in.init_check) {
        l.Add(in.kind == 1 ? "-- 暂估更新应收应付期初余额" : "-- 委外暂估更新应收应付期初余额");
        l.Add(set_end, ",");
        l.Add(
            "v1.FArpBegAmountfor = v1.FArpBegAmountfor + isnull(u1.famountfor,0), "
            "v1.FArpBegAmount = v1.FArpBegAmount + isnull(u1.famount,0)");
        l.Add("from ", table, " v1 inner join (");
        l.Append(begin_select);
        l.Add(in.closing ? ") u1 on 1=1 " : ") u1 on v1.FAcctID = u1.FAccountID", contact);
    }
    l.Add(in.kind == 1 ? "-- 暂估更新应收应付余额 暂估只更新贷方发生额"
                       : "-- 委外暂估更新应收应付余额 暂估只更新贷方发生额");
    if (in.init_check) {
        // The initial reconciliation compares opening balances only: its tables carry no
        // movement columns, so the provisional amounts go into the balance alone.
        l.Add(set_end);
    } else {
        l.Add(set_end, ",");
        l.Add(in.closing
                  ? "v1.FArpDebitAmountfor = v1.FArpDebitAmountfor + isnull(u1.FAmountFor,0), "
                    "v1.FArpDebitAmount = v1.FArpDebitAmount + isnull(u1.FAmount,0)"
                  : "v1.FArpCreditAmountfor = v1.FArpCreditAmountfor + isnull(u1.FAmountFor,0), "
                    "v1.FArpCreditAmount = v1.FArpCreditAmount + isnull(u1.FAmount,0)");
    }
    l.Add("from ", table, " v1 inner join (");
    l.Append(period_select);
    l.Add(in.closing ? ") u1 on (v1.FYear = u1.Fyear and v1.FPeriod = u1.FPeriod "
                     : ") u1 on (v1.FYear = u1.Fyear and v1.FPeriod = u1.FPeriod and v1.FAcctID = "
                       "u1.FAccountID",
          contact, ")");
    return l.Take();
}

}  // namespace arp::zangu
