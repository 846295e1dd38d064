// The pieces of the ODBC layer that need no server: text conversion, connection strings and
// the typing of values read as text.
#include "platform/odbc/odbc.h"

#include <gtest/gtest.h>

#include "platform/ado/field_types.h"

namespace arp::odbc {
namespace {

// Each text goes UTF-8 to UTF-16 and back through ToWide and FromWide, so a loss in either
// direction shows as a changed string. The empty string is included because it must come back
// empty.
TEST(OdbcText, Utf8RoundTripsThroughUtf16) {
    const std::string texts[] = {"", "plain", "应收账款", "emoji 😀 and 𠀋", "ünïcödé — ‘quotes’"};
    for (const auto& t : texts) {
        auto wide = ToWide(t);
        EXPECT_EQ(FromWide(wide.data(), wide.size()), t) << t;
    }
    // U+1F600 lies above U+FFFF, so one character gives two UTF-16 units; lengths passed to
    // FromWide count units, not characters.
    EXPECT_EQ(ToWide("😀").size(), 2u) << "characters past the BMP take a surrogate pair";
    // In order: a byte that never occurs in UTF-8, a two-byte and a three-byte sequence cut short,
    // an overlong "/", and an encoded surrogate.
    const std::string invalid[] = {"\xff", "a\xc3", "\xe4\xb8", "\xc0\xaf", "\xed\xa0\x80"};
    for (const auto& t : invalid) {
        auto wide = ToWide(t);
        EXPECT_NE(FromWide(wide.data(), wide.size()).find("\xef\xbf\xbd"), std::string::npos)
            << "invalid UTF-8 becomes U+FFFD, not a wrong character";
    }
    // A high surrogate with no low one after it must be replaced alone, without swallowing the "a"
    // that follows.
    SQLWCHAR lone[] = {0xD800, 'a'};
    // The expected literal is split because a hex escape runs on through hex digits: written
    // together, the "a" would join "\xbd".
    EXPECT_EQ(FromWide(lone, 2),
              "\xef\xbf\xbd"
              "a");
}

TEST(OdbcConnectString, AttributesParseWithBracesAndBlanks) {
    auto attrs = ParseConnectString(
        "Driver={PostgreSQL Unicode}; Servername = /tmp/x ;PWD={a;b}}c};flag;Database=db");
    // Five segments are written but only four carry "=". The ";" inside the braces of PWD does not
    // start another segment.
    ASSERT_EQ(attrs.size(), 4u);
    // Names are looked up in any letter case.
    EXPECT_EQ(FindAttribute(attrs, "driver"), "PostgreSQL Unicode");
    EXPECT_EQ(FindAttribute(attrs, "SERVERNAME"), "/tmp/x");
    EXPECT_EQ(FindAttribute(attrs, "pwd"), "a;b}c") << "a braced value keeps ; and doubled }";
    EXPECT_EQ(FindAttribute(attrs, "Database"), "db") << "a segment without = is skipped";
    // A missing attribute answers nullopt, which callers can tell from one with an empty value.
    EXPECT_EQ(FindAttribute(attrs, "Port"), std::nullopt);
}

TEST(OdbcValues, TextBecomesTheColumnTypesVariant) {
    struct Case {
        SQLSMALLINT sql_type;
        const char* text;
        Variant expected;
        int32_t ado_type;
    };
    // The Variant follows the value, the ADO type only the column: a SQL_BIGINT of 2147483647 fits
    // 32 bits and becomes an integer, 9000000000 becomes a Decimal, and both report adBigInt. Text
    // with no number or date to give, such as "NaN" or "infinity", stays text. Timestamps lose
    // their fraction, and an offset such as +08 is dropped without shifting the hour.
    const Case cases[] = {
        {SQL_INTEGER, "-42", Variant(-42), ado::adInteger},
        {SQL_SMALLINT, "7", Variant(int16_t{7}), ado::adSmallInt},
        {SQL_BIGINT, "2147483647", Variant(2147483647), ado::adBigInt},
        {SQL_BIGINT, "9000000000", Variant(*Decimal::Parse("9000000000")), ado::adBigInt},
        {SQL_NUMERIC, "-0.0001", Variant(*Decimal::Parse("-0.0001")), ado::adNumeric},
        {SQL_NUMERIC, "1234567890123456789012345678.1234",
         Variant(*Decimal::Parse("1234567890123456789012345678.1234")), ado::adNumeric},
        // More decimals than fit: rounded at the last digit that fits, not cut or failed.
        {SQL_NUMERIC, "0.33333333333333333333333333335555",
         Variant(*Decimal::Parse("0.3333333333333333333333333334")), ado::adNumeric},
        {SQL_NUMERIC, "NaN", Variant("NaN"), ado::adNumeric},
        {SQL_DOUBLE, "0.1", Variant(0.1), ado::adDouble},
        {SQL_BIT, "1", Variant(true), ado::adBoolean},
        {SQL_BIT, "0", Variant(false), ado::adBoolean},
        {SQL_TYPE_DATE, "2024-02-29", Variant(Date::FromYmd(2024, 2, 29)), ado::adDate},
        {SQL_TYPE_TIMESTAMP, "2024-01-05 13:30:15.25",
         Variant(Date::FromParts({2024, 1, 5, 13, 30, 15})), ado::adDate},
        {SQL_TYPE_TIMESTAMP, "2024-01-05 13:30:15+08",
         Variant(Date::FromParts({2024, 1, 5, 13, 30, 15})), ado::adDate},
        {SQL_TYPE_TIMESTAMP, "infinity", Variant("infinity"), ado::adDate},
        {SQL_WVARCHAR, "客户", Variant("客户"), ado::adVarWChar},
        {SQL_WLONGVARCHAR, "long", Variant("long"), ado::adLongVarWChar},
        {SQL_WCHAR, "ab ", Variant("ab "), ado::adWChar},
    };
    for (const Case& c : cases) {
        Column column;
        column.sql_type = c.sql_type;
        EXPECT_EQ(ado::ToVariant(column, std::string(c.text)), c.expected)
            << c.text << " as ODBC type " << c.sql_type;
        EXPECT_EQ(ado::AdoTypeOf(column), c.ado_type) << "ODBC type " << c.sql_type;
        // SQL NULL arrives as nullopt and gives Null for each column type here, not zero or an
        // empty text.
        EXPECT_TRUE(ado::ToVariant(column, std::nullopt).IsNull()) << "NULL is Null";
    }
}

}  // namespace
}  // namespace arp::odbc
