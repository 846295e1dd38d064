// Module-side amounts: opening documents in the initial branch, contact balances in the period
// and closing branches, and in the period branch the settlement entries handed over as SQL.
#include "common/sql_text.h"
#include "reconcile/amount_sql.h"

namespace arp::reconcile {
namespace {

// The filter's settings in the form the branches paste into SQL, so year, period and item class
// are held as text. Two fields depend on the mode: accounts stays empty when closing is set, and
// currency is 0 when adjust is set.
struct Options {
    bool init_check, closing, adjust, arp, detail;
    std::string year, period, accounts, currency_text, item_class;
    int32_t currency;
};

Options Read(const Dictionary& f) {
    Options o;
    o.init_check = BoolOption(f, "bInitCheck");
    // BuildClosingScripts stores this key just before it asks for the amount scripts. The period
    // builder never writes it, so it may be absent here.
    o.closing = BoolOptionIfPresent(f, "bClosingAmt");
    o.adjust = BoolOptionIfPresent(f, "bChkForAdjust");
    o.arp = BoolOption(f, "bArp");
    o.detail = BoolOption(f, "bShowDetail");
    o.year = IntOptionText(f, "BYear");
    o.period = IntOptionText(f, "BPeriod");
    // A closing run selects by side and not by account, so it has no use for the list.
    if (!o.closing) o.accounts = AccountListText(f, "AcctList");
    o.item_class = IntOptionText(f, "ItemClass");
    // An adjustment check spans the currencies with an id above 1 rather than one chosen currency,
    // so CurrencyID is not even read.
    o.currency = o.adjust ? 0 : IntOption(f, "CurrencyID");
    o.currency_text = std::to_string(o.currency);
    return o;
}

// The selection condition on the source alias v1.
std::string Condition(const Options& o) {
    std::string side = o.arp ? "1" : "0";
    std::string w;
    if (o.closing) {
        w = " v1.Frp = " + side;
    } else {
        // Example: account 1122, arp set, year 2024, period 3 and currency 2 select FAccountID in
        // (1122), Frp = 1, FYear = 2024, FPeriod = 3 and FCurrencyID = 2. An adjustment check
        // leaves out the side test.
        w = " v1.FAccountID in (" + o.accounts + ") ";
        if (!o.adjust) w += " and v1.Frp = " + side;
    }
    // Opening documents count whatever their own year and period, so an opening check has no
    // period test.
    if (!o.init_check) w += " and v1.FYear = " + o.year + " and v1.FPeriod = " + o.period;
    if (o.adjust)
        w += " and v1.FCurrencyID > 1 ";
    else if (o.currency > 0)
        w += " and v1.FCurrencyID = " + o.currency_text;
    return w;
}

// Fragments that narrow a query to the rows a user may see. They are written for the alias v1, so
// each branch must give its source table that alias.
struct Rights {
    bool need = false;
    std::string from, where;
};

Rights ReadRights(const DictionaryPtr& d) {
    Rights r;
    // A missing answer raises instead of passing for "no restriction", which would add up rows the
    // user may not see.
    if (!d) Raise(kErrObjectNotSet, "clsInitBalCheck", "no data-access rights were answered");
    r.need = d->Item("NeedAccess").ToBool();
    // From and Where are read only under a restriction, so an unrestricted answer need not carry
    // them.
    if (r.need) {
        r.from = d->Item("From").ToString();
        r.where = d->Item("Where").ToString();
    }
    return r;
}

// Fills the end amounts from the opening documents. The alias v1 is used twice: outside it is the
// work table being updated, inside the subquery it is t_rp_begdata.
void InitialBranch(ScriptText& sql, const Options& o, const Rights& r) {
    const char* t = WorkTable(o.detail);
    // Types 5, 6, 15 and 16 reduce the balance. A document of type 1 over 100 and one of type 5
    // over 30 give 100 - 30 = 70.
    std::string sign =
        "(case when v1.ftype = 5 or v1.ftype = 6 or v1.ftype=15 or v1.ftype=16 then -1 else 1 end)";
    sql.Line("-- 应收应付期初余额");
    sql.Line("update v1 set v1.FArpAmountFor = u1.FAmountFor, v1.FArpAmount = u1.FAmount");
    sql.Line(std::string("from ") + t + " v1 inner join (");
    // Year and period are constants taken from the filter, because the documents are not selected
    // by period and the join below needs values equal to those in the work table.
    sql.Line("select " + o.year + " as FYear, " + o.period + " as FPeriod, ")
        .Add(o.detail ? "v1.FComID" : "0")
        .Add(" as FItemClassID, v1.faccountid as FAcctID, ")
        .Add(o.adjust ? "v1.FCurrencyID as FCurrencyID, " : "")
        .Add("sum(" + sign + " * v2.famountfor) as FAmountFor, sum(" + sign +
             " * v2.famount) as FAmount");
    sql.Line(
        "from t_rp_begdata v1 inner join t_rp_begDataentry v2 on (v1.FInterID = v2.FInterID )");
    sql.Line("inner join t_account t1 on (v1.faccountid = t1.faccountid and v1.faccountid >0)");
    if (r.need) sql.Line(r.from);
    sql.Line(" where v1.FItemClassID = " + o.item_class + " and " + Condition(o));
    if (r.need) sql.Add(" and " + r.where);
    sql.Line("group by ")
        .Add(o.detail ? "v1.FComID, " : "")
        .Add("v1.faccountid")
        .Add(o.adjust ? ", v1.FCurrencyID" : "");
    // The join keys must match the grouping above. A grouping column missing here would let
    // several sums meet one work row, and the update would keep just one of them.
    sql.Line(") u1 on (v1.FYear = u1.FYear and v1.FPeriod = u1.FPeriod and v1.FAcctID = u1.FAcctID")
        .Add(o.detail ? " and v1.FItemClassID = u1.FItemClassID" : "")
        .Add(o.adjust ? " and v1.FCurrencyID = u1.FCurrencyID" : "")
        .Add(")");
}

// Shared by the closing and period branches. The subquery u1 of each must supply all eight amounts
// under these names.
const char* kSetEight =
    "update v1 set v1.FArpAmountFor = u1.FAmountFor, v1.FArpAmount = u1.FAmount, "
    "v1.FArpBegAmountFor = u1.fbegamountfor, v1.FArpBegAmount = u1.fbegamount, "
    "v1.FArpDebitAmountFor = u1.fdebitfor, v1.FArpDebitAmount = u1.fdebit, "
    "v1.FArpCreditAmountFor = u1.FCreditFor, v1.FArpCreditAmount = u1.FCredit";

// Takes the stored balances of the period, summed over accounts. The join therefore has no account
// key, and without detail everything lands on the row for the year and period.
void ClosingBranch(ScriptText& sql, const Options& o, const Rights& r) {
    const char* t = WorkTable(o.detail);
    sql.Line("-- 应收应付期末余额");
    sql.Line(kSetEight);
    sql.Line(std::string("from ") + t + " v1 inner join (");
    sql.Line("select v1.FYear, v1.FPeriod, ")
        .Add(o.detail ? "v1.FCustomer" : "0")
        .Add(" as FItemClassID, ")
        .Add(
            "sum(v1.FBeginBalanceFor) as fbegamountfor, sum(v1.FBeginBalance) as fbegamount, "
            "sum(v1.FDebitFor) as fdebitfor, sum(v1.FDebit) as fdebit, "
            "sum(v1.FCreditFor) as FCreditFor, sum(v1.FCredit) as FCredit, "
            "sum(v1.FEndBalanceFor) as FAmountFor, sum(v1.FEndBalance) as FAmount");
    sql.Line("from t_rp_contactbal v1 ");
    if (r.need) sql.Line(r.from);
    sql.Line(" where v1.FItemClassID = " + o.item_class + " and " + Condition(o));
    if (r.need) sql.Line(" and " + r.where);
    sql.Line("group by v1.FYear, v1.FPeriod").Add(o.detail ? ", v1.FCustomer" : "");
    sql.Line(") u1 on (v1.FYear = u1.FYear and v1.FPeriod = u1.FPeriod")
        .Add(o.detail ? " and v1.FItemClassID = u1.FItemClassID" : "")
        .Add(")");
}

// Adds up contact balances and settlement entries, then works out the end amounts afresh from
// begin balance and movements.
void PeriodBranch(ScriptText& sql, const Options& o, const Rights& r,
                  const std::string& check_info_sql) {
    const char* t = WorkTable(o.detail);
    // Both sides are expressed as ledger debit and credit: the payable side's own credit is a
    // ledger debit.
    std::string debit = o.arp ? "Debit" : "Credit";
    // Example for the payable side: FDebit 30 and FCredit 80 become ledger debit 80 and ledger
    // credit 30.
    std::string credit = o.arp ? "Credit" : "Debit";
    sql.Line("-- 应收应付期末余额");
    sql.Line(kSetEight);
    sql.Line(std::string("from ") + t + " v1 inner join (");
    // This outer sum is needed because both sources can yield rows for the same key. An UPDATE
    // joined to several matching rows applies one of them and loses the rest.
    sql.Line(" Select FYear, FPeriod, FItemClassID, FAcctID,")
        .Add(o.adjust ? " FCurrencyID," : "")
        .Add(
            " sum(fbegamountfor) as fbegamountfor, sum(fbegamount) as fbegamount, "
            "sum(fdebitfor) as fdebitfor, sum(fdebit) as fdebit, "
            "sum(FCreditFor) as FCreditFor, sum(FCredit) as FCredit, "
            "sum(FAmountFor) as FAmountFor, sum(FAmount) as FAmount");
    sql.Line(" from (");
    sql.Line("select v1.FYear, v1.FPeriod, ")
        .Add(o.detail ? "v1.FCustomer" : "0")
        .Add(" as FItemClassID, v1.faccountid as FAcctID, ")
        .Add(o.adjust ? "v1.fcurrencyid, " : "")
        .Add("sum(v1.FBeginBalanceFor) as fbegamountfor, sum(v1.FBeginBalance) as fbegamount, ")
        .Add("sum(v1.F" + debit + "For) as fdebitfor, sum(v1.F" + debit + ") as fdebit, ")
        .Add("sum(v1.F" + credit + "For) as FCreditFor, sum(v1.F" + credit + ") as FCredit, ")
        .Add("sum(v1.FEndBalanceFor) as FAmountFor, sum(v1.FEndBalance) as FAmount");
    sql.Line(
        "from t_rp_contactbal v1 inner join t_account t1 on (v1.FAccountID = t1.FaccountID and "
        "v1.FAccountID > 0)");
    if (r.need) sql.Line(r.from);
    sql.Line(" where v1.FItemClassID = " + o.item_class + " and " + Condition(o));
    if (r.need) sql.Line(" and " + r.where);
    sql.Line("group by v1.FYear, v1.FPeriod, ")
        .Add(o.detail ? "v1.FCustomer, " : "")
        .Add("v1.faccountid")
        .Add(o.adjust ? ", v1.FCurrencyID" : "");
    // The text is appended unchanged, so its columns must stand in the order of the select above,
    // with the currency column exactly when adjust is set. "Union All" keeps equal rows, which
    // "Union" would merge, losing an amount.
    if (!check_info_sql.empty()) {
        sql.Line(" Union All");
        sql.Line(check_info_sql);
    }
    sql.Line(") k");
    sql.Line(" Group By  FYear, FPeriod, FItemClassID, FAcctID")
        .Add(o.adjust ? ", FCurrencyID" : "");
    sql.Line(") u1 on (v1.FYear = u1.FYear and v1.FPeriod = u1.FPeriod and v1.FAcctID = u1.FAcctID")
        .Add(o.detail ? " and v1.FItemClassID = u1.FItemClassID" : "")
        .Add(o.adjust ? " and v1.FCurrencyID = u1.FCurrencyID" : "")
        .Add(")");
    sql.Line(";");
    // A second statement replaces the end amounts just written, on every row of the work table. It
    // reads the begin, debit and credit columns, so it must follow the first update.
    sql.Line(std::string("update ") + t);
    // With begin 100, debit 50 and credit 30 the receivable side ends at 100 - 30 + 50 = 120. The
    // payable side, with begin 100, debit 80 and credit 30, ends at 100 + 30 - 80 = 50.
    if (o.arp) {
        sql.Line("set FArpamountFor =fARPbegamountfor-FArpCreditAmountFor+FArpDebitAmountFor,");
        sql.Line("FArpamount =fARPbegamount-FArpCreditAmount+FArpDebitAmount");
    } else {
        sql.Line("set FArpamountFor =fARPbegamountfor+FArpCreditAmountFor-FArpDebitAmountFor,");
        sql.Line("FArpamount =fARPbegamount+FArpCreditAmount-FArpDebitAmount");
    }
}

}  // namespace

// The opening check takes precedence over the closing flag. The rights provider is asked once, for
// the table that the chosen branch reads.
std::string InitArpAmtSql(const Dictionary& filter, const RightsProvider& rights) {
    Options o = Read(filter);
    ScriptText sql("set nocount on ");
    if (o.init_check) {
        InitialBranch(sql, o, ReadRights(rights(RightsSource::BegData)));
    } else if (o.closing) {
        ClosingBranch(sql, o, ReadRights(rights(RightsSource::ContactBal)));
    } else {
        Rights r = ReadRights(rights(RightsSource::ContactBal));
        PeriodBranch(sql, o, r, TextOption(filter, "strCheckInfoSQL"));
    }
    return sql.Str();
}

}  // namespace arp::reconcile
