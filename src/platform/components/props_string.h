// The properties string that every public call is handed, as the stand-ins of the product's
// components read it: they are handed the same text as the component's own parser (CParse),
// and both read it with the grammar below.
//
// Key = everything before the first "=", value up to the next ";" or, when it opens with "{", up
// to the next "}" (whatever follows the "}" before the next ";" is dropped). Blanks around keys
// and values are removed; an empty key ends the text. Keys compare without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace arp::components {

using PropsPairs = std::vector<std::pair<std::string, std::string>>;

// The tokenizer, each consuming the front of `s`: the text before the first `separator` (all
// of it when there is none); the next key; the next value.
std::string SplitToken(std::string& s, char separator);
std::string GetNextKey(std::string& s);
std::string GetNextValue(std::string& s);

// Appends the pairs of `text` to `out` in order. A key given twice is the caller's mistake:
// error 457 with `source`, the pairs before it already appended.
void ParsePropsString(const std::string& text, PropsPairs& out, const std::string& source);

// The value stored under the key (any letter case); nullopt when absent.
std::optional<std::string> FindProp(const PropsPairs& pairs, std::string_view key);

// The value of `key` in the properties string: 457 as above, 5 when absent, both with `source`.
std::string RequiredProp(const std::string& text, std::string_view key, const std::string& source);

// Removes leading and trailing U+0020 only; tabs and other blanks stay.
std::string TrimSpaces(std::string_view s);

}  // namespace arp::components
