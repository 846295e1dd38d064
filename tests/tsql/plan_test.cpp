// The planner must see through translated text: isnull joins keep their indexes and the
// compatibility functions are inlined rather than called row by row.
#include <gtest/gtest.h>

#include "pg_runner.h"
#include "platform/tsql/translate.h"

namespace arp::tsql::testing {
namespace {

// EXPLAIN without ANALYZE only plans the statement, so nothing is executed here. VERBOSE prints
// the output expressions too, which is what lets a test look for function calls in a select list.
// The server answers one row per plan line, and they are joined into one text for searching.
std::string Plan(PgConnection& db, const std::string& sql) {
    ResultSet r = db.Run("EXPLAIN (VERBOSE, COSTS OFF) " + sql);
    std::string plan;
    for (const auto& row : r.rows) plan += row[0].value_or("") + "\n";
    return plan;
}

TEST(Plans, IsnullJoinStillUsesTheIndex) {
    PgConnection db;
    // The sizes matter: 20000 vouchers against 50 contacts makes probing the key cheaper than
    // reading the whole table, and analyze gives the planner the statistics to know it.
    db.Run(
        "create table t_voucher (fvoucherid int primary key, fnumber int);"
        "create table t_rp_contact (fid int, fvoucherid int);"
        "insert into t_voucher select g, g from generate_series(1, 20000) g;"
        "insert into t_rp_contact select g, case when g % 3 = 0 then null else g end from "
        "generate_series(1, 50) g;"
        "analyze t_voucher; analyze t_rp_contact;");
    std::string sql = TranslateToPostgres(
        "select c.fid, v.fnumber from t_rp_contact c inner join t_voucher v on "
        "isnull(c.fvoucherid, 0) = v.fvoucherid");
    std::string plan = Plan(db, sql);
    EXPECT_NE(plan.find("Index"), std::string::npos) << "the join should probe t_voucher's key:\n"
                                                     << plan;
    // Of the fids 1 to 50, the 16 multiples of 3 hold NULL, which becomes 0. Vouchers start at 1
    // here, so those rows find no partner and 50 - 16 = 34 remain.
    EXPECT_EQ(db.Run(sql).rows.size(), 34u) << "rows with a NULL voucher join nothing";
}

// isnull() in a join keeps the type of its first argument whatever the second is, and the
// planner still sees a plain coalesce() it can probe the other table's index with.
struct IsnullJoin {
    // The join condition in T-SQL, put after "on" as it stands.
    const char* on;
    size_t rows;
};

class IsnullJoins : public ::testing::TestWithParam<IsnullJoin> {};

// Unlike the test above, the vouchers start at 0, so a NULL voucher id that falls back to 0 does
// find a row.
TEST_P(IsnullJoins, ProbeTheIndex) {
    PgConnection db;
    db.Run(
        "create table t_voucher (fvoucherid int primary key, fnumber varchar(20) unique);"
        "create table t_rp_contact (fid int, fvoucherid int, fnumber varchar(20));"
        "insert into t_voucher select g, 'v' || g from generate_series(0, 20000) g;"
        "insert into t_rp_contact select g, case when g % 3 = 0 then null else g end, "
        "case when g % 3 = 0 then null else 'v' || g end from generate_series(1, 50) g;"
        "analyze t_voucher; analyze t_rp_contact;");
    std::string sql = TranslateToPostgres(
        std::string("select c.fid, v.fnumber from t_rp_contact c inner join t_voucher v on ") +
        GetParam().on);
    std::string plan = Plan(db, sql);
    EXPECT_NE(plan.find("Index"), std::string::npos) << "the join should probe t_voucher:\n"
                                                     << plan;
    // A function that is really called shows up in the plan by its name; one that was inlined
    // leaves only its body.
    EXPECT_EQ(plan.find("tsql_isnull"), std::string::npos) << "isnull was not inlined:\n" << plan;
    EXPECT_EQ(db.Run(sql).rows.size(), GetParam().rows) << GetParam().on;
}

// With fvoucherid the fallback ends up as an integer that exists among vouchers 0 to 20000, so all
// 50 contacts join. With fnumber the 16 NULLs fall back to a text such as '0', which is no 'v...'
// number, so 34 are left.
INSTANTIATE_TEST_SUITE_P(
    Table, IsnullJoins,
    ::testing::Values(IsnullJoin{"isnull(c.fvoucherid, 0) = v.fvoucherid", 50},
                      IsnullJoin{"isnull(c.fvoucherid, '') = v.fvoucherid", 50},
                      IsnullJoin{"isnull(c.fvoucherid, 1.5) = v.fvoucherid", 50},
                      IsnullJoin{"isnull(c.fnumber, '') = v.fnumber", 34},
                      IsnullJoin{"isnull(c.fnumber, 0) = v.fnumber", 34}));

// The table stays empty because only the plan is read.
TEST(Plans, CompatibilityFunctionsAreInlined) {
    PgConnection db;
    db.Run("create table p (fkey varchar(30), fvalue varchar(30), fdate timestamp);");
    std::string plan =
        Plan(db, TranslateToPostgres("select len(fkey), convert(int, fvalue), Year(fdate) from p "
                                     "where fvalue = 0 and fkey + 'x' = 'ax'"));
    // The opening parenthesis belongs to the search text: "len(" matches a call of len but not one
    // of length(.
    for (const char* f : {"len(", "tsql_int(", "year(", "tsql_eq_text_int(", "tsql_concat("})
        EXPECT_EQ(plan.find(f), std::string::npos) << f << " was called, not inlined:\n" << plan;
    // The two trims are traces of the inlined bodies. Without these checks the test would also
    // pass if the expressions had dropped out of the plan altogether.
    EXPECT_NE(plan.find("rtrim"), std::string::npos) << plan;
    EXPECT_NE(plan.find("btrim"), std::string::npos) << "text = 0 reads the text as an integer:\n"
                                                     << plan;
}

}  // namespace
}  // namespace arp::tsql::testing
