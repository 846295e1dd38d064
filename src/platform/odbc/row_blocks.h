// The rows of a result read a block at a time: every column is bound to an array of its own, so
// that one fetch fills many rows and no value is asked for on its own, and the buffers are made
// once per result. Integers, booleans and floating-point numbers come in their native types,
// which hold them exactly; decimals, dates and times as their text, which is ASCII and exact;
// texts as UTF-16, the one form in which this driver hands non-ASCII text over unchanged
// whatever the process's locale (its narrow text goes through the locale). A value longer than
// its column's buffer, and every value of a row the driver could not convert, is read again on
// its own.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/odbc.h"

namespace arp::odbc {

class RowBlocks {
  public:
    enum class Form { kInteger, kDouble, kBit, kNarrow, kWide };

    // Binds the columns of the statement's current result.
    RowBlocks(Statement& statement, const std::vector<Column>& columns);
    // Leaves the statement as it was: nothing bound, one row per fetch.
    ~RowBlocks();
    RowBlocks(const RowBlocks&) = delete;
    RowBlocks& operator=(const RowBlocks&) = delete;

    // Reads the next block; the number of its rows, 0 at the end of the result. Raises on
    // failure.
    size_t Fetch();

    static Form FormOf(SQLSMALLINT sql_type);
    Form FormOfColumn(size_t column) const { return bound_[column].form; }
    // Whether the driver could not convert a value of the row: its values are then read again
    // with Reread.
    bool RowFailed(size_t row) const;
    bool IsNull(size_t row, size_t column) const;
    // Whether the value did not fit its buffer: it is then read again with Reread.
    bool Truncated(size_t row, size_t column) const;
    int64_t Integer(size_t row, size_t column) const;
    double Double(size_t row, size_t column) const;
    bool Bit(size_t row, size_t column) const;
    // The text of a narrow column; good until the next fetch.
    std::string_view Narrow(size_t row, size_t column) const;
    // The text of a wide column in UTF-8, written over `out`.
    void Text(size_t row, size_t column, std::string& out) const;
    // The value read on its own, as text; nullopt for NULL.
    std::optional<std::string> Reread(size_t row, size_t column);

  private:
    struct Bound {
        Form form = Form::kWide;
        SQLLEN width = 0;  // bytes per value
        std::vector<char> data;
        std::vector<SQLLEN> indicators;
    };
    const char* At(size_t row, size_t column) const;
    Statement& statement_;
    std::vector<Bound> bound_;
    std::vector<SQLUSMALLINT> status_;
    SQLULEN fetched_ = 0;
    size_t positioned_ = SIZE_MAX;  // the row SQLSetPos last made current
};

}  // namespace arp::odbc
