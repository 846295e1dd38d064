// The string builder and the string-utility global object. Both are plain classes of ours (the
// components they stand for are known only by class ids): a builder is made new for each text with
// NewStringBuilder(), the global object is per thread through GetStringGlobal().
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/automation/object.h"

namespace arp {

class StringBuilder : public Object {
  public:
    std::string_view TypeName() const override { return "StringBuilder"; }
    // Adds the piece at the end; nothing is put between pieces.
    void Append(std::string_view text) { text_.append(text); }
    // All pieces in the order appended.
    const std::string& ToString() const { return text_; }

  private:
    std::string text_;
};

using StringBuilderPtr = std::shared_ptr<StringBuilder>;
inline StringBuilderPtr NewStringBuilder() { return std::make_shared<StringBuilder>(); }

class StringGlobal : public Object {
  public:
    std::string_view TypeName() const override { return "StringGlobal"; }
    // The index-th part (from 1) of the text cut at the delimiter: the whole text as part 1 when
    // the delimiter does not occur (or is empty), the empty text for a part beyond the last or
    // an index below 1.
    std::string GetPart(std::string_view text, int32_t index, std::string_view delimiter) const;
};

StringGlobal& GetStringGlobal();

}  // namespace arp
