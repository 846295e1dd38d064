// The product schema that every test database holds: the shapes the system's statements rely on.
#include <gtest/gtest.h>

#include "support/test_db.h"

namespace arp::ado {
namespace {

class ProductSchema : public testing::DbTest {
  protected:
    bool HasColumn(const std::string& table, const std::string& column) {
        return db_.Query(
                      "select count(*) from information_schema.columns where table_schema = "
                      "'public'"
                      " and table_name = '" +
                      table + "' and column_name = '" + column + "'")
                   ->Value(0)
                   .ToLong() > 0;
    }
    std::string Attribute(const std::string& table, const std::string& column, const char* what) {
        auto rs = db_.Query(std::string("select ") + what +
                            " from information_schema.columns where table_schema = 'public'"
                            " and table_name = '" +
                            table + "' and column_name = '" + column + "'");
        return rs->RecordCount() ? rs->Value(0).ToString() : "(no such column)";
    }
};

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
    for (const auto& [table, column] : absent) {
        EXPECT_FALSE(HasColumn(table, column)) << table << "." << column << " must not exist";
    }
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

TEST_F(ProductSchema, TypesKeepAmountsExactAndNotInSubqueriesWhole) {
    struct Case {
        const char* table;
        const char* column;
        const char* attribute;
        const char* expected;
    };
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
        EXPECT_EQ(Attribute(c.table, c.column, c.attribute), c.expected)
            << c.table << "." << c.column;
    }
}

TEST_F(ProductSchema, SettingsCompareWithoutRegardToCase) {
    db_.Exec(
        "insert into t_systemprofile values ('IC', 'startyear', '2023'), ('GL', 'StartYear', "
        "'2022');"
        "insert into t_rp_systemprofile (fkey, fvalue) values ('FItemClassAR9', '1')");
    auto cn = db_.Connect();
    auto rs = cn->Execute(
        "select fvalue from t_SystemProfile where FCategory = 'gl' and FKey = 'STARTYEAR'");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("FValue"), Variant("2022"));
    EXPECT_EQ(cn->Execute("select fkey from t_rp_systemprofile where fkey like 'fitemclass%'")
                  ->RecordCount(),
              1);
    EXPECT_EQ(cn->Execute("select fcategory from t_rp_systemprofile")->Value(0), Variant("ARP"))
        << "a setting's category defaults to the module's own";
}

}  // namespace
}  // namespace arp::ado
