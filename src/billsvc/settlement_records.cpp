#include "billsvc/settlement_records.h"

#include <array>
#include <initializer_list>
#include <numeric>
#include <string_view>
#include <utility>

#include "billsvc/settlement.h"

namespace arp::billsvc {
namespace {

constexpr std::array<std::string_view, kFigureCount> kFigureKeys = {
    "FCheckAmount",    "FCheckAmount_SRC",    "FRemainAmount",    "FRemainAmount_SRC",
    "FCheckQuantity",  "FCheckQuantity_SRC",  "FRemainQuantity",  "FRemainQuantity_SRC",
    "FCheckAmountFor", "FCheckAmountFor_SRC", "FRemainAmountFor", "FRemainAmountFor_SRC",
};

// The order in which a match writes its figures.
std::array<Figure, kFigureCount> WriteOrder(const Figures& f) {
    std::array<Figure, kFigureCount> order{};
    size_t n = 0;
    auto put = [&](std::initializer_list<Figure> figures) {
        for (Figure g : figures) order[n++] = g;
    };
    if (f.own_local_first) {
        put({kCheckAmount, kCheckAmountSrc});
    } else {
        put({kCheckAmountSrc, kCheckAmount});
    }
    put({kRemainAmount, kRemainAmountSrc});
    switch (f.quantities) {
        case Figures::Quantities::kRowAUsedUp:
            put({kCheckQuantity, kRemainQuantity, kCheckQuantitySrc, kRemainQuantitySrc});
            break;
        case Figures::Quantities::kRowBUsedUp:
            put({kCheckQuantitySrc, kCheckQuantity, kRemainQuantity, kRemainQuantitySrc});
            break;
        case Figures::Quantities::kNone:
            put({kCheckQuantity, kCheckQuantitySrc, kRemainQuantity, kRemainQuantitySrc});
            break;
    }
    put({kCheckAmountFor, kCheckAmountForSrc, kRemainAmountFor, kRemainAmountForSrc});
    return order;
}

// In a mode that matches local amounts these pairs change places.
constexpr std::array<std::pair<Figure, Figure>, 4> kLocalSwaps = {{
    {kCheckAmountFor, kCheckAmount},
    {kCheckAmountForSrc, kCheckAmountSrc},
    {kRemainAmountFor, kRemainAmount},
    {kRemainAmountForSrc, kRemainAmountSrc},
}};

size_t PositionOf(const Dictionary& d, std::string_view key) {
    return static_cast<size_t>(d.Position(key) - 1);
}

}  // namespace

RecordMaker::RecordMaker(std::vector<CopiedKey> copied, bool local_matched)
    : copied_(std::move(copied)), local_matched_(local_matched) {}

RecordMaker::Layout& RecordMaker::LayoutOf(const Figures& figures) {
    auto& slot =
        layouts_[static_cast<size_t>(figures.quantities) * 2 + (figures.own_local_first ? 1 : 0)];
    if (slot) return *slot;
    // The keys as a record gets them when each is written in turn: the figures in the order
    // the match wrote them, then the copied keys, a key already there keeping its place.
    Layout layout;
    layout.keys = NewDictionary();
    for (Figure f : WriteOrder(figures)) layout.keys->SetItem(kFigureKeys[f], Variant());
    for (const CopiedKey& k : copied_) layout.keys->SetItem(k.key, Variant());
    for (size_t f = 0; f < kFigureCount; ++f)
        layout.figure[f] = PositionOf(*layout.keys, kFigureKeys[f]);
    for (const CopiedKey& k : copied_) layout.copied.push_back(PositionOf(*layout.keys, k.key));
    layout.in_order = true;
    for (size_t f = 0; f < kFigureCount; ++f) {
        layout.in_order = layout.in_order && layout.figure[f] < kFigureCount;
        if (layout.in_order) layout.figure_at[layout.figure[f]] = static_cast<Figure>(f);
    }
    for (size_t i = 0; i < copied_.size(); ++i)
        layout.in_order = layout.in_order && layout.copied[i] == kFigureCount + i;
    slot = std::move(layout);
    return *slot;
}

DictionaryPtr RecordMaker::Record(const Figures& figures,
                                  const std::function<const Variant&(const CopiedKey&)>& read) {
    Layout& layout = LayoutOf(figures);
    // One buffer for every record of the pass: a record's items are copied out of it, so the
    // memory a pass takes for new records is theirs alone.
    std::vector<Variant>& items = items_;
    items.clear();
    if (layout.in_order) {
        for (Figure f : layout.figure_at) items.emplace_back(figures.value[f]);
        for (const CopiedKey& k : copied_) items.push_back(read(k));
    } else {
        items.resize(static_cast<size_t>(layout.keys->Count()));
        for (size_t f = 0; f < kFigureCount; ++f) items[layout.figure[f]] = figures.value[f];
        // A copied key that is also a figure's key takes the copied value, as it was written
        // later.
        for (size_t i = 0; i < copied_.size(); ++i) items[layout.copied[i]] = read(copied_[i]);
    }
    if (local_matched_) {
        for (const auto& [x, y] : kLocalSwaps)
            std::swap(items[layout.figure[x]], items[layout.figure[y]]);
    }
    return Dictionary::WithKeysOf(*layout.keys, items);
}

DictionaryPtr RecordMaker::Mirror(const DictionaryPtr& record, const DictionaryPtr& dMirror) {
    if (!record || !dMirror) Raise(kErrObjectNotSet);
    Layout* layout = nullptr;
    for (auto& l : layouts_) {
        if (l && record->SharesKeysWith(*l->keys)) layout = &*l;
    }
    if (!layout) return MakeMirrorRecord(record, dMirror);
    if (!layout->mirror) {
        // The exchanges a copy of the record would go through, done on positions once.
        std::vector<size_t> from(static_cast<size_t>(record->Count()));
        std::iota(from.begin(), from.end(), size_t{0});
        for (int32_t i = 1; i <= dMirror->Count(); ++i) {
            int32_t a = layout->keys->Position(dMirror->Key(i));
            int32_t b = layout->keys->Position(dMirror->ItemAt(i).ToString());
            // Exchanging with an absent key would add it; a copy of the record does that.
            if (a == 0 || b == 0) {
                layout->mirror_by_copy = true;
                break;
            }
            std::swap(from[static_cast<size_t>(a - 1)], from[static_cast<size_t>(b - 1)]);
        }
        layout->mirror = std::move(from);
    }
    if (layout->mirror_by_copy) return MakeMirrorRecord(record, dMirror);
    return record->Rearranged(*layout->mirror);
}

}  // namespace arp::billsvc
