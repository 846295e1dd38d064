// A whole-table UPDATE of a temporary table leaves alone the rows that already hold its new
// values: the table then holds exactly what the UPDATE written out in full leaves, for every
// kind of column and value the system's tables have, NULLs and failures included, while the
// rows that keep their values are not written again.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "pg_runner.h"
#include "platform/automation/error.h"
#include "platform/tsql/translate.h"

namespace arp::tsql::testing {
namespace {

// Values that equality takes for the same and the text tells apart are there on purpose: 1.0
// and 1.00 in a numeric of no fixed scale, 'ABC' and 'abc' in citext, 0 and -0 in a float,
// trailing blanks in char(5).
constexpr const char* kFixture =
    "create table src (i int, n2 numeric(10,2), n numeric, v varchar(10), ci citext, "
    "ch char(5), ts timestamp(3), f double precision, d date);"
    "insert into src values "
    "(0, 1.50, 1.0, 'abc', 'ABC', 'ab', '2024-01-01', 0, '2024-01-01'),"
    "(5, 0, 1.00, 'ABC', 'abc', 'ab   ', '2024-01-01 00:00:00.123', -0.0, null),"
    "(null, null, null, null, null, null, null, null, null),"
    "(-3, 2.25, 2, '', 'x', '', '2023-12-31 23:59:59', 0.1, '2023-12-31')";

// The same statement without its filter: the translated text up to the WHERE it gained.
std::string Unfiltered(const std::string& pg) { return pg.substr(0, pg.find(" WHERE ")); }

// The rows of the work table as the server writes them, in one order whatever their places.
std::vector<std::string> Contents(PgConnection& db) {
    ResultSet r = db.Run("select cast(row(p.*) as text) from \"#p\" p");
    std::vector<std::string> rows;
    for (const auto& row : r.rows) rows.push_back(row[0].value_or("<NULL>"));
    std::sort(rows.begin(), rows.end());
    return rows;
}

struct Outcome {
    std::vector<std::string> rows;
    bool failed = false;
};

Outcome UpdateACopy(PgConnection& db, const std::string& update) {
    db.Run("drop table if exists \"#p\"; " + TranslateToPostgres("select * into #P from src"));
    Outcome o;
    try {
        db.Run(update);
    } catch (const Error&) {
        o.failed = true;
        return o;
    }
    o.rows = Contents(db);
    return o;
}

TEST(UnchangedRows, TheTableEndsAsTheFullUpdateLeavesIt) {
    PgConnection db;
    db.Run(kFixture);
    const char* assignments[] = {
        "i = 0",
        "i = 5",
        "i = null",
        "i = i + 0",
        "i = i * -1",
        "i = '5'",
        "i = ' 5'",
        "i = 'x'",
        "i = 5.0",
        "i = 2.5",
        "n2 = 0",
        "n2 = 1.5",
        "n2 = 1.50",
        "n2 = 1.505",
        "n2 = n2 + 0",
        "n2 = n2 * 1.0",
        "n = 1",
        "n = 1.0",
        "n = 1.00",
        "n = n + 0",
        "n = n * 1.00",
        "n = n2",
        "v = 'abc'",
        "v = 'ABC'",
        "v = 'ab '",
        "v = upper(v)",
        "v = ''",
        "v = 'abcdefghijk'",
        "ci = 'abc'",
        "ci = 'ABC'",
        "ci = lower(ci)",
        "ci = v",
        "ch = 'ab'",
        "ch = 'ab '",
        "ch = 'abcdefg'",
        "ch = v",
        "ts = '2024-01-01'",
        "ts = '2024-01-01 00:00:00.1234'",
        "ts = d",
        "f = 0",
        "f = -0.0",
        "f = f * -1",
        "f = 0.1",
        "f = f + 0",
        "d = '2024-01-01'",
        "d = ts",
        "i = 0, v = v",
        "n2 = n2, n = n",
        "i = i",
        "i += 1, n2 -= 0",
    };
    for (const char* a : assignments) {
        const std::string pg = TranslateToPostgres(std::string("update #P set ") + a);
        ASSERT_NE(pg.find(" WHERE "), std::string::npos) << a << ": the filter is there\n" << pg;
        Outcome full = UpdateACopy(db, Unfiltered(pg));
        Outcome filtered = UpdateACopy(db, pg);
        EXPECT_EQ(filtered.failed, full.failed) << a << ": fails only where the full update does";
        EXPECT_EQ(filtered.rows, full.rows) << a << ":\n" << pg;
    }
}

TEST(UnchangedRows, RowsThatKeepTheirValuesAreNotWrittenAgain) {
    PgConnection db;
    db.Run("create table src_rows (g int); insert into src_rows select generate_series(1, 1000)");
    db.Run(TranslateToPostgres(
        "create table #P (FID int identity primary key, Cur int default 0)\r\n"
        "insert into #P (Cur) select case when g % 2 = 0 then 0 else 1 end from src_rows g"));
    // The row places before and after: a row written again moves to a new place.
    auto places = [&] {
        ResultSet r = db.Run("select fid, cast(ctid as text), cur from \"#p\" order by fid");
        return r.rows;
    };
    const std::vector<Row> before = places();
    db.Run(TranslateToPostgres("update #P set Cur = 0"));
    const std::vector<Row> after = places();
    ASSERT_EQ(after.size(), before.size());
    size_t kept = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i][2], std::optional<std::string>("0"));
        bool held_it = before[i][2] == std::optional<std::string>("0");
        EXPECT_EQ(after[i][1] == before[i][1], held_it) << "row " << i + 1;
        kept += held_it;
    }
    EXPECT_EQ(kept, before.size() / 2);
}

}  // namespace
}  // namespace arp::tsql::testing
