// The foundation library's keyed collection: keys compare without regard to case and keep the
// order in which they were first added; positions count from 1.
#pragma once

#include <string>
#include <unordered_map>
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
    const Variant& ItemAt(int32_t i) const;
    bool Remove(std::string_view key);

  private:
    // Hash and equality that fold ASCII letters, so that a lookup needs no folded copy of its key.
    struct NoCaseHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const;
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
    };
    std::vector<std::pair<std::string, Variant>> items_;
    std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual> index_;
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

inline DictionaryPtr NewDictionary() { return std::make_shared<Dictionary>(); }

template <>
struct DispTypeOf<Dictionary> {
    static constexpr DispType kType = DispType::Dictionary;
};

}  // namespace arp
