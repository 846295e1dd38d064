// The foundation library's keyed collection: keys compare without regard to case and keep the
// order in which they were first added; positions count from 1.
#pragma once

#include <string>
#include <vector>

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
    const Variant& ItemAt(int32_t i) const;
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
                                                  std::vector<Variant> items);
    // Whether the two share one key list (then they have the same keys at the same positions).
    bool SharesKeysWith(const Dictionary& other) const {
        return keys_ != nullptr && keys_ == other.keys_;
    }

  private:
    // The keys in order and a hash index over them, shared by a dictionary and its clones until
    // one of them adds or removes a key.
    class Keys;
    Keys& OwnKeys();

    std::shared_ptr<Keys> keys_;  // nullptr while there is no key
    std::vector<Variant> items_;  // one per key, in the keys' order
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

inline DictionaryPtr NewDictionary() { return std::make_shared<Dictionary>(); }

}  // namespace arp
