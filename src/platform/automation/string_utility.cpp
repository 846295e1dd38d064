/*
 * Cuts delimited text into parts and keeps one StringGlobal for each thread.
 */
#include "platform/automation/string_utility.h"

namespace arp {

std::string StringGlobal::GetPart(std::string_view text, int32_t index,
                                  std::string_view delimiter) const {
    if (index < 1) return {};
    if (delimiter.empty()) return index == 1 ? std::string(text) : std::string();
    size_t start = 0;
    for (int32_t part = 1;; ++part) {
        // For part 2 of "a;b;c" the first round finds 1 and moves start to 2; the second finds 3
        // and yields "b". After a trailing delimiter start equals the size, which gives an empty
        // part.
        size_t end = text.find(delimiter, start);
        if (part == index)
            return std::string(
                text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return {};
        start = end + delimiter.size();
    }
}

StringGlobal& GetStringGlobal() {
    thread_local auto global = std::make_shared<StringGlobal>();
    return *global;
}

}  // namespace arp
