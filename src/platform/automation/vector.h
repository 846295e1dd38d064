// The foundation library's list of variants, positions counted from 1.
#pragma once

#include <vector>

#include "platform/automation/disp_type.h"
#include "platform/automation/variant.h"

namespace arp {

class Vector : public Object {
  public:
    std::string_view TypeName() const override { return "Vector"; }

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    int32_t LowerBound() const { return 1; }
    int32_t UpperBound() const { return Count(); }
    void Add(Variant item) { items_.push_back(std::move(item)); }
    void Clear() { items_.clear(); }
    // The item at position i (1 to UpperBound); outside that range error 9 (subscript out of
    // range).
    const Variant& Item(int32_t i) const;
    void SetItem(int32_t i, Variant item);

  private:
    std::vector<Variant> items_;
};

using VectorPtr = std::shared_ptr<Vector>;

inline VectorPtr NewVector() { return std::make_shared<Vector>(); }

template <>
struct DispTypeOf<Vector> {
    static constexpr DispType kType = DispType::Vector;
};

}  // namespace arp
