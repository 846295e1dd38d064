/*
 * Parses a properties string by eating it from the front. The key and value readers both cut
 * pieces off one working copy through SplitToken, so they must run in turn, key first.
 * RequiredProp parses the whole text before it searches, so a repeated key raises even when it is
 * not the one asked for.
 */
#include "platform/components/props_string.h"

#include "platform/automation/error.h"
#include "platform/automation/variant.h"

namespace arp::components {

std::string SplitToken(std::string& s, char separator) {
    if (s.empty()) return {};
    size_t at = s.find(separator);
    if (at == std::string::npos) {
        // A moved-from string has an unspecified value, so it is cleared to leave the caller an
        // empty rest.
        std::string all = std::move(s);
        s.clear();
        return all;
    }
    std::string before = s.substr(0, at);
    s.erase(0, at + 1);
    return before;
}

std::string GetNextKey(std::string& s) { return TrimSpaces(SplitToken(s, '=')); }

std::string GetNextValue(std::string& s) {
    s = TrimSpaces(s);
    std::string value;
    if (!s.empty() && s.front() == '{') {
        s.erase(0, 1);
        value = SplitToken(s, '}');
        // From "{a;b}x;c=1" the value is "a;b"; this call drops "x" and leaves "c=1" for the next
        // key.
        SplitToken(s, ';');
    } else {
        value = SplitToken(s, ';');
    }
    return TrimSpaces(value);
}

std::string TrimSpaces(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

void ParsePropsString(const std::string& text, PropsPairs& out, const std::string& source) {
    std::string s = text;
    for (;;) {
        std::string key = GetNextKey(s);
        std::string value = GetNextValue(s);
        if (key.empty()) break;
        // The search covers all of out, so a pair the caller had already put there counts as a
        // duplicate too.
        if (FindProp(out, key)) Raise(kErrDuplicateKey, source);
        out.emplace_back(std::move(key), std::move(value));
    }
}

std::optional<std::string> FindProp(const PropsPairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (EqualsNoCase(k, key)) return v;
    return std::nullopt;
}

std::string RequiredProp(const std::string& text, std::string_view key, const std::string& source) {
    PropsPairs pairs;
    ParsePropsString(text, pairs, source);
    std::optional<std::string> value = FindProp(pairs, key);
    if (!value) Raise(kErrInvalidCall, source);
    return *value;
}

}  // namespace arp::components
