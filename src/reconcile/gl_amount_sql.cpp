// General-ledger-side amounts: t_balance per account (initial and period branches) or summed
// over the accounts of #AmtAcct (closing branch), with unposted vouchers on request.
#include "common/sql_text.h"
#include "reconcile/amount_sql.h"

namespace arp::reconcile {
namespace {

// Initial and Period match balances per account; Closing has no account in its keys and sums over
// #AmtAcct. Initial also writes only the two balance columns, without movements.
enum class Branch { Initial, Closing, Period };

// The options as text ready to be pasted into SQL. Some stay empty when the chosen branch does not
// use them, so a new use of accounts, currency_text or item_class needs a look at the conditions
// in Read.
struct Options {
    Branch branch;
    bool adjust, detail, arp, unpost;
    std::string year, period, accounts, currency_text, item_class;
    int32_t currency = 0;
    std::string t;  // the work table
};

Options Read(const Dictionary& f) {
    Options o;
    bool closing = BoolOptionIfPresent(f, "bClosingAmt");
    o.adjust = BoolOptionIfPresent(f, "bChkForAdjust");
    o.detail = BoolOption(f, "bShowDetail");
    o.arp = BoolOption(f, "bArp");
    bool init = BoolOption(f, "bInitCheck");
    // bInitCheck wins over bClosingAmt: with both set, the branch is Initial.
    o.branch = init ? Branch::Initial : closing ? Branch::Closing : Branch::Period;
    o.year = IntOptionText(f, "BYear");
    o.period = IntOptionText(f, "BPeriod");
    o.unpost = BoolOption(f, "bUnPost");
    // Only the Period voucher filter uses the list, and Period implies that closing is false. The
    // closing branch takes its accounts from #AmtAcct.
    if (!closing) o.accounts = AccountListText(f, "AcctList");
    // In the adjust form of the initial and period branches no single currency is selected, so
    // CurrencyID is neither read nor checked here; BalanceJoins leaves out its condition in just
    // that case.
    if (o.branch == Branch::Closing || !o.adjust) {
        o.currency = IntOption(f, "CurrencyID");
        o.currency_text = std::to_string(o.currency);
    }
    // Closing in detail is the one form whose SQL never mentions the item class, so it does not
    // require the option.
    if (o.branch != Branch::Closing || !o.detail) o.item_class = IntOptionText(f, "ItemClass");
    o.t = WorkTable(o.detail);
    return o;
}

// Payable balances are credit balances: their begin and end balances count negative.
std::string Signed(const Options& o, const std::string& sum) {
    // A ledger balance of -100 on the payable side becomes 100. A null sum stays null here and
    // turns into 0 through the isnull in the outer UPDATE.
    return o.arp ? sum : sum + " * (-1)";
}

// The joins from the work table v1 to its balance rows u1 (initial and period branches).
void BalanceJoins(ScriptText& sql, const Options& o, bool form_a) {
    // Ends inside a WHERE clause, so the caller may go on with GROUP BY but not with another join.
    if (o.detail) {
        // In detail a contact's balances are found through the detail combinations that contain
        // it. The match on period, currency and account follows in the WHERE clause below.
        sql.Line("inner join t_itemdetailv s1 on  (v1.fitemclassid = s1.FItemID)");
        sql.Line("inner join t_balance u1 on (u1.FDetailID = s1.FDetailID)");
    } else {
        // The totals form reads only the rows with FDetailID = 0, so rows kept per detail
        // combination do not enter the sum.
        sql.Line(
            "inner join t_balance u1 on (u1.FDetailID = 0 and v1.Fyear = u1.fyear and v1.fperiod "
            "= u1.fperiod  and v1.fcurrencyid = u1.fcurrencyid and v1.facctid = u1.faccountid)");
    }
    sql.Line("inner join t_Account t10 on (u1.faccountid = t10.faccountid) ");
    if (form_a) {
        sql.Line(" LEFT JOIN T_ItemDetailV ai ON t10.FDetailID = ai.FDetailID")
            .Add(" AND ai.FItemClassID = " + o.item_class);
        // The join type decides which accounts survive. In detail, the INNER JOIN drops accounts
        // whose own FDetailID has no entry of the item class; in totals, the LEFT JOIN keeps them.
        sql.Line(o.detail ? " INNER JOIN" : " LEFT JOIN")
            .Add(" T_ItemClass i  on ai.FItemClassID = i.FItemClassID ")
            .Add(" AND i.FItemClassID = " + o.item_class);
    }
    sql.Line("where u1.FYear = " + o.year + " and u1.FPeriod = " + o.period);
    if (o.detail)
        sql.Add(
            " and v1.Fyear = u1.fyear and v1.fperiod = u1.fperiod and v1.fcurrencyid = "
            "u1.fcurrencyid and v1.facctid = u1.faccountid");
    // CurrencyID 0 is compared literally and reads the balance rows stored under currency 0. The
    // voucher filter in UnpostedUpdate treats 0 differently.
    if (!o.adjust) sql.Line("      and u1.fcurrencyid = " + o.currency_text);
}

// One UPDATE of the work table from its balance aggregate (initial and period branches).
void BalanceUpdate(ScriptText& sql, const Options& o, bool form_a) {
    // Totals use the constant 0 as contact, which keeps the column list the same in both forms;
    // only the detail form groups and joins on it.
    std::string contact = o.detail ? "v1.fitemclassid" : "0";
    if (o.branch == Branch::Initial) {
        // For the initial check the begin balance is itself the amount to compare, so it goes into
        // fglamount, and the other ledger columns are left as they were.
        sql.Line(
            "update v1 set v1.fglamountfor = isnull(u1.fbegBalFor,0), v1.fglamount = "
            "isnull(u1.fbegbal,0)");
    } else {
        sql.Line(
            "update v1 set v1.fglamountfor = isnull(u1.fendbalfor,0), v1.fglamount = "
            "isnull(u1.fendbal,0), v1.fglbegamountfor = isnull(u1.fbegbalfor,0), "
            "v1.fglbegamount = isnull(u1.fbegbal,0), v1.fgldebitamountfor = "
            "isnull(u1.fdebitfor,0), v1.fgldebitamount = isnull(u1.fdebit,0), "
            "v1.fglcreditamountfor = isnull(u1.fcreditfor,0), v1.fglcreditamount = "
            "isnull(u1.fcredit,0)");
    }
    // The inner join means that work rows without a matching balance are not touched and keep the
    // values they had. The sums are formed in a subquery because an UPDATE cannot aggregate in its
    // SET list.
    sql.Line("from " + o.t + " v1 inner join (");
    sql.Line("select v1.fyear, v1.fperiod, v1.facctid, v1.fcurrencyid, " + contact +
             " as fitemclassid, ");
    if (o.branch == Branch::Initial) {
        sql.Add(Signed(o, "sum(u1.FBeginBalanceFor)") + " as fbegBalFor, " +
                Signed(o, "sum(u1.FBeginBalance)") + " as fbegbal");
    } else {
        // Only the balances change sign for the payable side. The movements keep the ledger's own
        // debit and credit, which RecomputeEnd relies on when it subtracts the debit.
        sql.Add(Signed(o, "sum(u1.FEndBalanceFor)") + " as fendbalfor, " +
                Signed(o, "sum(u1.FEndBalance)") + " as fendbal, " +
                Signed(o, "sum(u1.FBeginBalanceFor)") + " as fbegbalfor, " +
                Signed(o, "sum(u1.FBeginBalance)") + " as fbegbal, " +
                "sum(u1.FDebitFor) as fdebitfor, sum(u1.FDebit) as fdebit, " +
                "sum(u1.FCreditFor) as fcreditfor, sum(u1.FCredit) as fcredit");
    }
    sql.Line("from " + o.t + " v1");
    BalanceJoins(sql, o, form_a);
    // The detail contact has to appear in the select list, the GROUP BY and the outer join alike;
    // missing from the join, a contact's row would match the sums of the others.
    sql.Line("group by v1.fyear, v1.fperiod, v1.facctid, v1.fcurrencyid")
        .Add(o.detail ? ", v1.fitemclassid" : "");
    sql.Line(
           ") u1 on (v1.fyear = u1.fyear and v1.fperiod = u1.fperiod and v1.facctid = u1.facctid "
           "and v1.fcurrencyid = u1.fcurrencyid")
        .Add(o.detail ? " and v1.fitemclassid = u1.fitemclassid" : "")
        .Add(")");
}

void InitialBranch(ScriptText& sql, const Options& o) {
    // T-SQL variables last for one batch, so the declaration and the IF that uses them must be
    // executed together.
    sql.Line("declare @lGLUseYear int, @lGLUsePeriod int, @CurYear int, @CurPeriod int");
    sql.Line("set @CurYear = " + o.year);
    sql.Line("set @CurPeriod = " + o.period);
    // The zeros matter when a profile row is missing: the SELECT then assigns nothing, the
    // variable stays 0, and the comparison with a real year and period goes to the ELSE arm.
    sql.Line("set @lGLUseYear = 0");
    sql.Line("set @lGLUsePeriod = 0");
    sql.Line(
        "select @lGLUseYear = convert(int, fvalue) from t_systemprofile where fcategory = 'GL' "
        "and fkey = 'StartYear'");
    sql.Line(
        "select @lGLUsePeriod = convert(int, fvalue) from t_systemprofile where fcategory = 'GL' "
        "and fkey = 'StartPeriod'");
    sql.Line("if @lGLUseYear = @CurYear and @lGLUsePeriod = @CurPeriod");
    sql.Line("begin");
    // Both arms read begin balances, as the branch is Initial in each. They differ only in the
    // item class joins, which are used when the requested period is the ledger's start period.
    BalanceUpdate(sql, o, true);
    sql.Line("end");
    sql.Line("else");
    sql.Line("begin");
    sql.Line("-- 读取某一期间的期末余额");
    BalanceUpdate(sql, o, false);
    sql.Line("end");
}

void ClosingBalances(ScriptText& sql, const Options& o) {
    std::string contact = o.detail ? "v1.fitemclassid" : "0";
    // The payable side's ledger credit is its debit movement.
    std::string debit = o.arp ? "Debit" : "Credit";
    // For the payable side, a ledger credit of 30 therefore lands in fgldebitamount and a ledger
    // debit of 10 in fglcreditamount, the reverse of what BalanceUpdate does.
    std::string credit = o.arp ? "Credit" : "Debit";
    std::string neg = o.arp ? "" : "-1*";
    sql.Line(
        "update v1 set v1.fglamountfor = isnull(u1.fendbalfor,0), v1.fglamount = "
        "isnull(u1.fendbal,0), v1.fglbegamountfor = isnull(u1.fbegbalfor,0), "
        "v1.fglbegamount = isnull(u1.fbegbal,0), v1.fgldebitamountfor = "
        "isnull(u1.fdebitfor,0), v1.fgldebitamount = isnull(u1.fdebit,0), "
        "v1.fglcreditamountfor = isnull(u1.fcreditfor,0), v1.fglcreditamount = "
        "isnull(u1.fcredit,0)");
    sql.Line("from " + o.t + " v1 inner join (");
    sql.Line("select v1.fyear, v1.fperiod, v1.fcurrencyid, " + contact + " as fitemclassid, ");
    // The isnull inside each sum lets a null balance count as 0, and neg gives payable credit
    // balances a positive figure, as Signed does for the other branches.
    sql.Add(neg + "sum(isnull(u1.fendBalanceFor,0)) as fendbalfor, " + neg +
            "sum(isnull(u1.fendBalance,0)) as fendbal, " + neg +
            "sum(isnull(u1.fbeginBalanceFor,0)) as fbegbalfor, " + neg +
            "sum(isnull(u1.fbeginBalance,0)) as fbegbal, ");
    sql.Add("sum(isnull(u1.F" + debit + "For,0) * u2.FLogic) as fdebitfor, sum(isnull(u1.F" +
            debit + ",0) * u2.FLogic) as fdebit, ");
    sql.Add("sum(isnull(u1.F" + credit + "For,0) * u2.FLogic) as fcreditfor, sum(isnull(u1.F" +
            credit + ",0) * u2.FLogic) as fcredit");
    sql.Line("from " + o.t + " v1");
    if (o.detail) {
        sql.Line("inner join t_itemdetailv s1 on  (v1.fitemclassid = s1.FItemID)");
        sql.Line("inner join t_balance u1 on (u1.FDetailID = s1.FDetailID)");
        // Limits the balances to the accounts of #AmtAcct, which must be filled before this script
        // runs. The account is not a grouping key, so all of them add up in one row per period,
        // currency and, in detail, contact.
        sql.Line("inner join #amtacct u2 on (u1.faccountid = u2.faccountid )");
        sql.Line("where u1.FYear = " + o.year + " and u1.FPeriod = " + o.period +
                 " and v1.Fyear = u1.fyear and v1.fperiod = u1.fperiod and v1.fcurrencyid = "
                 "u1.fcurrencyid");
    } else {
        sql.Line(
            "inner join t_balance u1 on (v1.Fyear = u1.fyear and v1.fperiod = u1.fperiod  and "
            "v1.fcurrencyid = u1.fcurrencyid )");
        sql.Line("inner join #amtacct u2 on (u1.faccountid = u2.faccountid )");
        sql.Line(
            "inner join t_itemdetailv v on (u1.fdetailid=v.fdetailid and (u2.fdetailid= 0 or ( "
            "u2.fdetailid<>0 and v.fitemclassid= " +
            o.item_class + " )))");
        sql.Line("where u1.FYear = " + o.year + " and u1.FPeriod = " + o.period);
    }
    sql.Line("      and u1.fcurrencyid = " + o.currency_text);
    sql.Line("group by v1.fyear, v1.fperiod, v1.fcurrencyid")
        .Add(o.detail ? ", v1.fitemclassid" : "");
    sql.Line(
           ") u1 on (v1.fyear = u1.fyear and v1.fperiod = u1.fperiod and v1.fcurrencyid = "
           "u1.fcurrencyid")
        .Add(o.detail ? " and v1.fitemclassid = u1.fitemclassid" : "")
        .Add(")");
}

// Adds the period's unposted vouchers to the ledger side (closing and period branches).
void UnpostedUpdate(ScriptText& sql, const Options& o) {
    // Adds to what the balance update has already written, so it must run after it, and only once
    // per script.
    bool closing = o.branch == Branch::Closing;
    // Only the period adjust form keeps currencies apart. In the other forms the vouchers of all
    // currencies that pass the filter are summed into the row.
    bool by_currency = !closing && o.adjust;
    // The closing branch reads the payable side with debit and credit exchanged, as it reads
    // the balances; the period branch keeps the ledger's own sense.
    bool exchange = closing && !o.arp;
    // FDC = 1 marks the debit entries. The exchange turns a payable credit of 30 into fdebitfor =
    // 30, matching the columns ClosingBalances has filled.
    std::string dr = exchange ? "v2.FDC <> 1" : "v2.FDC = 1";
    std::string cr = exchange ? "v2.FDC = 1" : "v2.FDC <> 1";
    std::string end_for, end;
    // Both forms give the same result. With a payable balance of 100, a credit of 30 and a debit
    // of 10, closing computes 100 + 30 - 10 with the sides exchanged, and period computes 100 - 10
    // + 30 in ledger sense: 120 each time.
    if (closing || o.arp) {
        end_for = "v3.FGLAmountFor + u1.fdebitfor - u1.fcreditfor";
        end = "v3.FGLAmount + u1.fdebit - u1.fcredit";
    } else {
        end_for = "v3.FGLAmountFor - u1.fdebitfor + u1.fcreditfor";
        end = "v3.FGLAmount - u1.fdebit + u1.fcredit";
    }
    // A -- comment runs to the end of its line, so the UPDATE must start on a new one.
    sql.Line("-- 未过账凭证");
    // SQL evaluates the right-hand sides with the values from before the UPDATE, so the end
    // amounts do not depend on the order of these assignments.
    sql.Line(
        "update v3 set v3.FGLDebitAmountFor = v3.FGLDebitAmountFor + u1.fdebitfor, "
        "v3.FGLDebitAmount = v3.FGLDebitAmount + u1.fdebit, v3.FGLCreditAmountFor = "
        "v3.FGLCreditAmountFor + u1.fcreditfor, v3.FGLCreditAmount = v3.FGLCreditAmount + "
        "u1.fcredit, v3.FGLAmountFor = " +
        end_for + ", v3.FGLAmount = " + end);
    sql.Line("from " + o.t + " v3 inner join (");
    sql.Line("select v3.fyear, v3.fperiod")
        .Add(closing ? "" : ", v3.facctid")
        .Add(o.detail ? ", v3.fitemclassid" : "")
        .Add(by_currency ? ", v3.fcurrencyid" : "")
        .Add(", sum(case when " + dr + " then v2.FAmountFor else 0 end) as fdebitfor")
        .Add(", sum(case when " + dr + " then v2.FAmount else 0 end) as fdebit")
        .Add(", sum(case when " + cr + " then v2.FAmountFor else 0 end) as fcreditfor")
        .Add(", sum(case when " + cr + " then v2.FAmount else 0 end) as fcredit");
    sql.Line("from t_voucher v1 inner join t_voucherentry v2 on ( v1.fvoucherid = v2.fvoucherid)");
    if (o.detail) {
        // The DISTINCT keeps a voucher entry from being counted twice when the view returns the
        // same combination and contact more than once. Only contacts present in the work table are
        // considered.
        sql.Line(
            "inner join (select distinct u1.fdetailid, u1.fitemid  from t_itemdetailv u1 where "
            "u1.fitemid in (select fitemclassid from " +
            o.t + " ))   u1");
        sql.Line("    on (v2.fdetailid = u1.fdetailid)");
    }
    if (closing)
        sql.Line("inner join #AmtAcct a1 on (v2.FAccountID = a1.FAccountID)");
    else
        sql.Line("    inner join t_Account a1 on (v2.FAccountID = a1.FAccountID)");
    // Without the account condition in the closing branch, each entry of a listed account goes to
    // the common row; in the period branch it goes only to the row of its own account.
    sql.Line("inner join " + o.t + " v3 on (")
        .Add(closing ? "" : "v3.facctid = a1.faccountid and ")
        .Add(o.detail ? "v3.fitemclassid = u1.fitemid and " : "")
        .Add(by_currency ? "v3.fcurrencyid = v2.fcurrencyid and " : "")
        .Add("((v1.Fyear = v3.fyear and v1.fperiod <= v3.fperiod) or v1.Fyear < v3.FYear))");
    // Only vouchers of exactly BYear and BPeriod count, whatever earlier periods the join
    // condition above would admit.
    sql.Line("where  v1.FPosted = 0  and (v1.FYear =" + o.year + "  and v1.FPeriod =" + o.period +
             ")");
    if (!closing) sql.Add(" and v2.FAccountID in (" + o.accounts + ") ");
    // The adjust form is tested first and takes all currencies above 1, whatever CurrencyID says.
    // Otherwise 2 gives "FCurrencyID = 2", while 0 adds no condition and lets every currency in.
    if (o.adjust)
        sql.Add(" and v2.FCurrencyID > 1 ");
    else if (o.currency > 0)
        sql.Add(" and v2.FCurrencyID = " + o.currency_text);
    // These optional keys must agree with the select list above and the join below; a key missing
    // from the join would spread one group's sum over other rows.
    sql.Line("group by v3.fyear, v3.fperiod")
        .Add(closing ? "" : ", v3.facctid")
        .Add(o.detail ? ", v3.fitemclassid" : "")
        .Add(by_currency ? ", v3.fcurrencyid" : "");
    sql.Line(") u1 on (v3.fyear = u1.fyear and v3.fperiod = u1.fperiod")
        .Add(closing ? "" : " and v3.facctid = u1.facctid")
        .Add(o.detail ? " and v3.fitemclassid = u1.fitemclassid" : "")
        .Add(by_currency ? " and v3.fcurrencyid = u1.fcurrencyid" : "")
        .Add(")");
}

// Derives the end amounts from begin and movements for the whole work table, replacing those
// UnpostedUpdate has just set. It fits the period branch only, where payable movements are in
// ledger sense: begin 100, credit 30 and debit 10 give 100 + 30 - 10 = 120.
void RecomputeEnd(ScriptText& sql, const Options& o) {
    sql.Line(";");
    sql.Line("update " + o.t);
    if (o.arp) {
        sql.Line("set fglamountFor=fglBegamountFor-FglCreditAmountFor+FglDebitAmountFor,");
        sql.Line("Fglamount =fglbegamount-FglCreditAmount+FglDebitAmount");
    } else {
        sql.Line("set fglamountFor=fglBegamountFor+FglCreditAmountFor-FglDebitAmountFor,");
        sql.Line("Fglamount =fglbegamount+FglCreditAmount-FglDebitAmount");
    }
}

}  // namespace

// Only builds text and runs nothing; the work table, and #AmtAcct for closing, must exist when the
// script is executed.
std::string InitGlAmtSql(const Dictionary& filter) {
    Options o = Read(filter);
    ScriptText sql("  -- 读取总帐余额");
    switch (o.branch) {
        case Branch::Initial:
            InitialBranch(sql, o);
            break;
        case Branch::Closing:
            ClosingBalances(sql, o);
            // Closing needs no recomputation afterwards, as UnpostedUpdate has already carried the
            // vouchers into the end amounts.
            if (o.unpost) UnpostedUpdate(sql, o);
            break;
        case Branch::Period:
            // The period branch uses the item class joins in every case, without the start period
            // test of InitialBranch.
            BalanceUpdate(sql, o, true);
            if (o.unpost) {
                // The order is fixed: RecomputeEnd reads the movements, so the unposted vouchers
                // must be in them first.
                UnpostedUpdate(sql, o);
                RecomputeEnd(sql, o);
            }
            break;
    }
    return sql.Str();
}

}  // namespace arp::reconcile
