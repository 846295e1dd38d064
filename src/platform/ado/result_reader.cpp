/*
 * Reads a statement's result to its end into memory and hands it back as a recordset. ReadResult
 * describes the fields, then takes the rows a block at a time and passes their cells to ValueAt,
 * which picks the typed or the text form and makes a variant of it. Cells the block cannot give
 * whole are read again one by one.
 */
#include "platform/ado/result_reader.h"

#include <string>

#include "platform/ado/field_types.h"
#include "platform/odbc/row_blocks.h"

namespace arp::ado {

namespace {

using odbc::RowBlocks;

// An integer as ToVariant types the text of one: Integer for the small types, Long where it
// fits, else an exact Decimal.
Variant IntegerVariant(const odbc::Column& column, int64_t v) {
    if (column.sql_type == SQL_SMALLINT || column.sql_type == SQL_TINYINT) {
        return Variant(static_cast<int16_t>(v));
    }
    // Both bounds are inclusive: 2147483647 stays a Long, 2147483648 becomes a Decimal.
    if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
    return Decimal::FromInt(v);
}

Variant ValueAt(RowBlocks& blocks, const odbc::Column& column, size_t row, size_t c,
                std::string& text) {
    if (blocks.IsNull(row, c)) return Variant::Null();
    // Tested before the form, since the block holds only part of a cut-off value.
    if (blocks.Truncated(row, c)) return ToVariant(column, blocks.Reread(row, c));
    switch (blocks.FormOfColumn(c)) {
        case RowBlocks::Form::kInteger:
            return IntegerVariant(column, blocks.Integer(row, c));
        case RowBlocks::Form::kDouble:
            return blocks.Double(row, c);
        case RowBlocks::Form::kBit:
            return blocks.Bit(row, c);
        case RowBlocks::Form::kNarrow:
            return ToVariant(column, blocks.Narrow(row, c));
        case RowBlocks::Form::kWide:
            break;
    }
    blocks.Text(row, c, text);
    return ToVariant(column, std::string_view(text));
}

}  // namespace

RecordsetPtr ReadResult(odbc::Statement& statement, const std::vector<odbc::Column>& columns) {
    std::vector<FieldInfo> fields;
    fields.reserve(columns.size());
    for (const auto& c : columns) {
        fields.push_back({c.name, AdoTypeOf(c), static_cast<int32_t>(c.size), adFldUnspecified});
    }
    std::vector<std::vector<Variant>> rows;
    {
        RowBlocks blocks(statement, columns);
        std::string text;  // one buffer for every text value of the result
        // A fetch of zero rows ends the loop, so an empty result still gives a recordset with its
        // fields.
        for (size_t n = blocks.Fetch(); n > 0; n = blocks.Fetch()) {
            for (size_t r = 0; r < n; ++r) {
                std::vector<Variant> row;
                row.reserve(columns.size());
                // In a failed row no cell of the block is used, not even its null flag.
                const bool failed = blocks.RowFailed(r);
                for (size_t c = 0; c < columns.size(); ++c) {
                    row.push_back(failed ? ToVariant(columns[c], blocks.Reread(r, c))
                                         : ValueAt(blocks, columns[c], r, c, text));
                }
                rows.push_back(std::move(row));
            }
        }
    }
    auto rs = NewRecordset();
    rs->Load(std::move(fields), std::move(rows));
    return rs;
}

}  // namespace arp::ado
