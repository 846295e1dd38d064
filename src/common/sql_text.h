// Pieces of T-SQL text that the scripts of every subsystem are assembled from: CR LF lines,
// string literals, and the numbers that are written into the text (refused unless they are
// integers).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dictionary.h"

namespace arp {

inline constexpr std::string_view kCrLf = "\r\n";

// A script built one line at a time; lines are separated by CR LF.
class ScriptText {
  public:
    ScriptText() = default;
    explicit ScriptText(std::string start) : text_(std::move(start)) {}
    // Starts a new line with `piece` (the very first line needs no separator).
    ScriptText& Line(std::string_view piece);
    // Continues the current line.
    ScriptText& Add(std::string_view piece);
    bool Empty() const { return text_.empty(); }
    const std::string& Str() const { return text_; }

  private:
    std::string text_;
};

// `text` as an SQL string literal: in single quotes, each quote inside doubled.
std::string SqlLiteral(std::string_view text);

// The option `key` of `options` as a decimal integer for the SQL text. An absent or Empty item
// counts as 0 (the platform's conversion of Empty); a text must hold an integer and nothing
// else (surrounding blanks allowed); a number must be integral and within 32 bits. Anything
// else raises error 13 naming the key, so that no value can change what a statement does.
int32_t IntOption(const Dictionary& options, std::string_view key);
std::string IntOptionText(const Dictionary& options, std::string_view key);

// The entries of a comma-separated list of account ids, each checked as above (blanks around
// an entry allowed). The empty text is the empty list.
std::vector<int32_t> AccountList(const Dictionary& options, std::string_view key);
// The list again, as it goes into "in (...)": the decimal entries joined by ",".
std::string AccountListText(const Dictionary& options, std::string_view key);

// The platform's Split of `text` at `separator`: the empty text gives no entries.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// Trims leading and trailing blanks (U+0020 only).
std::string TrimBlanks(std::string_view text);

// Whether `text` is an optional sign and decimal digits, nothing else (blanks around allowed),
// within 32 bits; the number goes into `out`.
bool ParseIntText(std::string_view text, int32_t& out);

// The Boolean option `key` read with Item get (CBool of the item).
bool BoolOption(const Dictionary& options, std::string_view key);
// The Boolean option `key`, False when the dictionary does not hold it.
bool BoolOptionIfPresent(const Dictionary& options, std::string_view key);
// The text option `key` (CStr of the item; Empty gives "").
std::string TextOption(const Dictionary& options, std::string_view key);

}  // namespace arp
