// The recordset's Filter criteria: parsed once into terms whose literals carry every form a row
// value is compared in, so that matching a row parses nothing; and the rows that earlier
// filters selected, kept beside the rows, so that a filter that narrows one of them looks at
// those rows alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"

namespace arp::ado {

class CompiledFilter {
  public:
    // A column's index by name (nullopt when there is none).
    using FieldLookup = std::function<std::optional<int32_t>(std::string_view)>;

    // Criteria: "" for all rows, or terms "column op value" joined by " and "; op one of
    // = <> < > <= >=; value a number, a quoted text (quotes doubled), a #date#, True or False.
    // Error 3001 naming the criteria and what is wrong for any other text.
    static CompiledFilter Parse(std::string_view criteria, const FieldLookup& field);

    CompiledFilter();
    ~CompiledFilter();
    CompiledFilter(const CompiledFilter&);
    CompiledFilter(CompiledFilter&&) noexcept;
    CompiledFilter& operator=(const CompiledFilter&);
    CompiledFilter& operator=(CompiledFilter&&) noexcept;

    bool Empty() const { return TermCount() == 0; }
    size_t TermCount() const;
    bool Matches(const std::vector<Variant>& row) const;
    // Whether terms from..to-1 hold for the row.
    bool TermsHold(const std::vector<Variant>& row, size_t from, size_t to) const;
    // The filter of the first n terms.
    CompiledFilter Leading(size_t n) const;
    // Whether the first terms of this filter are those of `lead`, written alike.
    bool StartsWith(const CompiledFilter& lead) const;
    // The columns the terms read, each once.
    const std::vector<int32_t>& Columns() const { return columns_; }

    struct Term;  // one "column op value"

  private:
    friend class FilterResults;
    void NoteColumns();
    std::vector<Term> terms_;
    std::vector<int32_t> columns_;
};

// The rows that recent filters selected over one set of rows, and the rows of a column by value
// once filters have compared that column for equality more than once. A column written since
// makes those rows stale where they depend on it; rows added later are looked at anew.
class FilterResults {
  public:
    // The rows (indices, in order) that match `filter` now.
    std::vector<size_t> Select(const CompiledFilter& filter,
                               const std::vector<std::vector<Variant>>& rows);
    // A value of the column has been written.
    void Written(int32_t column);
    // The rows have been replaced.
    void Clear();
    // The write clock: it moves on with every write.
    uint64_t Clock() const { return clock_; }
    // Whether any of the columns has been written after the clock stood at `clock`.
    bool WrittenSince(const std::vector<int32_t>& columns, uint64_t clock) const;

  private:
    struct Entry {
        CompiledFilter filter;
        std::vector<size_t> rows;
        size_t row_count = 0;  // rows in the set when it was selected
        uint64_t selected_at = 0;
    };
    struct Index;
    bool Fresh(const Entry& e, size_t row_count) const;
    void Keep(const CompiledFilter& filter, std::vector<size_t> selected, size_t row_count);
    bool WrittenSince(int32_t column, uint64_t clock) const;
    // Candidates for the filter from the rows of its leading equality term's column by value:
    // a superset of its matches, in order; nullopt when no such rows are at hand.
    std::optional<std::vector<size_t>> FromIndex(const CompiledFilter& filter,
                                                 const std::vector<std::vector<Variant>>& rows);

    std::vector<Entry> entries_;  // most recently selected last
    std::vector<std::shared_ptr<Index>> indexes_;
    std::vector<uint64_t> writes_;  // per column: the clock of its latest write
    // Per column: the clock when every row was last looked at for an equality with it.
    std::vector<std::optional<uint64_t>> scanned_;
    uint64_t clock_ = 0;
};

}  // namespace arp::ado
