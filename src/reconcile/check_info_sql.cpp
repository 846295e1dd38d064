/*
 * Composes the SQL that turns settlement entries into amounts shaped like the contact balances.
 * One text copies a side's entries into #tempCheckInfo, with period, account and signed amounts
 * worked out; another sums that copy in two halves. The copy must have run before the second text
 * is used, since that text names the copy's columns. Both public forms of the SELECT go through
 * one builder, and the rights only change which rows it reads from.
 */
#include "reconcile/check_info_sql.h"

#include "common/sql_text.h"
#include "platform/automation/string_utility.h"

namespace arp::reconcile {

// The key becomes FARPreNeedVoucher or FAPPreNeedVoucher. Only a stored value of 0 yields a row; a
// missing key gives none, just like any other value.
std::string PreNeedVoucherSql(bool is_ar) {
    return std::string("select 1 from t_rp_Systemprofile where FKey='F") + (is_ar ? "AR" : "AP") +
           "PreNeedVoucher' and FValue=0";
}

std::string CheckInfoIntoSql(bool is_ar) {
    // Pieces after the first begin on a new line.
    StringBuilderPtr builder = NewStringBuilder();
    // Puts the line break before each piece but the first, so the text neither starts nor ends
    // with one. It writes into the same builder that is read at the end.
    struct Lines {
        StringBuilderPtr b;
        bool first = true;
        void Line(std::string_view piece) {
            if (!first) b->Append(kCrLf);
            first = false;
            b->Append(piece);
        }
    } sql{builder};
    sql.Line(
        "SELECT b.FCheckDate AS FDate, b.FCheckDate AS FFincDate, b.FExplanation AS "
        "FBillTypeName,");
    sql.Line(" ''+ CAST(b.FID AS nvarchar(20)) AS FBillNo, null AS FDetailTypeName,");
    sql.Line(
        " v1.FName+'-'+cast(v.FNumber as nvarchar(10)) AS FVoucherNo, null AS FNote, null AS "
        "FContractNo,");
    sql.Line(" t2.FName AS FDeptName, t3.FName AS FEmpName,");
    sql.Line(
        " 0 AS FClassTypeID, 0 AS FTranType, 0 AS FInterID, 0 AS FImport, 0 AS FBillID, a.FType AS "
        "FType,");
    // Initial entries of type 5 or 6 are given 1. Others take the value of the joined receipt, or
    // -2 where none matched.
    sql.Line(
        " (case when a.FIsinit = 1 and a.FType in (5,6) then 1 else isnull(c.FPre,-2) end) AS "
        "FPre,");
    // Year and period come from the calendar row that holds the check date. Without such a row
    // they are null, and both halves of the later SELECT pass the entry over.
    sql.Line(
        " t4.FYear AS FYear, t4.FPeriod AS FPeriod, b.FCurrencyID AS FCurrencyID, b.FCustomer AS "
        "FCustomer, b.Frp AS Frp,");
    sql.Line(" b.FItemClassID AS ItemClassID, t1.FNumber AS ItemNo, 1 AS FStatus,");
    // The account sits in a different table for each document type. A non-initial entry of a type
    // outside 1 to 6 gets null here and later fails the account test in SelectSql.
    sql.Line(
        " (case when a.FIsinit = 0 then (case when a.FType in (1,2) then e.FAccountID"
        " when a.FType = 3 then f.FCussentAcctID when a.FType = 4 then g.FCussentAcctID"
        " when a.FType in (5,6) then d.FAccountID else null end) else h.FAccountID end) AS "
        "FAccountID,");
    // Each amount goes into one of two column pairs by type, with 0 in the other, so that
    // SelectSql can sum debit and credit without looking at types again.
    sql.Line(
        " (case when b.FType in (5,6,15,16) then a.FCheckAmountFor else 0 end) AS FRpAmountFor,");
    sql.Line(" (case when b.FType in (5,6,15,16) then a.FCheckAmount else 0 end) AS FRpAmount,");
    sql.Line(
        " (case when b.FType in (1,2,3,4,11,12,13,14) then a.FCheckAmountFor else 0 end) AS "
        "FMustRpAmountFor,");
    sql.Line(
        " (case when b.FType in (1,2,3,4,11,12,13,14) then a.FCheckAmount else 0 end) AS "
        "FMustRpAmount,");
    sql.Line(" 0 AS FDiscountAmountFor, 0 AS FDiscountAmount, 0 AS FSumSort,");
    // A type 5 entry of 100 gives FRpAmountFor 100 and balance +100; a type 1 entry of 100 gives
    // FMustRpAmountFor 100 and balance -100.
    sql.Line(
        " (case when b.FType in (5,6,15,16) then a.FCheckAmountFor else a.FCheckAmountFor * -1 "
        "end) AS FEndBalanceFor,");
    sql.Line(
        " (case when b.FType in (5,6,15,16) then a.FCheckAmount else a.FCheckAmount * -1 end) AS "
        "FEndBalance");
    // INTO creates the table, so the statement fails where the session still holds one of that
    // name.
    sql.Line("INTO #tempCheckInfo");
    sql.Line("FROM t_rp_checkentry a");
    sql.Line("LEFT JOIN t_rp_newCheckInfo b ON a.FID=b.FID AND a.FContactID=b.FContactID");
    // The type tests belong in the ON clause. In the WHERE clause they would drop the entries of
    // other types instead of leaving the receipt columns null.
    sql.Line(
        "LEFT JOIN t_rp_newReceivebill c ON a.FBillID=c.FBillID AND a.FType IN (5,6,15,16) AND "
        "a.FIsinit=0");
    sql.Line(
        "LEFT JOIN t_rp_arbillofsh d ON a.FBillID=d.FBillID AND a.FEntryID=d.FIndex AND a.FType IN "
        "(5,6,15,16) AND a.FIsinit=0");
    // These four joins go by document id without a type test, so an id may also match an unrelated
    // document. The account CASE above decides by type which match is used.
    sql.Line("LEFT JOIN t_rp_arpbill e ON b.FBillID=e.FBillID");
    sql.Line("LEFT JOIN ICSale f ON b.FBillID=f.FInterID");
    sql.Line("LEFT JOIN ICPurchase g ON b.FBillID=g.FInterID");
    sql.Line("LEFT JOIN t_rp_begdata h ON b.FBillID=h.FInterID");
    sql.Line("LEFT JOIN t_voucher v ON b.FVoucherID=v.FVoucherID");
    sql.Line("LEFT JOIN t_VoucherGroup v1 ON v.FGroupID=v1.FGroupID");
    sql.Line("LEFT JOIN t_Item t1 ON b.FCustomer=t1.FItemID");
    sql.Line("LEFT JOIN t_Item t2 ON b.FDepartment=t2.FItemID");
    sql.Line("LEFT JOIN t_Item t3 ON b.FEmployee=t3.FItemID");
    // Both bounds are inclusive. The calendar periods must not overlap, or an entry would be
    // copied once for each period that holds its date.
    sql.Line(
        "LEFT JOIN t_PeriodDate t4 ON b.FCheckDate>=t4.FStartDate AND b.FCheckDate<=t4.FEndDate");
    // Testing columns of b here also drops the entries for which the left join found no b row.
    sql.Line(std::string(" WHERE b.FCheckType = 1 AND B.FRP=") + (is_ar ? "1" : "0"));
    return builder->ToString();
}

namespace {

struct SourceRights {
    bool need = false;
    std::string from, where;
};

// The settlement entries as the halves read them: the whole table, or for a user whose rows are
// restricted only the entries that the contact balances of the same user would show. The rights
// fragments name the balances' alias and columns, so the entries stand under that alias; they
// carry no department or employee key of their own, and 0 there means none, as on a balance.
std::string SourceOf(const std::string& k, const SourceRights& r) {
    if (!r.need) return "\r\n FROM #tempCheckInfo " + k;
    // Selecting v1.* keeps the columns of tables joined by the rights fragment out of the result,
    // where a repeated column name would make the derived table invalid.
    return "\r\n FROM (SELECT v1.* FROM (SELECT c.*, 0 AS FDepartment, 0 AS FEmployee FROM "
           "#tempCheckInfo c) v1\r\n" +
           r.from + "\r\n WHERE " + r.where + ") " + k;
}

// Builds both halves with the column order that PeriodBranch expects, including the currency
// column when adjust is set.
std::string SelectSql(const Dictionary& f, std::string_view alias, bool is_ar, bool adjust,
                      int32_t periods_per_year, const SourceRights& rights) {
    const std::string k(alias);
    const int32_t year = IntOption(f, "bYear");
    const int32_t period = IntOption(f, "bPeriod");
    const std::string y = std::to_string(year);
    const std::string p = std::to_string(period);
    const std::string b_item = TextOption(f, "bItemNumber");
    const std::string e_item = TextOption(f, "eItemNumber");
    const bool detail = BoolOption(f, "bShowDetail");
    const bool arp = BoolOption(f, "bArp");
    const int32_t currency = IntOption(f, "CurrencyID");
    const std::string accounts = AccountListText(f, "AcctList");
    const std::string item_class = IntOptionText(f, "ItemClass");
    const std::string side = is_ar ? "1" : "0";
    // Numbers the periods in one sequence so that "earlier" is a single comparison. With 12
    // periods, period 3 of 2024 is 2024 * 12 + 3 = 24291, and period 12 of 2023 is 24288, which is
    // less.
    const int64_t index = static_cast<int64_t>(year) * periods_per_year + period;

    const std::string contact = detail ? k + ".FCustomer " : " 0 ";
    const std::string currency_col = adjust ? k + ".FCurrencyID," : "";
    std::string common;
    // Both bounds are inclusive, and an empty one leaves that end of the range open.
    if (!b_item.empty()) common += "\r\n And " + k + ".ItemNo>=" + SqlLiteral(b_item);
    if (!e_item.empty()) common += "\r\n And " + k + ".ItemNo<=" + SqlLiteral(e_item);
    if (currency > 0) common += "\r\n And " + k + ".FCurrencyID=" + std::to_string(currency);
    // This test on t2 makes the left join below act as an inner one: entries without a matching
    // account drop out.
    common += "\r\n And t2.FAccountID IN (" + accounts + ")";
    const std::string from =
        SourceOf(k, rights) + "\r\n LEFT JOIN t_Account t2 on " + k + ".FAccountID=t2.FAccountID";

    StringBuilderPtr sql = NewStringBuilder();
    auto append = [&](std::string_view piece) { sql->Append(piece); };
    // Earlier entries are labelled with the filter's year and period, so that they join the work
    // row of the period being checked.
    append("SELECT " + y + " FYear," + p + " FPeriod ,");
    append(contact);
    append(" as FItemClassID,t2.FAccountID,");
    append(currency_col);
    // With no movement in this half, begin and end amount are the same sum.
    append("SUM(FEndBalanceFor) fbegamountfor , SUM(FEndBalance) fbegamount,");
    append(" 0 fdebitfor , 0 fdebit , 0 FCreditFor , 0 FCredit ,");
    append(" SUM(FEndBalanceFor) FAmountFor , SUM(FEndBalance) FAmount");
    append(from);
    append("\r\n WHERE " + k + ".FYear*" + std::to_string(periods_per_year) + "+" + k +
           ".FPeriod < " + std::to_string(index));
    append(common);
    // Grouping by the entries' own period and contact gives several rows with equal labels, for
    // instance one for each earlier month. PeriodBranch adds them together.
    append("\r\n Group By " + k + ".FYear, " + k + ".FPeriod, " + k + ".FCustomer, t2.FAccountID");
    append(adjust ? ", " + k + ".FCurrencyID" : "");
    append("\r\n Union All");
    append("\r\nSELECT " + k + ".FYear," + k + ".FPeriod ,");
    append(contact);
    append(" as FItemClassID,t2.FAccountID,");
    append(currency_col);
    append("0 fbegamountfor , 0 fbegamount,");
    // The receivable side's receipts are ledger debits of the period, the payable side's bills.
    if (arp) {
        append(" SUM(FRpAmountFor) fdebitfor , SUM(FRpAmount) fdebit ,");
        append(" SUM(FMustRpAmountFor) FCreditFor , SUM(FMustRpAmount) FCredit  ,");
    } else {
        append(" SUM(FMustRpAmountFor) fdebitfor , SUM(FMustRpAmount) fdebit ,");
        append(" SUM(FRpAmountFor) FCreditFor , SUM(FRpAmount) FCredit  ,");
    }
    append(" SUM(FEndBalanceFor) FAmountFor , SUM(FEndBalance) FAmount");
    append(from);
    append("\r\n WHERE " + k + ".FYear = " + y + " and " + k + ".FPeriod = " + p);
    append(common);
    append("\r\n And " + k + ".Frp=" + side);
    append(" and " + k + ".ItemClassID=" + item_class);
    append("\r\n Group By " + k + ".FYear, " + k + ".FPeriod, " + k +
           ".FCustomer, t2.FAccountID, t2.FDC");
    append(adjust ? ", " + k + ".FCurrencyID" : "");
    return sql->ToString();
}

}  // namespace

std::string CheckInfoSelectSql(const Dictionary& f, std::string_view alias, bool is_ar, bool adjust,
                               int32_t periods_per_year) {
    return SelectSql(f, alias, is_ar, adjust, periods_per_year, SourceRights{});
}

std::string CheckInfoSelectSql(const Dictionary& f, std::string_view alias, bool is_ar, bool adjust,
                               int32_t periods_per_year, const DictionaryPtr& rights) {
    // As for the balances, a missing answer raises rather than counting as unrestricted.
    if (!rights) Raise(kErrObjectNotSet, "clsInitBalCheck", "no data-access rights were answered");
    SourceRights r;
    r.need = rights->Item("NeedAccess").ToBool();
    if (r.need) {
        r.from = rights->Item("From").ToString();
        r.where = rights->Item("Where").ToString();
    }
    return SelectSql(f, alias, is_ar, adjust, periods_per_year, r);
}

}  // namespace arp::reconcile
