// Results read a block of rows at a time against the real server: every type comes back as the
// value-by-value read of its text gives it, exactly, across block boundaries, with NULLs, long
// texts past any buffer of a block and Chinese text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ado/connection.h"
#include "platform/ado/field_types.h"
#include "platform/odbc/odbc.h"
#include "support/test_db.h"

namespace arp::ado {
namespace {

// Reads the same rows by two routes and requires them to agree. ValueByValue is the reference: it
// fetches one row at a time and types each text with ToVariant, while ExecuteNative fills a
// recordset from blocks. The first test compares the two cell by cell; the later ones check the
// recordset against literals, server-side functions or column descriptions. Tables are made
// through db_ but read on a connection from db_.Connect(), so they have to be ordinary tables that
// another session can see.
class ResultReadDb : public testing::DbTest {
  protected:
    // The rows as the data layer read them before blocks: one value at a time, as UTF-16 text,
    // typed by its column.
    std::vector<std::vector<Variant>> ValueByValue(const ConnectionPtr& cn,
                                                   const std::string& sql) {
        // Runs on the caller's own connection, so session settings such as the time zone and date
        // style are the same for the reference as for the recordset it is compared with.
        odbc::Statement statement(cn->Native());
        statement.Execute(sql);
        std::vector<odbc::Column> columns = statement.Columns();
        std::vector<std::vector<Variant>> rows;
        while (statement.Fetch()) {
            std::vector<Variant> row;
            for (size_t i = 0; i < columns.size(); ++i) {
                // ODBC numbers result columns from 1 and the vector from 0, hence the i + 1.
                row.push_back(
                    ToVariant(columns[i], statement.GetText(static_cast<SQLUSMALLINT>(i + 1))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // The marker keeps a NULL apart from an empty text, which would otherwise both print as
    // nothing in a comparison or a failure message.
    static std::string Text(const Variant& v) { return v.IsNull() ? "<NULL>" : v.ToString(); }
    // Counts pieces, not bytes: Repeat("应", 256) is 256 characters in 768 bytes of UTF-8, which
    // std::string's own fill constructor cannot build. Zero times gives an empty string.
    static std::string Repeat(std::string_view piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    }
};

// The columns take their NULLs at different intervals, so NULLs and values mix within a row: row
// 35 has NULL in fint (35 % 7) and famount (35 % 5) and values elsewhere. The oid column passes
// 2147483647 from row 648 on (648 + 2147483000 = 2147483648), which a signed 32-bit read would
// turn negative.
TEST_F(ResultReadDb, EveryTypeReadsAsItsTextReadsValueByValue) {
    // Many rows (several blocks), a NULL in every column now and then, and the values at the
    // edges of each type.
    db_.Exec(R"sql(
create table every_type as
select i,
       case when i % 7 = 0 then null else (i * 7919) % 2147483647 end::int as fint,
       case when i % 11 = 0 then null else (i % 32767)::smallint end as fsmall,
       case when i % 13 = 0 then null else i::bigint * 3000000007 end as fbig,
       case when i % 5 = 0 then null else (i * 1.2345)::numeric(28,4) - 700 end as famount,
       case when i % 9 = 0 then null else (i::numeric / 7) end as fratio,
       case when i % 17 = 0 then null else i / 3.0::float8 end as ffloat,
       case when i % 19 = 0 then null else (i / 3.0)::real end as freal,
       case when i % 3 = 0 then null else i % 2 = 0 end as fflag,
       case when i % 23 = 0 then null else date '2024-01-01' + i end as fdate,
       case when i % 29 = 0 then null else timestamp '2024-01-01 08:00:00.125' + i * interval '1 minute 7.5 seconds' end as fstamp,
       case when i % 31 = 0 then null else timestamptz '2024-06-30 23:59:59+08' + i * interval '1 hour' end as fstamptz,
       case when i % 37 = 0 then null else time '00:00:01' + i * interval '13 seconds' end as ftime,
       case when i % 41 = 0 then null else '客户' || i || repeat('甲', i % 300) end::varchar(400) as fname,
       case when i % 43 = 0 then null else repeat('x', i % 600) end as fremark,
       case when i % 47 = 0 then null else lpad(i::text, 3) end::char(5) as fcode,
       case when i % 53 = 0 then null else 'Ab' || i end::citext as fcitext,
       case when i % 59 = 0 then null else md5(i::text)::uuid end as fuuid,
       case when i % 61 = 0 then null else decode(md5(i::text), 'hex') end as fbytes,
       case when i % 67 = 0 then null else i * interval '1 day 2 hours' end as finterval,
       case when i % 71 = 0 then null else array[i, i + 1] end as farray,
       (i::bigint + 2147483000)::oid as foid
from generate_series(1, 1500) i;
insert into every_type (i, fint, fsmall, fbig, famount, fratio, ffloat, freal, fflag, fdate, fstamp, ftime, fname, fremark)
values (2001, 2147483647, 32767, 9223372036854775807, 999999999999999999999999.9999, 'NaN', 'NaN', 'Infinity',
        true, 'infinity', '-infinity', '24:00:00', '', ''),
       (2002, -2147483648, -32768, -9223372036854775808, -999999999999999999999999.9999,
        123456789012345678901234567890123456789012345678901234567890123456789.123, '-Infinity', '-0', false,
        '0044-03-15 BC', '1900-02-28 23:59:59.999999', '23:59:59.999999', ' trailing ', ' '),
       (2003, 0, 0, 0, 0, 0.00000000000000000000000000000000000001, 1e308, 1.17549e-38, null,
        '1899-12-30', '2038-01-19 03:14:08', '12:00', '😀', repeat('😀', 300));
)sql");
    // The statement is executed twice and the results are matched by position, so it needs the
    // order by; i is unique, which leaves no ties to fall differently.
    const std::string sql = "select * from every_type order by i";
    auto cn = db_.Connect();
    auto rs = cn->ExecuteNative(sql);
    auto expected = ValueByValue(cn, sql);
    // Both counts are fatal checks because the loop indexes expected[r] without a bounds test; a
    // recordset with more rows than the reference must stop here. The 1503 is 1500 generated rows
    // plus the three inserted by hand.
    ASSERT_EQ(rs->RecordCount(), static_cast<int32_t>(expected.size()));
    ASSERT_EQ(expected.size(), 1503u);
    size_t r = 0, mismatches = 0;
    // r moves in step with the cursor, so it names the reference row for the current record.
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext(), ++r) {
        for (int32_t c = 0; c < rs->FieldCount(); ++c) {
            const Variant got = rs->Value(c);
            const Variant& want = expected[r][static_cast<size_t>(c)];
            // Compared by type and by text, so that 0.1 and its double, or a Date and its text,
            // are not taken for one another.
            const bool both_nan = got.Type() == VarType::Double && want.Type() == VarType::Double &&
                                  std::isnan(got.ToDouble()) && std::isnan(want.ToDouble());
            // NaN is unequal to itself, so two NaN doubles are excused from the == test but still
            // have to match in type and text. A NULL is likewise settled by type and text alone.
            if (got.Type() != want.Type() || Text(got) != Text(want) ||
                (!got.IsNull() && !both_nan && !(got == want))) {
                // Every mismatch is counted but only the first ten are printed; one broken
                // conversion could otherwise report up to 1503 rows times 22 columns.
                if (++mismatches <= 10) {
                    ADD_FAILURE() << "row " << Text(expected[r][0]) << ", column "
                                  << rs->Field(c).name << ": " << Text(got) << " (type "
                                  << static_cast<int>(got.Type()) << ") instead of " << Text(want)
                                  << " (type " << static_cast<int>(want.Type()) << ")";
                }
            }
        }
    }
    // Fails with the full total, including the mismatches past the tenth that were not printed.
    EXPECT_EQ(mismatches, 0u);
}

// Lengths matter here in UTF-16 units, in which an emoji takes two. 255 letters and an emoji make
// 257 units, so the pair straddles the 256 limit; 254 and an emoji make exactly 256 and still fit.
TEST_F(ResultReadDb, TextsPastTheBlockBufferComeWhole) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"256 characters, the most a block holds", std::string(256, 'a')},
        {"257 characters", std::string(257, 'b')},
        {"Chinese of 256 characters", Repeat("应", 256)},
        {"Chinese of 257 characters", Repeat("收", 257)},
        {"a surrogate pair across the buffer's end", std::string(255, 'c') + "😀"},
        {"a surrogate pair at its very end", std::string(254, 'd') + "😀"},
        {"100,000 Chinese characters", Repeat("账款", 50000)},
        {"1,000,000 characters", std::string(1000000, 'e')},
    };
    db_.Exec("create table texts (k int, v text, w varchar(300))");
    auto cn = db_.Connect();
    // Numbering the cases from 1 leaves key 0 for the NULL row, and after the loop k equals the
    // number of cases.
    int k = 0;
    for (const Case& c : cases) {
        // The text is spliced into a quoted literal, so a new case must not contain a single
        // quote. left(..., 300) cuts the copy for w, because PostgreSQL refuses an overlong text
        // for a varchar(300).
        cn->ExecuteNative("insert into texts values (" + std::to_string(++k) + ", '" + c.text +
                          "', left('" + c.text + "', 300))");
    }
    // Key 0 sorts first, so a NULL is read just before the texts.
    cn->ExecuteNative("insert into texts values (0, null, null)");
    auto rs = cn->ExecuteNative("select k, v, w, length(v) as n from texts order by k");
    ASSERT_EQ(rs->RecordCount(), k + 1);
    // A newly opened recordset already stands on its first record, here the row with key 0.
    EXPECT_TRUE(rs->Value("v").IsNull());
    EXPECT_TRUE(rs->Value("w").IsNull());
    for (const Case& c : cases) {
        // Moves before reading because the cursor enters the loop on the NULL row; from then on
        // record and case advance together.
        rs->MoveNext();
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Value("v").ToString(), c.text) << c.what;
        // The expected text is cut by the server from v, so the test needs no character-wise
        // cutting of UTF-8 itself. This second query runs on the same connection while rs is still
        // being walked, so rs must survive it.
        EXPECT_EQ(rs->Value("w").ToString(),
                  cn->ExecuteNative("select left(v, 300) from texts where k = " +
                                    rs->Value("k").ToString())
                      ->Value(0)
                      .ToString())
            << c.what << " in a varchar(300)";
    }
}

TEST_F(ResultReadDb, DecimalsStayExactWhateverTheirLength) {
    struct Case {
        const char* literal;
        const char* expected;  // the Decimal's text, or the text kept when no Decimal holds it
    };
    const Case cases[] = {
        {"-0.0001", "-0.0001"},
        {"0", "0"},
        {"12345678901234567890123456.7891", "12345678901234567890123456.7891"},
        {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999"},
        {"0.1234567890123456789012345678", "0.1234567890123456789012345678"},
        // Longer than a block keeps in place; wider than a Decimal: kept as its text.
        {"123456789012345678901234567890123456789012345678901234567890123456789",
         "123456789012345678901234567890123456789012345678901234567890123456789"},
    };
    auto cn = db_.Connect();
    for (const Case& c : cases) {
        // The cast binds tighter than a leading minus, so -0.0001 becomes the negation of a
        // numeric, which is still a numeric.
        auto rs = cn->ExecuteNative(std::string("select ") + c.literal + "::numeric as n");
        // The column's type is expected to stay numeric even for the value too wide for a Decimal.
        EXPECT_EQ(rs->Field(0).type, adNumeric);
        EXPECT_EQ(rs->Value(0).ToString(), c.expected) << c.literal;
        // Equal text alone would also pass for a value left as a string. Where the expected text
        // parses as a Decimal, the value has to equal that Decimal too; where it does not, the
        // text comparison above decides.
        if (auto d = Decimal::Parse(c.expected)) {
            EXPECT_EQ(rs->Value(0), Variant(*d)) << c.literal << " reads as an exact Decimal";
        }
    }
}

TEST_F(ResultReadDb, AResultWithoutRowsKeepsItsColumns) {
    auto cn = db_.Connect();
    // The false condition yields no rows, yet the server still describes the three columns, which
    // is all the recordset has to build its fields from.
    auto rs = cn->ExecuteNative("select 1 as a, 'x'::text as b, 1.5::numeric as c where false");
    EXPECT_EQ(rs->State(), adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 0);
    // Fatal, because Field(2) below needs a third column.
    ASSERT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->Field(2).type, adNumeric);
    // Being before the first and after the last record at once is how ADO marks an empty
    // recordset.
    EXPECT_TRUE(rs->BOF() && rs->EOF_());
    EXPECT_EQ(cn->ExecuteNative("select 2 as a")->Value(0).ToLong(), 2)
        << "the statement handle is left fit for the next result";
}

}  // namespace
}  // namespace arp::ado
