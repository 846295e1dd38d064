// The check-information records of one settlement pass. A pass makes thousands of records with
// the same keys in one of a few orders (the order in which a match writes its figures depends on
// the kind of match), so each order's keys are laid out once and every record of that order
// shares them: a record is then its items alone, written by position, and its mirror is those
// items exchanged pair by pair as the source-key map says.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/dictionary.h"

namespace arp::billsvc {

// The computed keys of a record. Each pair's first key describes the rsA row of the match, its
// "_SRC" twin the rsB row.
enum Figure : size_t {
    kCheckAmount,
    kCheckAmountSrc,
    kRemainAmount,
    kRemainAmountSrc,
    kCheckQuantity,
    kCheckQuantitySrc,
    kRemainQuantity,
    kRemainQuantitySrc,
    kCheckAmountFor,
    kCheckAmountForSrc,
    kRemainAmountFor,
    kRemainAmountForSrc,
    kFigureCount
};

// The figures of one match and the order in which the match wrote them, which is their order
// in the record.
struct Figures {
    // "FCheckAmount" before its twin (the rsA row used up with local amounts following), or
    // after it.
    bool own_local_first = false;
    // Which row gave up its whole quantity, if quantities follow at all.
    enum class Quantities { kNone, kRowAUsedUp, kRowBUsedUp } quantities = Quantities::kNone;
    std::array<double, kFigureCount> value{};
};

// A copied key of the record: from which row (side 1 = rsA) and which column; index is the
// column's index in that row's recordset, -1 when the recordset lacks it.
struct CopiedKey {
    std::string key;
    bool side1 = true;
    std::string column;
    int32_t index = -1;
};

class RecordMaker {
  public:
    // local_matched: the mode matches local amounts where the others match foreign ones, so the
    // four amount pairs change places in every record.
    RecordMaker(std::vector<CopiedKey> copied, bool local_matched);

    const std::vector<CopiedKey>& Copied() const { return copied_; }

    // The record of a match: its figures, then each copied key's value as read() gives it, in
    // the order of the keys. Nothing is made when read() raises.
    DictionaryPtr Record(const Figures& figures,
                         const std::function<const Variant&(const CopiedKey&)>& read);
    // The mirror of a record that Record made: its items exchanged by dMirror's pairs.
    DictionaryPtr Mirror(const DictionaryPtr& record, const DictionaryPtr& dMirror);

  private:
    struct Layout {
        DictionaryPtr keys;  // a record of this order, its items all Empty
        std::array<size_t, kFigureCount> figure{};
        std::vector<size_t> copied;
        // The figures first, then the copied keys each at a place of its own, in their order:
        // the items can then be made one after another. Which figure stands at each of the
        // first places.
        bool in_order = false;
        std::array<Figure, kFigureCount> figure_at{};
        // Position i of a mirror holds the record's item at mirror[i]; set with its first mirror.
        std::optional<std::vector<size_t>> mirror;
        bool mirror_by_copy = false;  // dMirror names a key the records lack
    };
    Layout& LayoutOf(const Figures& figures);

    std::vector<CopiedKey> copied_;
    bool local_matched_;
    std::vector<Variant> items_;
    std::array<std::optional<Layout>, 6> layouts_;
};

}  // namespace arp::billsvc
