/*
 * Bounds-checked access to a list counted from 1: position 1 is items_[0], while 0 or Count() + 1
 * raises kErrSubscript.
 */
#include "platform/automation/vector.h"

namespace arp {

const Variant& Vector::Item(int32_t i) const {
    if (i < 1 || i > Count()) Raise(kErrSubscript);
    return items_[static_cast<size_t>(i - 1)];
}

void Vector::SetItem(int32_t i, Variant item) {
    if (i < 1 || i > Count()) Raise(kErrSubscript);
    items_[static_cast<size_t>(i - 1)] = std::move(item);
}

}  // namespace arp
