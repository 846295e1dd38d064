/*
 * Picks a form for each column from its SQL type, binds a buffer of matching C type and width, and
 * lets SQLFetch fill all the buffers at once. Rows and columns count from 0 within the current
 * block. After each Fetch, RowFailed, IsNull and Truncated have to be asked before Integer,
 * Double, Bit, Narrow or Text, which check neither the form nor the indicator; Reread serves the
 * values these cannot. The driver writes straight into this object's members, so the statement
 * must outlive it and the buffers must not be resized while bound.
 */
#include "platform/odbc/row_blocks.h"

#include <algorithm>
#include <cstring>

namespace arp::odbc {

namespace {

// Bytes of buffers per block and the most rows a block holds: enough rows that a fetch costs
// little per row, few enough that the buffers stay in the cache.
constexpr size_t kBlockBytes = 128 * 1024;
constexpr size_t kMaxRows = 512;
// Characters a text value may have and still come in its block. Longer ones are rare (remarks,
// the texts of statements) and are read again on their own.
constexpr SQLULEN kMaxWideChars = 256;
// Digits of a decimal that come in the block, and the bytes of a date or time's text.
constexpr SQLULEN kMaxNarrowDigits = 64;
constexpr SQLLEN kDateTextBytes = 64;

SQLSMALLINT CTypeOf(RowBlocks::Form form) {
    switch (form) {
        case RowBlocks::Form::kInteger:
            return SQL_C_SBIGINT;
        case RowBlocks::Form::kDouble:
            return SQL_C_DOUBLE;
        case RowBlocks::Form::kBit:
            return SQL_C_BIT;
        case RowBlocks::Form::kNarrow:
            return SQL_C_CHAR;
        case RowBlocks::Form::kWide:
            break;
    }
    return SQL_C_WCHAR;
}

// Bytes per value, terminator included, since the driver counts it against the buffer. A decimal
// of 10 digits gets 13 bytes; a text of 10 characters gets 22 with two-byte units.
SQLLEN WidthOf(RowBlocks::Form form, const Column& column) {
    switch (form) {
        case RowBlocks::Form::kInteger:
            return sizeof(int64_t);
        case RowBlocks::Form::kDouble:
            return sizeof(double);
        case RowBlocks::Form::kBit:
            return sizeof(unsigned char);
        case RowBlocks::Form::kNarrow:
            if (column.sql_type == SQL_NUMERIC || column.sql_type == SQL_DECIMAL) {
                // A sign, a point and the terminator besides the digits.
                return static_cast<SQLLEN>(std::clamp<SQLULEN>(column.size, 1, kMaxNarrowDigits) +
                                           3);
            }
            return kDateTextBytes;
        case RowBlocks::Form::kWide:
            break;
    }
    // A size of 0 gives no usable length, so the column gets the largest buffer; a longer column
    // is cut to the same 256 characters and relies on Truncated.
    SQLULEN chars = column.size == 0 ? kMaxWideChars : std::min(column.size, kMaxWideChars);
    return static_cast<SQLLEN>((chars + 1) * sizeof(SQLWCHAR));
}

}  // namespace

RowBlocks::Form RowBlocks::FormOf(SQLSMALLINT sql_type) {
    switch (sql_type) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
            return Form::kInteger;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return Form::kDouble;
        case SQL_BIT:
            return Form::kBit;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATETIME:
        case SQL_TYPE_TIME:
            return Form::kNarrow;
        default:
            return Form::kWide;
    }
}

RowBlocks::RowBlocks(Statement& statement, const std::vector<Column>& columns)
    : statement_(statement), bound_(columns.size()) {
    // A row costs its status entry plus, per column, the value and its length indicator.
    size_t row_bytes = sizeof(SQLUSMALLINT);
    for (size_t i = 0; i < columns.size(); ++i) {
        bound_[i].form = FormOf(columns[i].sql_type);
        bound_[i].width = WidthOf(bound_[i].form, columns[i]);
        row_bytes += static_cast<size_t>(bound_[i].width) + sizeof(SQLLEN);
    }
    // Ten texts of 514 bytes with 8-byte indicators make 5222 bytes a row, hence 25 rows; one
    // integer column would allow thousands and is held to 512. The lower bound keeps one row when
    // a row is wider than the block.
    const size_t rows = std::clamp<size_t>(kBlockBytes / row_bytes, 1, kMaxRows);
    status_.resize(rows);
    SQLHSTMT stmt = statement_.stmt_;
    statement_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE,
                                    reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
                     "The result could not be bound");
    statement_.Check(
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0),
        "The result could not be bound");
    // The driver keeps this address and writes through it on each fetch, which is one reason the
    // object cannot be copied.
    statement_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0),
                     "The result could not be bound");
    statement_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status_.data(), 0),
                     "The result could not be bound");
    for (size_t i = 0; i < bound_.size(); ++i) {
        Bound& b = bound_[i];
        b.data.resize(rows * static_cast<size_t>(b.width));
        b.indicators.resize(rows);
        statement_.Check(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), CTypeOf(b.form),
                                    b.data.data(), b.width, b.indicators.data()),
                         "A column could not be bound");
    }
}

