/*
 * Turns the loosely typed options of a dictionary into checked pieces of SQL text. IntOption, and
 * AccountList by way of SplitText, accept a number only once it has proved to be a 32-bit integer;
 * their text forms are printed anew from the parsed numbers, so the spelling in the option does
 * not reach the statement. Strings are quoted by SqlLiteral, and ScriptText joins finished pieces
 * into lines. A refused number raises kErrTypeMismatch with the option's key.
 */
#include "common/sql_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace arp {
namespace {

[[noreturn]] void RefuseNumber(std::string_view key, std::string_view shown) {
    Raise(kErrTypeMismatch, "clsInitBalCheck",
          std::string(key) + " must be an integer, not '" + std::string(shown) + "'");
}

}  // namespace

bool ParseIntText(std::string_view text, int32_t& out) {
    std::string t = TrimBlanks(text);
    std::string_view s = t;
    // from_chars does not accept a leading "+", so it is dropped first: " +7 " gives 7.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    std::string_view digits = s.front() == '-' ? s.substr(1) : s;
    if (digits.empty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    // Parsed in 64 bits so that 2147483648 is read correctly and then refused by the range test; a
    // text too long even for 64 bits fails in from_chars. `out` is written only on success.
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

namespace {

int32_t IntValue(const Variant& v, std::string_view key) {
    switch (v.Type()) {
        case VarType::Empty:
            return 0;
        case VarType::Integer:
            return v.GetInteger();
        case VarType::Long:
            return v.GetLong();
        case VarType::Double: {
            double d = v.GetDouble();
            // The tests come before the cast because casting NaN or an out-of-range double to
            // int32_t is undefined. 3.0 gives 3; 3.5 falls through to the refusal.
            if (std::isfinite(d) && std::trunc(d) == d &&
                d >= std::numeric_limits<int32_t>::min() &&
                d <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(d);
            break;
        }
        case VarType::Decimal: {
            int32_t out = 0;
            if (ParseIntText(v.GetDecimal().ToShortString(), out)) return out;
            break;
        }
        case VarType::String: {
            int32_t out = 0;
            if (ParseIntText(v.GetString(), out)) return out;
            RefuseNumber(key, v.GetString());
        }
        default:
            break;
    }
    std::string shown;
    // The value's own conversion to text may raise; without the catch that error would replace the
    // one naming the key.
    try {
        shown = v.ToString();
    } catch (const Error&) {
        shown = "?";
    }
    RefuseNumber(key, shown);
}

}  // namespace

ScriptText& ScriptText::Line(std::string_view piece) {
    // Line("") on an empty script leaves it empty, so the next Line still adds no CR LF.
    if (!text_.empty()) text_ += kCrLf;
    text_ += piece;
    return *this;
}

ScriptText& ScriptText::Add(std::string_view piece) {
    text_ += piece;
    return *this;
}

std::string SqlLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        // O'Brien becomes 'O''Brien'.
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

std::string TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

int32_t IntOption(const Dictionary& options, std::string_view key) {
    return IntValue(options.Item(key), key);
}

std::string IntOptionText(const Dictionary& options, std::string_view key) {
    return std::to_string(IntOption(options, key));
}

// The separator must not be empty, since the search advances by its length. Empty entries are
// kept: "1,,2" gives "1", "" and "2", and AccountList then refuses the "".
std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::vector<int32_t> AccountList(const Dictionary& options, std::string_view key) {
    std::vector<int32_t> ids;
    for (const std::string& entry : SplitText(TextOption(options, key), ",")) {
        int32_t id = 0;
        if (!ParseIntText(entry, id))
            Raise(
                kErrTypeMismatch, "clsInitBalCheck",
                "every entry of " + std::string(key) + " must be an integer, not '" + entry + "'");
        ids.push_back(id);
    }
    return ids;
}

// " 7, +8" gives "7,8". An empty list gives "", which the caller must handle before writing "in
// ()".
std::string AccountListText(const Dictionary& options, std::string_view key) {
    std::string out;
    for (int32_t id : AccountList(options, key)) {
        if (!out.empty()) out += ',';
        out += std::to_string(id);
    }
    return out;
}

bool BoolOption(const Dictionary& options, std::string_view key) {
    return options.Item(key).ToBool();
}

bool BoolOptionIfPresent(const Dictionary& options, std::string_view key) {
    // Lookup is tested first so that Item is called only for a key that is held.
    return options.Lookup(key) && options.Item(key).ToBool();
}

std::string TextOption(const Dictionary& options, std::string_view key) {
    return options.Item(key).ToString();
}

}  // namespace arp
