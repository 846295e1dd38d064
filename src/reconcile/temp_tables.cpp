/*
 * Builds, as text, the T-SQL that creates the reconciliation's temp tables; nothing is executed
 * here. Two public functions each start a script, append the #AmtCheck block and, on request, the
 * #AmtDetail block, and return the joined text. Both blocks draw their amount columns from the
 * same two name lists, so a name changed there changes in both tables. The update script in
 * zangu_sql.cpp addresses several of these columns by literal name and must stay in step.
 */
#include "reconcile/temp_tables.h"

#include "common/sql_text.h"

namespace arp::reconcile {
namespace {

// Each definition brings its own leading comma, so the text before it must end without one; an
// empty list adds nothing. The zero default matters because later updates add to these columns,
// and Null plus an amount stays Null.
std::string AmountColumnDefs(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += ", " + name + " decimal(28,4) default 0";
    return out;
}

std::string AmtCheckCreate(bool with_currency_name, bool with_movements) {
    std::string s =
        "create table #AmtCheck (FID int identity primary key, FYear int default 0, "
        "FPeriod int default 0, FCurrencyID int default 0, ";
    if (with_currency_name) s += "FCurrencyName nvarchar(20) default '', ";
    s += "FAcctID int default 0, FAcctNumber varchar(200) default '', "
         "FAcctName nvarchar(200) default '', FItemClassID int default 0, "
         "FitemClassNumber varchar(255) default '', FItemClassName nvarchar(200) default '', "
         "FAmountDecimal int default 2";
    // End balances come before movements here, while #AmtDetail has them the other way round, so
    // an insert without a column list cannot serve both tables.
    s += AmountColumnDefs(EndAmountColumns());
    if (with_movements) s += AmountColumnDefs(MovementAmountColumns());
    s += ", FSort int default 0, FSumSort int default 0)";
    return s;
}

std::string AmtDetailCreate(bool with_movements) {
    std::string s =
        "create table #AmtDetail (FID int identity primary key, FYear int default 0, "
        "FPeriod int default 0, FCurrencyID int default 0, FAcctID int default 0, "
        "FAcctNumber varchar(200) default '', FItemClassID int default 0, "
        "FitemClassNumber varchar(255) default '', FClasstypeID int default 0, "
        "FBillID int default 0, FType int default 0, FDC int default 0";
    if (with_movements) s += AmountColumnDefs(MovementAmountColumns());
    s += AmountColumnDefs(EndAmountColumns());
    s += ")";
    return s;
}

void AddAmtCheck(ScriptText& sql, bool with_currency_name, bool with_movements) {
    sql.Line(AmtCheckCreate(with_currency_name, with_movements));
    sql.Line(
        "create index idx_tmpAmtcheck_fyear on #AmtCheck (fyear, fperiod, facctnumber, "
        "FItemclassnumber)");
    sql.Line("create index idx_tmpAmtcheck_fcurrencyid on #AmtCheck (fcurrencyid)");
}

// The index statement has to follow the create, since it names the new table.
void AddAmtDetail(ScriptText& sql, bool with_movements) {
    sql.Line(AmtDetailCreate(with_movements));
    sql.Line(
        "create index idx_tmpAmtdetail_fyear on #AmtDetail (fyear, fperiod, facctnumber, "
        "FItemclassnumber)");
}

}  // namespace

const std::vector<std::string>& EndAmountColumns() {
    static const std::vector<std::string> names = {"FArpAmountFor",  "FArpAmount",
                                                   "FGLAmountFor",   "FGLAmount",
                                                   "FDiffAmountFor", "FDiffAmount"};
    return names;
}

const std::vector<std::string>& MovementAmountColumns() {
    // Built once, on first call, so the returned reference stays valid for later callers. Three
    // kinds times three sides times two amounts gives 18 names, starting FArpBegAmountFor,
    // FArpBegAmount, FGLBegAmountFor.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const char* kind : {"Beg", "Debit", "Credit"})
            for (const char* side : {"Arp", "GL", "Diff"}) {
                out.push_back(std::string("F") + side + kind + "AmountFor");
                out.push_back(std::string("F") + side + kind + "Amount");
            }
        return out;
    }();
    return names;
}

std::string AmtTempTableSql(bool show_detail) {
    ScriptText sql(" set nocount on ");
    AddAmtCheck(sql, false, true);
    if (show_detail) AddAmtDetail(sql, true);
    sql.Line(
        "create table #AmtAcct (FID int identity primary key, FAccountID int default 0, "
        "FDC int default 1, FLogic int default 1, FDetailID int default 0)");
    sql.Line(" ");
    return sql.Str();
}

std::string PeriodTempTableSql(bool show_detail, bool init_check) {
    ScriptText sql(" set nocount on ");
    // The flag is inverted: init_check true means no movement columns, matching UpdateSql, which
    // then touches only the end balances.
    AddAmtCheck(sql, true, !init_check);
    if (show_detail) AddAmtDetail(sql, !init_check);
    return sql.Str();
}

}  // namespace arp::reconcile