// Runs before the members are freed, so the driver is left with no pointer into them. Results are
// ignored because a destructor must not raise.
RowBlocks::~RowBlocks() {
    SQLHSTMT stmt = statement_.stmt_;
    SQLFreeStmt(stmt, SQL_UNBIND);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
}

size_t RowBlocks::Fetch() {
    fetched_ = 0;
    // Row numbers start again with each block, so a remembered position would make Reread skip a
    // needed SQLSetPos.
    positioned_ = SIZE_MAX;
    // The status of a row the driver does not reach stays as it was set here.
    std::fill(status_.begin(), status_.end(), static_cast<SQLUSMALLINT>(SQL_ROW_NOROW));
    SQLRETURN rc = SQLFetch(statement_.stmt_);
    if (rc == SQL_NO_DATA) return 0;
    // A truncated value or a row that failed comes as SQL_SUCCESS_WITH_INFO, handled per value.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        statement_.Check(rc, "Rows could not be read");
    }
    // Capped so that a returned row number can never index past the arrays.
    return static_cast<size_t>(std::min<SQLULEN>(fetched_, status_.size()));
}

bool RowBlocks::RowFailed(size_t row) const { return status_[row] == SQL_ROW_ERROR; }

const char* RowBlocks::At(size_t row, size_t column) const {
    const Bound& b = bound_[column];
    return b.data.data() + row * static_cast<size_t>(b.width);
}

bool RowBlocks::IsNull(size_t row, size_t column) const {
    return bound_[column].indicators[row] == SQL_NULL_DATA;
}

// The indicator holds the full length in bytes without the terminator, even when the value was
// cut. In a wide buffer of 22 bytes, 20 fits and 22 does not. SQL_NO_TOTAL means the driver could
// not tell the length, which counts as cut.
bool RowBlocks::Truncated(size_t row, size_t column) const {
    const Bound& b = bound_[column];
    if (b.form != Form::kNarrow && b.form != Form::kWide) return false;
    SQLLEN length = b.indicators[row];
    if (length == SQL_NULL_DATA) return false;
    const SQLLEN terminator = b.form == Form::kWide ? sizeof(SQLWCHAR) : 1;
    return length == SQL_NO_TOTAL || length < 0 || length > b.width - terminator;
}

int64_t RowBlocks::Integer(size_t row, size_t column) const {
    int64_t v;
    // Copied out because the buffer is plain bytes; a NULL leaves no meaningful value here.
    std::memcpy(&v, At(row, column), sizeof v);
    return v;
}

double RowBlocks::Double(size_t row, size_t column) const {
    double v;
    std::memcpy(&v, At(row, column), sizeof v);
    return v;
}

bool RowBlocks::Bit(size_t row, size_t column) const { return *At(row, column) != 0; }

std::string_view RowBlocks::Narrow(size_t row, size_t column) const {
    // The indicator serves as the length, so a NULL (negative) or truncated value must be ruled
    // out first.
    return std::string_view(At(row, column), static_cast<size_t>(bound_[column].indicators[row]));
}

void RowBlocks::Text(size_t row, size_t column, std::string& out) const {
    out.clear();
    const auto* w = reinterpret_cast<const SQLWCHAR*>(At(row, column));
    // The indicator counts bytes, the converter UTF-16 units: 20 bytes are 10 units.
    AppendFromWide(w, static_cast<size_t>(bound_[column].indicators[row]) / sizeof(SQLWCHAR), out);
}

// Several columns of one row cost a single SQLSetPos, as the position is remembered until the next
// Fetch. ODBC counts rows and columns from 1, hence the added ones.
std::optional<std::string> RowBlocks::Reread(size_t row, size_t column) {
    if (positioned_ != row) {
        statement_.Check(SQLSetPos(statement_.stmt_, static_cast<SQLSETPOSIROW>(row + 1),
                                   SQL_POSITION, SQL_LOCK_NO_CHANGE),
                         "A row could not be read again");
        positioned_ = row;
    }
    return statement_.GetText(static_cast<SQLUSMALLINT>(column + 1));
}

}  // namespace arp::odbc
