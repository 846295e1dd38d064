// The product schema that every test database holds: the shapes the system's statements rely on.
#include <gtest/gtest.h>

#include "support/test_db.h"

namespace arp::ado {
namespace {

// Checks the schema of a test database from two sides. The first two tests ask information_schema
// about single columns, through HasColumn for existence and Attribute for a property as text. The
// last two insert rows and run statements through Connection::Execute, so that case rules,
// defaults and column names are tried in use. The setup goes through db_ and the statements run on
// a second connection.
class ProductSchema : public testing::DbTest {
  protected:
    // The names are compared as plain strings with the catalog, where PostgreSQL keeps unquoted
    // names in lower case, so callers must pass lower case. A table that does not exist gives
    // false just as a missing column does.
    bool HasColumn(const std::string& table, const std::string& column) {
        return db_.Query(
                      "select count(*) from information_schema.columns where table_schema = "
                      "'public'"
                      " and table_name = '" +
                      table + "' and column_name = '" + column + "'")
                   ->Value(0)
                   .ToLong() > 0;
    }
    // what is spliced in as an SQL expression over information_schema.columns, not only a column
    // name, so one call can join several properties: numeric_precision || ',' || numeric_scale
    // gives "28,4".
    std::string Attribute(const std::string& table, const std::string& column, const char* what) {
        auto rs = db_.Query(std::string("select ") + what +
                            " from information_schema.columns where table_schema = 'public'"
                            " and table_name = '" +
                            table + "' and column_name = '" + column + "'");
        return rs->RecordCount() ? rs->Value(0).ToString() : "(no such column)";
    }
};

// The two lists work together: fprocesscost has to be missing from icstockbill and present in
// icstockbillentry, so a statement joining both can name it without an alias. A column added to a
// table for convenience can therefore break statements that never mention that table's new column
// on purpose.
TEST_F(ProductSchema, ColumnsNamedUnqualifiedExistOnOneTableOnly) {
    // Statements name these without an alias; a second table in scope having them would make
    // the statement ambiguous.
    const std::pair<const char*, const char*> absent[] = {
        {"t_account", "fendbalancefor"},
        {"t_account", "fendbalance"},
        {"t_account", "frpamountfor"},
        {"t_account", "frpamount"},
        {"t_account", "fmustrpamountfor"},
        {"t_account", "fmustrpamount"},
        {"icstockbill", "fprocesscost"},
        {"t_voucher", "fprocesscost"},
        {"t_vouchergroup", "fprocesscost"},
        {"t_perioddate", "fprocesscost"},
        {"ichookrelations", "fvchinterid"},
        {"ichookrelations", "fscbillinterid"},
        {"t_rp_contact", "ftransferid"},
        {"t_rp_contact", "fcheckdate"},
        {"t_rp_bill", "ftype"},
        {"t_currency", "ftype"},
        {"t_item", "ftype"},
        {"t_voucher", "fentryid"},
        {"t_currency", "fpre"},
        {"t_currency", "fperiod"},
        {"t_item", "fpre"},
        {"t_item", "fperiod"},
        {"t_perioddate", "fnumber"},
    };
    // Non-fatal checks, so one run names each column that has turned up where it should not.
    for (const auto& [table, column] : absent) {
        EXPECT_FALSE(HasColumn(table, column)) << table << "." << column << " must not exist";
    }
    // Each column here also stands in the list above against other tables; this half makes sure
    // the intended owner still has it.
    const std::pair<const char*, const char*> present[] = {
        {"icstockbillentry", "fprocesscost"},
        {"t_makevouchtemp", "fvchinterid"},
        {"t_rp_newcheckinfo", "ftransferid"},
        {"t_rp_newcheckinfo", "fcheckdate"},
        {"t_rp_bill_endorse", "ftype"},
        {"t_voucherentry", "fentryid"},
        {"t_rp_contact", "fpre"},
        {"t_rp_contact", "fperiod"},
        {"t_rp_newreceivebill", "fnumber"},
    };
    for (const auto& [table, column] : present) {
        EXPECT_TRUE(HasColumn(table, column)) << table << "." << column << " is read unqualified";
    }
}

// Why NULL matters to these columns: 2 not in (1, NULL) comes to "true and unknown", which is
// unknown, so a where clause drops the row although 2 is not in the list. A column declared NOT
// NULL cannot put such a value into the subquery.
TEST_F(ProductSchema, TypesKeepAmountsExactAndNotInSubqueriesWhole) {
    struct Case {
        const char* table;
        const char* column;
        // An SQL expression handed to Attribute; expected is the text it must give.
        const char* attribute;
        const char* expected;
    };
    // numeric(28,4) leaves 24 digits before the point and 4 after it, stored in decimal, so
    // amounts do not pick up binary rounding. The citext column is looked up by udt_name because
    // data_type says only USER-DEFINED for a type that comes from an extension.
    const Case cases[] = {
        {"t_rp_contact", "famount",
         "data_type || '(' || numeric_precision || ',' || numeric_scale || ')'", "numeric(28,4)"},
        {"t_balance", "fendbalancefor", "numeric_precision || ',' || numeric_scale", "28,4"},
        {"t_rp_checkentry", "fcheckamount", "numeric_precision || ',' || numeric_scale", "28,4"},
        // Read by NOT IN subqueries or "not in" / "<>" tests: a NULL would drop every row.
        {"t_rp_contact", "fvoucherid", "is_nullable", "NO"},
        {"t_rp_contact", "finvoicetype", "is_nullable", "NO"},
        {"ichookrelations", "fibinterid", "is_nullable", "NO"},
        {"t_voucherentry", "faccountid", "is_nullable", "NO"},
        {"icstockbill", "fcancellation", "is_nullable", "NO"},
        // NULL means something of its own here.
        {"t_currency", "fscale", "is_nullable", "YES"},
        {"t_organization", "faraccountid", "is_nullable", "YES"},
        {"t_rp_systemprofile", "fkey", "udt_name", "citext"},
        {"t_perioddate", "fstartdate", "data_type", "timestamp without time zone"},
    };
    for (const Case& c : cases) {
        // A missing column fails as well, since "(no such column)" equals none of the expected
        // texts.
        EXPECT_EQ(Attribute(c.table, c.column, c.attribute), c.expected)
            << c.table << "." << c.column;
    }
}

TEST_F(ProductSchema, SettingsCompareWithoutRegardToCase) {
    // The two years sit under the same key in different case and under different categories, so
    // the lookup below has to match both parts to pick one. The first insert names no columns and
    // relies on the table's column order; the second leaves out the category to let its default
    // apply.
    db_.Exec(
        "insert into t_systemprofile values ('IC', 'startyear', '2023'), ('GL', 'StartYear', "
        "'2022');"
        "insert into t_rp_systemprofile (fkey, fvalue) values ('FItemClassAR9', '1')");
    auto cn = db_.Connect();
    // Neither constant matches the stored case: 'gl' must find 'GL' and 'STARTYEAR' must find
    // 'StartYear', giving 2022. The IC row, with 2023, must stay out.
    auto rs = cn->Execute(
        "select fvalue from t_SystemProfile where FCategory = 'gl' and FKey = 'STARTYEAR'");
    ASSERT_EQ(rs->RecordCount(), 1);
    // The field is asked for as FValue although the statement selects fvalue, so the lookup by
    // name has to ignore case too.
    EXPECT_EQ(rs->Value("FValue"), Variant("2022"));
    // Pattern matching has to ignore case like equality does: 'fitemclass%' must find the stored
    // 'FItemClassAR9'.
    EXPECT_EQ(cn->Execute("select fkey from t_rp_systemprofile where fkey like 'fitemclass%'")
                  ->RecordCount(),
              1);
    EXPECT_EQ(cn->Execute("select fcategory from t_rp_systemprofile")->Value(0), Variant("ARP"))
        << "a setting's category defaults to the module's own";
}

}  // namespace
}  // namespace arp::ado

