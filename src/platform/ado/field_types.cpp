// How the columns of a result are typed: the ADO type code a column reports and the variant its
// text turns into. Decimals are read as text so that they stay exact.
#include "platform/ado/field_types.h"

#include <charconv>
#include <cmath>
#include <string>

namespace arp::ado {

namespace {

constexpr int32_t kAdTinyInt = 16;
constexpr int32_t kAdGuid = 72;
constexpr int32_t kAdVarBinary = 204;

// A numeric text with more digits than a Decimal holds keeps its integer part and as many
// decimals as fit, rounded half away from zero.
std::optional<Decimal> WideDecimal(std::string_view text) {
    size_t point = text.find('.');
    if (point == std::string_view::npos) return std::nullopt;
    size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    size_t int_digits = point - start;
    if (int_digits >= static_cast<size_t>(Decimal::kMaxDigits)) return std::nullopt;
    size_t keep = std::min<size_t>(Decimal::kMaxDigits - int_digits, Decimal::kMaxScale);
    if (point + 1 + keep >= text.size()) return std::nullopt;
    auto cut = Decimal::Parse(text.substr(0, point + 1 + keep));
    if (!cut) return std::nullopt;
    char next = text[point + 1 + keep];
    if (next >= '5' && next <= '9') {
        std::string unit = "0." + std::string(keep - 1, '0') + "1";
        if (keep == 0) unit = "1";
        auto u = Decimal::Parse(unit);
        if (!u) return std::nullopt;
        *cut = text[0] == '-' ? *cut - *u : *cut + *u;
    }
    return cut;
}

std::optional<Date> ParseTimestamp(std::string_view text) {
    if (auto d = Date::Parse(text)) return d;
    // A zone suffix (+02, -05:30) after the time of day.
    size_t zone = text.find_last_of("+-");
    if (zone != std::string_view::npos && zone > 10) {
        if (auto d = Date::Parse(text.substr(0, zone))) return d;
    }
    if (text.size() <= 8 || (text.size() > 2 && text[2] == ':')) {
        return Date::Parse("1899-12-30 " + std::string(text));
    }
    return std::nullopt;
}

}  // namespace

int32_t AdoTypeOf(const odbc::Column& column) {
    switch (column.sql_type) {
        case SQL_CHAR:
            return adChar;
        case SQL_WCHAR:
            return adWChar;
        case SQL_VARCHAR:
            return adVarChar;
        case SQL_WVARCHAR:
            return adVarWChar;
        case SQL_LONGVARCHAR:
            return adLongVarChar;
        case SQL_WLONGVARCHAR:
            return adLongVarWChar;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return adNumeric;
        case SQL_INTEGER:
            return adInteger;
        case SQL_SMALLINT:
            return adSmallInt;
        case SQL_TINYINT:
            return kAdTinyInt;
        case SQL_BIGINT:
            return adBigInt;
        case SQL_REAL:
            return adSingle;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return adDouble;
        case SQL_BIT:
            return adBoolean;
        // Dates and timestamps report adDate, so that callers which format date columns by
        // their type treat both alike.
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATETIME:
            return adDate;
        case SQL_TYPE_TIME:
            return adDBTime;
        case SQL_GUID:
            return kAdGuid;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            return kAdVarBinary;
        default:
            return adVarWChar;
    }
}

Variant ToVariant(const odbc::Column& column, const std::optional<std::string>& text) {
    if (!text) return Variant::Null();
    return ToVariant(column, std::string_view(*text));
}

Variant ToVariant(const odbc::Column& column, std::string_view t) {
    const char* end = t.data() + t.size();
    switch (column.sql_type) {
        case SQL_NUMERIC:
        case SQL_DECIMAL: {
            if (auto d = Decimal::Parse(t)) return *d;
            if (auto d = WideDecimal(t)) return *d;
            break;
        }
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT: {
            long long v = 0;
            auto [at, ec] = std::from_chars(t.data(), end, v);
            if (ec == std::errc() && at == end && !t.empty()) {
                if (column.sql_type == SQL_SMALLINT || column.sql_type == SQL_TINYINT) {
                    return Variant(static_cast<int16_t>(v));
                }
                if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
            }
            if (auto d = Decimal::Parse(t)) return *d;
            break;
        }
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            double v = 0;
            auto [at, ec] = std::from_chars(t.data(), end, v);
            if (ec == std::errc() && at == end && !t.empty()) return v;
            break;
        }
        case SQL_BIT:
            if (t == "1" || EqualsNoCase(t, "t") || EqualsNoCase(t, "true")) return true;
            if (t == "0" || EqualsNoCase(t, "f") || EqualsNoCase(t, "false")) return false;
            break;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATETIME:
        case SQL_TYPE_TIME:
            if (auto d = ParseTimestamp(t)) return *d;
            break;
        default:
            break;
    }
    // A value the type's form does not cover (infinity, NaN, a date before the year 1) stays
    // text rather than becoming a wrong number or date.
    return Variant(t);
}

}  // namespace arp::ado
