// The keys live apart from the items, in one list that a dictionary and its clones share until
// one of them adds or removes a key: a clone then costs a copy of its items, and the thousands
// of records of a settlement, which all have the same keys, hold one list between them. The
// index is open-addressed over folded-case hashes, so a lookup takes neither an allocation nor a
// folded copy of its key.
#include "platform/automation/dictionary.h"

#include <cstdint>
#include <cstring>

namespace arp {

// names_ and hashes_ run in parallel in the order of the keys; slots_ is the index over them. The
// slot count is 0 or a power of two (16, then doubled), which lets a mask take the place of a
// division.
class Dictionary::Keys {
  public:
    static constexpr size_t kAbsent = static_cast<size_t>(-1);

    size_t Size() const { return names_.size(); }
    const std::string& Name(size_t i) const { return names_[i]; }

    // Probes from the hash's slot onward until the key or a free slot turns up. Add keeps at least
    // half the slots free, so the loop ends; the full hashes are compared first to spare text
    // comparisons.
    size_t Find(std::string_view key) const {
        if (slots_.empty()) return kAbsent;
        const uint64_t h = Hash(key);
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            uint32_t slot = slots_[i];
            if (slot == 0) return kAbsent;
            if (hashes_[slot - 1] == h && EqualsNoCase(names_[slot - 1], key)) return slot - 1;
        }
    }

    // The key must be absent.
    void Add(std::string_view key) {
        const uint64_t h = Hash(key);
        names_.emplace_back(key);
        hashes_.push_back(h);
        // At most half the slots in use keeps the probes short.
        if (names_.size() * 2 > slots_.size()) {
            // Rebuild also places the new key, which is already in names_. The ninth key brings
            // this about: 18 > 16, so the index grows to 32 slots.
            Rebuild(slots_.empty() ? 16 : slots_.size() * 2);
        } else {
            Place(h, static_cast<uint32_t>(names_.size()));
        }
    }

    void Erase(size_t i) {
        names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
        hashes_.erase(hashes_.begin() + static_cast<std::ptrdiff_t>(i));
        // Later keys have moved down by one, so the indexes kept in slots_ are stale; freeing a
        // single slot would also cut the probe runs that pass over it.
        Rebuild(slots_.size());
    }