namespace arp::ado {
namespace {

// The account check of the item tables names every account column of each kind of table.
std::string AccountCheckSql(const std::string& table, bool customer_or_supplier,
                            const std::string& a6) {
    // a6 is the name of the column joined under the alias a6. It goes in twice, in the select list
    // and in the join, and comes out as FPreApAcctID either way. The left joins keep items whose
    // account is 0 or unknown, with isnull turning the missing control value into 0. Only
    // FARAccountID and FpreAcctID decide whether a row is returned.
    if (customer_or_supplier) {
        return "select t1.fitemid, isnull(t1.fnumber,'') as FNumber, isnull(t1.fname,'') as FName, "
               "\r\n"
               "isnull(t1.FARAccountID,0) as FARAccountID, isnull(a1.FControlSystem,0) as "
               "FARAccountID_Sys,\r\n"
               "isnull(t1.FpreAcctID,0) as FpreAcctID, isnull(a2.FControlSystem,0) as "
               "FpreAcctID_Sys,\r\n"
               " isnull(t1.FPayTaxAcctID,0)as FPayTaxAcctID, isnull(a3.FControlSystem,0)as "
               "FPayTaxAcctID_Sys,\r\n"
               "isnull(t1.FOtherArAcctID,0) as FOtherArAcctID, isnull(a4.FControlSystem,0) as "
               "FOtherArAcctID_sys,\r\n"
               "isnull( t1.FOtherAPAcctID,0) as FOtherAPAcctID, isnull(a5.FControlSystem,0) as "
               "FOtherAPAcctID_sys,\r\n"
               "isnull( t1." +
               a6 +
               ",0) as FPreApAcctID ,isnull(a6.FControlSystem,0) as FPreApAcctID_sys,\r\n"
               "isnull( t1.FAPAccountID,0) as FAPAccountID, isnull(a7.FControlSystem,0)as "
               "FAPAccountID_Sys\r\n"
               "from " +
               table +
               " t1 left join t_account a1 on (t1.FARAccountID = a1.FAccountID)\r\n"
               "left join t_account a2 on (t1.FpreAcctID = a2.FAccountID)\r\n"
               "left join t_account a3 on (t1.FPayTaxAcctID = a3.FAccountID)\r\n"
               "left join t_Account a4 on (t1.FOtherArAcctID = a4.FAccountID)\r\n"
               "left join t_Account a5 on (t1.FOtherAPAcctID = a5.FAccountID)\r\n"
               "left join t_Account a6 on (t1." +
               a6 +
               " = a6.FAccountID)\r\n"
               "left join t_Account a7 on (t1.FAPAccountID = a7.FAccountID)\r\n"
               "where (isnull(t1.FARAccountID,0) =0 )\r\n     or (isnull(t1.FpreAcctID,0) = 0 )";
    }
    // This form does not use a6, as its advance account columns are fixed. The parentheses around
    // the or are needed: and binds tighter, so without them an item 0 lacking FPreArAcctID would
    // pass despite the fitemid > 0 condition.
    return "select t1.fitemid, isnull(t1.fnumber,'') as FNumber, isnull(t1.fname,'') as FName, \r\n"
           "isnull(t1.FPreArAcctID,0) as FPreArAcctID, isnull(a2.FControlSystem,0) as "
           "FpreAcctID_Sys,\r\n"
           "isnull(t1.FOtherArAcctID,0) as FOtherArAcctID, isnull(a4.FControlSystem,0) as "
           "FOtherArAcctID_sys,\r\n"
           "isnull( t1.FOtherAPAcctID,0) as FOtherAPAcctID, isnull(a5.FControlSystem,0) as "
           "FOtherAPAcctID_sys,\r\n"
           "isnull( t1.FPreApAcctID,0) as FPreApAcctID ,isnull(a6.FControlSystem,0) as "
           "FPreApAcctID_sys\r\n"
           "from " +
           table +
           " t1 \r\n"
           "left join t_account a2 on (t1.FPreArAcctID = a2.FAccountID)\r\n"
           "left join t_Account a4 on (t1.FOtherArAcctID = a4.FAccountID)\r\n"
           "left join t_Account a5 on (t1.FOtherAPAcctID = a5.FAccountID)\r\n"
           "left join t_Account a6 on (t1.FPreApAcctID = a6.FAccountID)\r\n"
           "where ( (isnull(t1.FPreArAcctID,0) = 0 )\r\n     or isnull(t1.FPreApAcctID,0) =0 )\r\n"
           "  and t1.fitemid > 0";
}

// Running the statement proves that each column it names exists, because PostgreSQL resolves names
// before it reads rows; that is why t_department is worth a case although nothing is inserted into
// it.
TEST_F(ProductSchema, ItemTablesAnswerTheAccountCheck) {
    // The customer has a receivable account but advance account 0, so it must be reported; the
    // supplier has both, 11 and 12, so it must not. The employees name no accounts, which leaves
    // the item number as the only difference between them.
    db_.Exec(
        "insert into t_account (faccountid, fnumber, fcontrolsystem) values (11, '1122', 1), (12, "
        "'2202', 0);"
        "insert into t_organization (fitemid, fnumber, fname, faraccountid, fpreacctid, "
        "fpreapacctid)"
        " values (1, 'C01', 'Customer', 11, 0, 12);"
        "insert into t_supplier (fitemid, fnumber, fname, faraccountid, fpreacctid) values (2, "
        "'S01', 'Supplier', 11, 12);"
        "insert into t_emp (fitemid, fnumber, fname) values (3, 'E01', 'Employee'), (0, 'E00', "
        "'None')");
    auto cn = db_.Connect();
    struct Case {
        std::string table;
        bool customer_or_supplier;
        std::string a6;
        int32_t rows;
    };
    // The column passed for a6 differs by table: FPreApAcctID for t_organization, FPreArAcctID for
    // t_supplier.
    const Case cases[] = {
        {"t_organization", true, "FPreApAcctID", 1},  // its advance account is 0
        {"t_supplier", true, "FPreArAcctID", 0},
        {"t_department", false, "", 0},
        {"t_emp", false, "", 1},  // item 0 is left out
    };
    for (const Case& c : cases) {
        auto rs = cn->Execute(AccountCheckSql(c.table, c.customer_or_supplier, c.a6));
        EXPECT_EQ(rs->RecordCount(), c.rows) << c.table;
    }
}

}  // namespace
}  // namespace arp::ado
