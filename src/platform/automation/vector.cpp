#include "platform/automation/vector.h"

namespace arp {

constexpr int32_t kErrSubscript = 9;

const Variant& Vector::Item(int32_t i) const {
    if (i < 1 || i > Count()) Raise(kErrSubscript, {}, "Subscript out of range");
    return items_[static_cast<size_t>(i - 1)];
}

void Vector::SetItem(int32_t i, Variant item) {
    if (i < 1 || i > Count()) Raise(kErrSubscript, {}, "Subscript out of range");
    items_[static_cast<size_t>(i - 1)] = std::move(item);
}

}  // namespace arp
