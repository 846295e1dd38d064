// How database columns appear in a recordset: their ADO type codes and the variants their values
// become.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/recordset.h"
#include "platform/odbc/odbc.h"

namespace arp::ado {

// The ADO type code reported for a column of this ODBC type.
int32_t AdoTypeOf(const odbc::Column& column);
// The variant of a value read as text from a column of this ODBC type: exact Decimal for
// numerics, Long for integers, Double for floats, Date for dates and timestamps, Boolean for
// bits, String otherwise; Null for NULL.
Variant ToVariant(const odbc::Column& column, const std::optional<std::string>& text);
// The same for a value that is not NULL.
Variant ToVariant(const odbc::Column& column, std::string_view text);
inline Variant ToVariant(const odbc::Column& column, const std::string& text) {
    return ToVariant(column, std::string_view(text));
}

}  // namespace arp::ado
