#include "platform/automation/dictionary.h"

namespace arp {

size_t Dictionary::NoCaseHash::operator()(std::string_view key) const {
    // FNV-1a over the folded bytes.
    size_t h = 14695981039346656037ull;
    for (char c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

const std::string& Dictionary::Key(int32_t i) const {
    if (i < 1 || i > Count()) Raise(kErrInvalidCall);
    return items_[static_cast<size_t>(i - 1)].first;
}

const Variant& Dictionary::ItemAt(int32_t i) const {
    if (i < 1 || i > Count()) Raise(kErrInvalidCall);
    return items_[static_cast<size_t>(i - 1)].second;
}

Variant Dictionary::Item(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? Variant() : items_[it->second].second;
}

void Dictionary::SetItem(std::string_view key, Variant value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        items_[it->second].second = std::move(value);
        return;
    }
    index_.emplace(std::string(key), items_.size());
    items_.emplace_back(std::string(key), std::move(value));
}

bool Dictionary::Lookup(std::string_view key) const { return index_.find(key) != index_.end(); }

Variant Dictionary::ItemOrDefault(std::string_view key, const Variant& default_value) const {
    auto it = index_.find(key);
    return it == index_.end() ? default_value : items_[it->second].second;
}

std::shared_ptr<Dictionary> Dictionary::Clone() const {
    auto d = std::make_shared<Dictionary>();
    d->items_ = items_;
    d->index_ = index_;
    return d;
}

bool Dictionary::Remove(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
    return true;
}

}  // namespace arp
