/*
 * Builds the T-SQL texts that clsCheck runs; nothing here touches a connection or keeps state. For
 * the account check the texts build on one another: the class list yields table names, the
 * catalogue query shows which account columns a table has, and only then can the item query name
 * those columns. AccountColumns and AccountCheckSql therefore have to change together, since a
 * column that the item query reads but the list omits would make the query fail on the server.
 */
#include "validate/check_sql.h"

#include <array>
#include <string_view>

#include "common/sql_text.h"

namespace arp::validate {
namespace {

// Customers (1) and suppliers (8) carry seven account columns, other classes four. This one test
// picks both the column list and the shape of the item query, so the two stay in step.
bool HasCustomerLayout(int32_t item_class) { return item_class == 1 || item_class == 8; }

// The advance column that customers and suppliers keep on the other side of the ledger.
const char* AdvanceColumn(int32_t item_class) {
    // Class 1 gives FPreApAcctID and class 8 FPreArAcctID. Call it only for these two, because any
    // other class would get the second name as well.
    return item_class == 1 ? "FPreApAcctID" : "FPreArAcctID";
}

}  // namespace

// A table that lacks one of these is a set-up fault of that class, reported instead of failing
// the whole check.
std::vector<std::string> AccountColumns(int32_t item_class) {
    if (!HasCustomerLayout(item_class))
        return {"FOtherArAcctID", "FOtherAPAcctID", "FPreApAcctID", "FPreArAcctID"};
    return {"FOtherArAcctID", "FOtherAPAcctID", AdvanceColumn(item_class),
            "FARAccountID",   "FpreAcctID",     "FPayTaxAcctID",
            "FAPAccountID"};
}

namespace {

// Every class keeps the other receivable and payable accounts (aliases a4 and a5); both
// layouts of the item query read them with the same lines.
using Lines = std::array<std::string_view, 2>;
// Both entries end in a comma, so another column has to follow them in the select list.
constexpr Lines kOtherAccountsSelect = {
    "isnull(t1.FOtherArAcctID,0) as FOtherArAcctID, isnull(a4.FControlSystem,0) as "
    "FOtherArAcctID_sys,",
    "isnull( t1.FOtherAPAcctID,0) as FOtherAPAcctID, isnull(a5.FControlSystem,0) as "
    "FOtherAPAcctID_sys,"};
constexpr Lines kOtherAccountsJoins = {
    "left join t_Account a4 on (t1.FOtherArAcctID = a4.FAccountID)",
    "left join t_Account a5 on (t1.FOtherAPAcctID = a5.FAccountID)"};
// Both lines open with "or" and need a first condition before them.
constexpr Lines kOtherAccountsMissing = {"     or (isnull(t1.FOtherArAcctID,0) = 0)",
                                         "     or isnull(t1.FOtherAPAcctID,0) =0 "};
constexpr Lines kOtherAccountsUncontrolled = {
    "     or (t1.FOtherArAcctID > 0 and isnull(a4.FControlsystem,0) = 0)",
    "     or (t1.FOtherAPAcctID > 0 and isnull(a5.FControlSystem,0) = 0) "};

void AddLines(ScriptText& sql, const Lines& lines) {
    for (std::string_view line : lines) sql.Line(line);
}

}  // namespace

// The day goes between the quotes as it stands, so it must be a plain ISO date.
std::string PeriodChangeBatch(const std::string& day) {
    ScriptText batch;
    // Either branch gives a result set. Without the else branch, a database lacking t_rp_contact
    // would give none, and the caller's RequireResult would raise instead of allowing the change.
    batch
        .Line(
            "if exists (select * from dbo.sysobjects where id = "
            "object_id(N'[dbo].[t_rp_contact]') and xtype = 'u')")
        .Line("select top 1 * from t_rp_contact where ffincdate >= '")
        .Add(day)
        .Add("'")
        .Line(" else select * from t_item where 1 = 0 ");
    return batch.Str();
}

// The list is spliced into the IN clause, so it must be decimal ids and not empty; "in ()" is a
// syntax error.
std::string ItemClassesSql(const std::string& class_list) {
    return "select FItemClassID, FNumber, FName, FName_Cht, FName_En, FSqlTableName from "
           "t_itemclass where FItemClassID > 0 and Len(Isnull(FSqlTableName,''))>0 and "
           "FItemClassID in (" +
           class_list + ")";
}

std::string ItemTableSql(const std::string& table, int32_t item_class) {
    std::string names;
    for (const std::string& column : AccountColumns(item_class)) {
        if (!names.empty()) names += ',';
        names += SqlLiteral(column);
    }
    ScriptText sql;
    // The column names are tested in the join condition, not in the where clause. A table that has
    // none of them thus still gives one row with an empty FFieldName, which the caller tells apart
    // from no row, a missing table.
    sql.Line("SELECT t1.name, isnull(t2.name,'')  as FFieldName")
        .Line(" FROM sysobjects t1 left join syscolumns t2 on ( t1.id=t2.id and  t2.Name in (")
        .Add(names)
        .Add("))")
        .Line(" Where t1.name = ")
        .Add(SqlLiteral(table));
    return sql.Str();
}

// The table name is spliced in unquoted, so the caller first looks it up in the catalogue with
// ItemTableSql. Any check_type other than 0 selects the uncontrolled accounts.
std::string AccountCheckSql(const std::string& table, int32_t item_class, int32_t check_type) {
    ScriptText sql;
    sql.Line("select t1.fitemid, isnull(t1.fnumber,'') as FNumber, isnull(t1.fname,'') as FName, ");
    if (HasCustomerLayout(item_class)) {
        const std::string a6 = AdvanceColumn(item_class);
        sql.Line(
            "isnull(t1.FARAccountID,0) as FARAccountID, isnull(a1.FControlSystem,0) as "
            "FARAccountID_Sys,");
        sql.Line(
            "isnull(t1.FpreAcctID,0) as FpreAcctID, isnull(a2.FControlSystem,0) as "
            "FpreAcctID_Sys,");
        sql.Line(
            " isnull(t1.FPayTaxAcctID,0)as FPayTaxAcctID, isnull(a3.FControlSystem,0)as "
            "FPayTaxAcctID_Sys,");
        AddLines(sql, kOtherAccountsSelect);
        // The result column is called FPreApAcctID for both classes, though for class 8 the value
        // comes from FPreArAcctID.
        sql.Line("isnull( t1." + a6 +
                 ",0) as FPreApAcctID ,isnull(a6.FControlSystem,0) as FPreApAcctID_sys,");
        sql.Line(
            "isnull( t1.FAPAccountID,0) as FAPAccountID, isnull(a7.FControlSystem,0)as "
            "FAPAccountID_Sys");
        // Left joins keep the items whose account is unset or unknown; inner joins would drop the
        // very rows being looked for.
        sql.Line("from " + table +
                 " t1 left join t_account a1 on (t1.FARAccountID = a1.FAccountID)");
        sql.Line("left join t_account a2 on (t1.FpreAcctID = a2.FAccountID)");
        sql.Line("left join t_account a3 on (t1.FPayTaxAcctID = a3.FAccountID)");
        AddLines(sql, kOtherAccountsJoins);
        sql.Line("left join t_Account a6 on (t1." + a6 + " = a6.FAccountID)");
        sql.Line("left join t_Account a7 on (t1.FAPAccountID = a7.FAccountID)");
        if (check_type == 0) {
            sql.Line("where (isnull(t1.FARAccountID,0) =0 )");
            sql.Line("     or (isnull(t1.FpreAcctID,0) = 0 )");
            sql.Line("     or (isnull(t1.FPayTaxAcctID,0) = 0 )");
            AddLines(sql, kOtherAccountsMissing);
            sql.Line("     or isnull(t1." + a6 + ",0) =0 ");
            sql.Line("     or isnull(t1.FAPAccountID,0) =0 ");
        } else {
            // The tax account is required but need not be one the system controls.
            sql.Line("where (t1.FARAccountID > 0 and isnull(a1.FControlsystem,0) =0 )");
            // An unset account fails the "> 0" test and is left to check_type 0. An id with no row
            // in t_account joins to NULL, which isnull turns into 0, so it counts as uncontrolled.
            sql.Line("     or (t1.FpreAcctID >0  and isnull(a2.FControlSystem,0) =0 )");
            AddLines(sql, kOtherAccountsUncontrolled);
            sql.Line("     or ( t1." + a6 + " > 0 and isnull(a6.FControlsystem,0) =0 )");
            sql.Line("     or ( t1.FAPAccountID > 0 and isnull(a7.FControlsystem,0) = 0 )");
        }
    } else {
        sql.Line(
            "isnull(t1.FPreArAcctID,0) as FPreArAcctID, isnull(a2.FControlSystem,0) as "
            "FpreAcctID_Sys,");
        AddLines(sql, kOtherAccountsSelect);
        sql.Line(
            "isnull( t1.FPreApAcctID,0) as FPreApAcctID ,isnull(a6.FControlSystem,0) as "
            "FPreApAcctID_sys");
        sql.Line("from " + table + " t1 ");
        sql.Line("left join t_account a2 on (t1.FPreArAcctID = a2.FAccountID)");
        AddLines(sql, kOtherAccountsJoins);
        sql.Line("left join t_Account a6 on (t1.FPreApAcctID = a6.FAccountID)");
        if (check_type == 0) {
            // The outer parenthesis holds the whole "or" chain together, because "and" binds
            // tighter and the class 3 condition below would otherwise limit only the last term.
            sql.Line("where ( (isnull(t1.FPreArAcctID,0) = 0 )");
            AddLines(sql, kOtherAccountsMissing);
            sql.Line("     or isnull(t1.FPreApAcctID,0) =0 )");
        } else {
            sql.Line("where ( (t1.FPreArAcctID >0  and isnull(a2.FControlSystem,0) =0 )");
            AddLines(sql, kOtherAccountsUncontrolled);
            sql.Line("     or ( t1.FPreApAcctID > 0 and isnull(a6.FControlsystem,0) =0 ) ) ");
        }
        if (item_class == 3) sql.Line("  and t1.fitemid > 0");
    }
    return sql.Str();
}

}  // namespace arp::validate