  private:
    // FNV-1a over the bytes with ASCII letters folded, as the keys compare.
    static uint64_t Hash(std::string_view key) {
        uint64_t h = 14695981039346656037ull;
        for (char c : key) {
            // This folding must agree with EqualsNoCase, or keys that compare equal would be
            // sought in different slots.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        // Brings high bits down into the low ones, which are all the mask keeps.
        return h ^ (h >> 29);
    }
    // Compares no keys and needs a free slot, so the caller must have made room.
    void Place(uint64_t h, uint32_t slot) {
        const size_t mask = slots_.size() - 1;
        size_t i = h & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
    void Rebuild(size_t slot_count) {
        slots_.assign(slot_count, 0);
        for (size_t k = 0; k < names_.size(); ++k) Place(hashes_[k], static_cast<uint32_t>(k + 1));
    }

    std::vector<std::string> names_;
    std::vector<uint64_t> hashes_;
    std::vector<uint32_t> slots_;  // 1 + the key's index; 0 for a free slot
};

Variant* Dictionary::Cell::box() const {
    Variant* p = nullptr;
    std::memcpy(&p, raw_ + 8, sizeof p);
    return p;
}

// Overwrites raw_ without releasing it, so the cell must own no box. On false nothing has been
// written and the caller boxes the value. The types put here must match those that Get reads back.
bool Dictionary::Cell::SetInPlace(const Variant& v) {
    auto put = [&](Tag tag, const auto& value) {
        raw_[0] = tag;
        std::memcpy(raw_ + 8, &value, sizeof value);
        return true;
    };
    switch (v.Type()) {
        case VarType::Empty:
            raw_[0] = kEmpty;
            return true;
        case VarType::Null:
            raw_[0] = kNull;
            return true;
        case VarType::Integer:
            return put(kInteger, v.GetInteger());
        case VarType::Long:
            return put(kLong, v.GetLong());
        case VarType::Double:
            return put(kDouble, v.GetDouble());
        case VarType::Date:
            return put(kDate, v.GetDate().Serial());
        case VarType::Boolean:
            return put(kBoolean, v.GetBool());
        case VarType::String: {
            const std::string& text = v.GetString();
            // Bytes 2 to 15 hold 14 characters; a text of 15 goes into a box.
            if (text.size() > kTextMax) return false;
            raw_[0] = kText;
            raw_[1] = static_cast<unsigned char>(text.size());
            std::memcpy(raw_ + 2, text.data(), text.size());
            return true;
        }
        default:
            return false;
    }
}

void Dictionary::Cell::Box(Variant* v) {
    raw_[0] = kBoxed;
    std::memcpy(raw_ + 8, &v, sizeof v);
}

Dictionary::Cell::Cell(const Variant& v) {
    if (!SetInPlace(v)) Box(new Variant(v));
}

Dictionary::Cell::Cell(Variant&& v) {
    if (!SetInPlace(v)) Box(new Variant(std::move(v)));
}

Dictionary::Cell::Cell(const Cell& other) {
    if (other.tag() == kBoxed) {
        // Each cell owns its box, so a copy gets a Variant of its own; sharing the pointer would
        // delete it twice.
        Box(new Variant(*other.box()));
    } else {
        std::memcpy(raw_, other.raw_, sizeof raw_);
    }
}

Dictionary::Cell::Cell(Cell&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    // The box now belongs to this cell; without the new tag the source's destructor would delete
    // it too.
    other.raw_[0] = kEmpty;
}

Dictionary::Cell& Dictionary::Cell::operator=(const Cell& other) {
    // The copy is complete before the old value goes, so a failed allocation leaves this cell as
    // it was.
    if (this != &other) *this = Cell(other);
    return *this;
}

Dictionary::Cell& Dictionary::Cell::operator=(Cell&& other) noexcept {
    if (this != &other) {
        Release();
        std::memcpy(raw_, other.raw_, sizeof raw_);
        other.raw_[0] = kEmpty;
    }
    return *this;
}

Dictionary::Cell::~Cell() { Release(); }

void Dictionary::Cell::Release() {
    if (tag() == kBoxed) delete box();
    raw_[0] = kEmpty;
}

Variant Dictionary::Cell::Get() const {
    // The argument only picks the type to read; its value is overwritten.
    auto read = [&](auto value) {
        std::memcpy(&value, raw_ + 8, sizeof value);
        return value;
    };
    switch (tag()) {
        case kEmpty:
            return Variant();
        case kNull:
            return Variant::Null();
        case kInteger:
            return Variant(read(int16_t{}));
        case kLong:
            return Variant(read(int32_t{}));
        case kDouble:
            return Variant(read(double{}));
        case kDate:
            return Variant(Date(read(double{})));
        case kBoolean:
            return Variant(read(bool{}));
        case kText:
            return Variant(std::string(reinterpret_cast<const char*>(raw_ + 2), raw_[1]));
        case kBoxed:
            return *box();
    }
    return Variant();
}

// Every change of keys must go through here: a list held by others too is copied first, so that
// their positions stay as they are.
Dictionary::Keys& Dictionary::OwnKeys() {
    if (!keys_) {
        keys_ = std::make_shared<Keys>();
    } else if (keys_.use_count() > 1) {
        keys_ = std::make_shared<Keys>(*keys_);
    }
    return *keys_;
}

// The reference points into the key list and may dangle once a key is added or removed.
const std::string& Dictionary::Key(int32_t i) const {
    if (i < 1 || i > Count()) Raise(kErrInvalidCall);
    return keys_->Name(static_cast<size_t>(i - 1));
}

Variant Dictionary::ItemAt(int32_t i) const {
    if (i < 1 || i > Count()) Raise(kErrInvalidCall);
    return items_[static_cast<size_t>(i - 1)].Get();
}

int32_t Dictionary::Position(std::string_view key) const {
    size_t i = keys_ ? keys_->Find(key) : Keys::kAbsent;
    return i == Keys::kAbsent ? 0 : static_cast<int32_t>(i + 1);
}

Variant Dictionary::Item(std::string_view key) const {
    int32_t i = Position(key);
    return i == 0 ? Variant() : items_[static_cast<size_t>(i - 1)].Get();
}

void Dictionary::SetItem(std::string_view key, Variant value) {
    if (int32_t i = Position(key)) {
        items_[static_cast<size_t>(i - 1)] = Cell(std::move(value));
        return;
    }
    // The item goes in before the key; if taking over the list or adding to it throws, the item is
    // removed again.
    items_.emplace_back(std::move(value));
    try {
        OwnKeys().Add(key);
    } catch (...) {
        items_.pop_back();
        throw;
    }
}

void Dictionary::SetItemAt(int32_t i, Variant value) {
    if (i < 1 || i > Count()) Raise(kErrInvalidCall);
    items_[static_cast<size_t>(i - 1)] = Cell(std::move(value));
}

bool Dictionary::Lookup(std::string_view key) const { return Position(key) != 0; }

Variant Dictionary::ItemOrDefault(std::string_view key, const Variant& default_value) const {
    int32_t i = Position(key);
    // An item that is present but Empty comes back as Empty, not as the default.
    return i == 0 ? default_value : items_[static_cast<size_t>(i - 1)].Get();
}

std::shared_ptr<Dictionary> Dictionary::Clone() const {
    auto d = std::make_shared<Dictionary>();
    d->keys_ = keys_;
    d->items_ = items_;
    return d;
}

std::shared_ptr<Dictionary> Dictionary::WithKeysOf(const Dictionary& layout,
                                                   const std::vector<Variant>& items) {
    // One item per key keeps items_ and the shared list in step, which the lookups by position
    // rely on.
    if (items.size() != layout.items_.size()) Raise(kErrInvalidCall);
    auto d = std::make_shared<Dictionary>();
    d->keys_ = layout.keys_;
    d->items_.reserve(items.size());
    for (const Variant& v : items) d->items_.emplace_back(v);
    return d;
}

std::shared_ptr<Dictionary> Dictionary::Rearranged(const std::vector<size_t>& from) const {
    if (from.size() != items_.size()) Raise(kErrInvalidCall);
    auto d = std::make_shared<Dictionary>();
    d->keys_ = keys_;
    d->items_.reserve(from.size());
    // from counts from 0, unlike positions: with items a, b, c, the list {2, 0, 1} gives c, a, b.
    // An index may occur twice.
    for (size_t i : from) {
        if (i >= items_.size()) Raise(kErrInvalidCall);
        d->items_.push_back(items_[i]);
    }
    return d;
}

bool Dictionary::Remove(std::string_view key) {
    int32_t i = Position(key);
    if (i == 0) return false;
    // The key goes first: copying a shared list may throw, and items_ is then still untouched.
    // Later positions drop by one.
    OwnKeys().Erase(static_cast<size_t>(i - 1));
    items_.erase(items_.begin() + (i - 1));
    return true;
}

}  // namespace arp
