// The foundation library's keyed collection: keys compare without regard to case and keep the
// order in which they were first added; positions count from 1.
#pragma once

#include <string>
#include <vector>

#include "platform/automation/disp_type.h"
#include "platform/automation/variant.h"

namespace arp {

class Dictionary : public Object {
  public:
    std::string_view TypeName() const override { return "Dictionary"; }

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // The key at position i (1 to Count), as it was first written.
    const std::string& Key(int32_t i) const;
    // The item under the key; an absent key answers Empty and writes nothing.
    Variant Item(std::string_view key) const;
    // A present key gets the new value and keeps its position; an absent key is added at the end.
    void SetItem(std::string_view key, Variant value);
    bool Lookup(std::string_view key) const;
    Variant ItemOrDefault(std::string_view key, const Variant& default_value) const;
    std::shared_ptr<Dictionary> Clone() const;
    // The item at position i (1 to Count).
    Variant ItemAt(int32_t i) const;
    bool Remove(std::string_view key);

    // For code that makes many dictionaries of one layout (the settlement's records): such
    // dictionaries share one key list, so that making one costs its items alone.
    //
    // The position (1 to Count) of the key; 0 when it is absent.
    int32_t Position(std::string_view key) const;
    // Writes the item at position i (1 to Count); the key keeps its position.
    void SetItemAt(int32_t i, Variant value);
    // A new dictionary with the keys of `layout`, in its order, and the given items, one per key.
    static std::shared_ptr<Dictionary> WithKeysOf(const Dictionary& layout,
                                                  const std::vector<Variant>& items);
    // A new dictionary with this one's keys whose item at position i is this one's item at
    // position from[i] + 1.
    std::shared_ptr<Dictionary> Rearranged(const std::vector<size_t>& from) const;
    // Whether the two share one key list (then they have the same keys at the same positions).
    bool SharesKeysWith(const Dictionary& other) const {
        return keys_ != nullptr && keys_ == other.keys_;
    }

  private:
    // The keys in order and a hash index over them, shared by a dictionary and its clones until
    // one of them adds or removes a key.
    class Keys;
    Keys& OwnKeys();

    // One item in 16 bytes: Empty, Null, whole numbers, doubles, dates, Booleans and texts of up
    // to 14 bytes in place, any other value in a Variant of its own. A settlement keeps
    // hundreds of thousands of records of 59 items; at a Variant's size they took three times
    // the memory, and the time to fetch it.
    class Cell {
      public:
        Cell() = default;
        explicit Cell(const Variant& v);
        explicit Cell(Variant&& v);
        Cell(const Cell& other);
        Cell(Cell&& other) noexcept;
        Cell& operator=(const Cell& other);
        Cell& operator=(Cell&& other) noexcept;
        ~Cell();
        Variant Get() const;

      private:
        enum Tag : unsigned char {
            kEmpty,
            kNull,
            kInteger,
            kLong,
            kDouble,
            kDate,
            kBoolean,
            kText,
            kBoxed
        };
        static constexpr size_t kTextMax = 14;
        Tag tag() const { return static_cast<Tag>(raw_[0]); }
        Variant* box() const;
        // Keeps the value in place if it fits; answers whether it did.
        bool SetInPlace(const Variant& v);
        void Box(Variant* v);
        void Release();
        // Byte 0 the tag; a text's length in byte 1 and its bytes from byte 2; a number or the
        // box from byte 8.
        alignas(8) unsigned char raw_[16] = {};
    };

    std::shared_ptr<Keys> keys_;  // nullptr while there is no key
    std::vector<Cell> items_;     // one per key, in the keys' order
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

inline DictionaryPtr NewDictionary() { return std::make_shared<Dictionary>(); }

template <>
struct DispTypeOf<Dictionary> {
    static constexpr DispType kType = DispType::Dictionary;
};

}  // namespace arp
