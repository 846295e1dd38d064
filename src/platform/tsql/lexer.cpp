// Lexer of the T-SQL subset. Literals are kept as written so that they reach PostgreSQL
// unchanged; only the N prefix of national literals is dropped, since PostgreSQL would make
// such a literal a blank-padded character value.
#include "platform/tsql/lexer.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "platform/automation/error.h"
#include "platform/tsql/error_util.h"
#include "platform/tsql/translate.h"

namespace arp::tsql {

namespace {

// ASCII classes without the C library's locale lookups: the lexer runs over every byte.
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Setting bit 0x20 folds upper case onto lower, so one range test serves both: 'A' (0x41) becomes
// 'a' (0x61). The neighbours stay outside the range: '@' becomes 0x60 and '[' becomes 0x7B. Bytes
// from 0x80 up stay above 'z'.
bool IsAlpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
// The range from tab to carriage return also takes in the newline, so a caller that counts lines
// has to test for '\n' first, as Lex does.
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Every byte of a multi-byte UTF-8 character is 0x80 or above, so names with non-ASCII letters
// pass whole without being decoded.
bool IsWordStart(unsigned char c) { return IsAlpha(c) || c == '_' || c >= 0x80; }
// '@', '#' and '$' may continue a word but not start one: a#b is one word, while #b goes to the
// temp-name branch of Lex.
bool IsWordChar(unsigned char c) {
    return IsAlpha(c) || IsDigit(c) || c == '_' || c == '@' || c == '#' || c == '$' || c >= 0x80;
}

}  // namespace

// The casts matter: std::tolower is undefined for a negative char, which a UTF-8 byte can be where
// char is signed.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Folds ASCII letters only, so the bytes of UTF-8 characters and the length of the text stay as
// they are.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool Token::Is(TokKind k, std::string_view t) const { return kind == k && EqualsNoCase(text, t); }

// The comparison is exact, so the word must already be in lower case: "SELECT" would give false. A
// new word must go into the row of its own length, or it is never found.
bool IsReservedWord(std::string_view w) {
    // By length, so that the usual long column names are rejected at once.
    static const std::vector<std::string_view> kByLength[10] = {
        {},
        {},
        {"as", "by", "go", "if", "in", "is", "on", "or"},
        {"add", "all", "and", "any", "asc", "end", "for", "not", "set", "top"},
        {"case", "desc", "drop", "else", "exec", "from", "full", "into", "join", "left", "like",
         "null", "over", "then", "when", "with"},
        {"alter", "apply", "begin", "close", "cross", "fetch", "group", "inner", "merge", "order",
         "outer", "print", "right", "union", "where", "while"},
        {"commit", "create", "delete", "escape", "except", "exists", "having", "insert", "option",
         "output", "return", "select", "update", "values"},
        {"between", "collate", "declare", "execute", "percent"},
        {"distinct", "rollback", "truncate"},
        {"intersect"},
    };
    // Keeps the index inside the ten rows, 0 to 9. A reserved word longer than nine letters would
    // need both another row and a higher limit here.
    if (w.size() < 2 || w.size() > 9) return false;
    for (std::string_view r : kByLength[w.size()])
        if (r == w) return true;
    return false;
}

// Scans from the start of the text on each call, which is acceptable because its callers here are
// about to raise an error. A line past the end of the text gives an empty string.
std::string SourceText::Line(int line) const {
    size_t pos = 0;
    for (int l = 1; l < line && pos != std::string_view::npos; ++l) {
        pos = sql_.find('\n', pos);
        if (pos != std::string_view::npos) ++pos;
    }
    if (pos == std::string_view::npos || pos > sql_.size()) return {};
    size_t end = sql_.find('\n', pos);
    // When no newline follows, npos is passed as the count, which substr takes as the rest of the
    // text.
    std::string_view l = sql_.substr(pos, end == std::string_view::npos ? end : end - pos);
    while (!l.empty() && IsSpace(static_cast<unsigned char>(l.front()))) l.remove_prefix(1);
    while (!l.empty() && IsSpace(static_cast<unsigned char>(l.back()))) l.remove_suffix(1);
    return std::string(l);
}

namespace {

// The line as an error shows it: a line of a generated text can run to megabytes, of which the
// start says enough. Cut on a character boundary of the UTF-8 text.
std::string Shown(std::string line) {
    constexpr size_t kMaxShown = 200;
    if (line.size() <= kMaxShown) return line;
    // line[cut] is the first byte dropped. While it is a continuation byte (10xxxxxx) the cut
    // moves back to the lead byte: for a three-byte character at 199 to 201, the cut goes from 200
    // to 199 and the whole character is left out.
    size_t cut = kMaxShown;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.resize(cut);
    return line + "...";
}

}  // namespace

void SourceText::Fail(std::string_view construct, int line) const {
    throw Error(
        kErrAdoArguments, "tsql",
        std::string(construct) + " at line " + std::to_string(line) + ": " + Shown(Line(line)));
}

// Raises a different error code from Fail, so a caller can tell a statement that is too deep from
// one that is not accepted. Both reasons for being too deep share that code.
void SourceText::FailTooDeep(int line, bool stack_full) const {
    std::string why = stack_full ? "for the stack of this thread"
                                 : "(more than " + std::to_string(kMaxNesting) + " levels)";
    throw Error(kErrOutOfStackSpace, "tsql",
                "statement nested too deeply " + why + " at line " + std::to_string(line) + ": " +
                    Shown(Line(line)));
}

// One pass in which each branch consumes one lexeme, moves i past it and starts the loop again.
// The order of the tests carries meaning: comments come before the operators '-' and '/', N'...'
// before words, and .5 before the operator '.'. Tokens and comments copy their text, so the result
// does not depend on `sql` staying alive.
LexResult Lex(std::string_view sql) {
    SourceText src(sql);
    LexResult out;
    int line = 1;
    size_t i = 0;
    const size_t n = sql.size();
    // An estimate to spare reallocations, not a limit: 3000 bytes reserve room for 1016 tokens.
    out.tokens.reserve(n / 3 + 16);
    // The line is passed in because a string literal may span lines, and by the time it is pushed
    // `line` already stands at its end.
    auto push = [&](TokKind kind, std::string text, int at_line, bool national = false) {
        Token t;
        t.kind = kind;
        if (kind == TokKind::kWord) {
            for (char& ch : text)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            // Must follow the lower-casing above, since IsReservedWord compares exactly. Only bare
            // words get here, so [order] is never marked reserved.
            t.reserved = IsReservedWord(text);
        }
        t.text = std::move(text);
        t.line = at_line;
        t.national = national;
        out.tokens.push_back(std::move(t));
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t end = sql.find('\n', i);
            if (end == std::string_view::npos) end = n;
            // In a text with CRLF line ends the '\r' is left out of the comment. The newline
            // itself is not consumed, so that the main loop counts it.
            size_t stop = end;
            if (stop > i && sql[stop - 1] == '\r') --stop;
            // The count of tokens so far is the index the next token will get. In "a --x" followed
            // by b on the next line, the comment gets 1, the index of b; a comment at the very end
            // gets the index of the kEnd token.
            out.comments.push_back({out.tokens.size(), std::string(sql.substr(i, stop - i)), line});
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            // T-SQL block comments nest, as PostgreSQL's do.
            int start_line = line;
            size_t j = i + 2;
            int depth = 1;
            while (j < n && depth > 0) {
                if (sql[j] == '/' && j + 1 < n && sql[j + 1] == '*') {
                    ++depth;
                    j += 2;
                } else if (sql[j] == '*' && j + 1 < n && sql[j + 1] == '/') {
                    --depth;
                    j += 2;
                } else {
                    if (sql[j] == '\n') ++line;
                    ++j;
                }
            }
            if (depth > 0) src.Fail("unterminated comment", start_line);
            out.comments.push_back(
                {out.tokens.size(), std::string(sql.substr(i, j - i)), start_line});
            i = j;
            continue;
        }
        // The quote must follow the N directly. Otherwise the N is left to the word branch further
        // down.
        bool national = (c == 'N' || c == 'n') && i + 1 < n && sql[i + 1] == '\'';
        if (c == '\'' || national) {
            int start_line = line;
            size_t j = national ? i + 2 : i + 1;
            // Leaves out the N but keeps the opening quote: N'abc' is stored as 'abc' with the
            // national flag set.
            size_t begin = national ? i + 1 : i;
            bool closed = false;
            while (j < n) {
                if (sql[j] == '\'') {
                    // A doubled quote is stepped over as a pair and stays doubled in the token, so
                    // 'it''s' is kept as written. A backslash has no special meaning here.
                    if (j + 1 < n && sql[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                if (sql[j] == '\n') ++line;
                ++j;
            }
            if (!closed) src.Fail("unterminated string literal", start_line);
            push(TokKind::kString, std::string(sql.substr(begin, j - begin)), start_line, national);
            i = j;
            continue;
        }
        if (c == '[') {
            size_t j = i + 1;
            std::string name;
            bool closed = false;
            while (j < n) {
                if (sql[j] == ']') {
                    // Unlike in string literals, the doubling is undone: [a]]b] gives the name
                    // a]b. An opening bracket inside the name is an ordinary character.
                    if (j + 1 < n && sql[j + 1] == ']') {
                        name += ']';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                if (sql[j] == '\n') src.Fail("unterminated bracketed name", line);
                name += sql[j++];
            }
            if (!closed) src.Fail("unterminated bracketed name", line);
            push(TokKind::kQuoted, std::move(name), line);
            i = j;
            continue;
        }
        // Double quotes always delimit a name here, never a string, and give the same token kind
        // as brackets.
        if (c == '"') {
            size_t j = i + 1;
            std::string name;
            bool closed = false;
            while (j < n) {
                if (sql[j] == '"') {
                    if (j + 1 < n && sql[j + 1] == '"') {
                        name += '"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                if (sql[j] == '\n') src.Fail("unterminated quoted name", line);
                name += sql[j++];
            }
            if (!closed) src.Fail("unterminated quoted name", line);
            push(TokKind::kQuoted, std::move(name), line);
            i = j;
            continue;
        }
        if (c == '#' || c == '@') {
            size_t j = i + 1;
            while (j < n && (sql[j] == '#' || sql[j] == '@')) ++j;
            // Marks where the prefix ends, so that a prefix with no name behind it can be told
            // apart and refused.
            size_t name_start = j;
            while (j < n && IsWordChar(static_cast<unsigned char>(sql[j]))) ++j;
            if (j == name_start) src.Fail(c == '#' ? "bare #" : "bare @", line);
            // Refuses names such as @@rowcount, while ##name passes as a temp name.
            if (j - i > 1 && sql[i + 1] == '@') src.Fail("system function @@", line);
            push(c == '#' ? TokKind::kTemp : TokKind::kVariable, std::string(sql.substr(i, j - i)),
                 line);
            i = j;
            continue;
        }
        if (IsWordStart(c)) {
            size_t j = i + 1;
            while (j < n && IsWordChar(static_cast<unsigned char>(sql[j]))) ++j;
            push(TokKind::kWord, std::string(sql.substr(i, j - i)), line);
            i = j;
            continue;
        }
        // A sign is never part of the number: -5 becomes the operator '-' and the number 5.
        if (IsDigit(c) ||
            (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(sql[i + 1])))) {
            size_t j = i;
            if (c == '0' && j + 1 < n && (sql[j + 1] == 'x' || sql[j + 1] == 'X'))
                src.Fail("binary literal", line);
            while (j < n && IsDigit(static_cast<unsigned char>(sql[j]))) ++j;
            if (j < n && sql[j] == '.') {
                ++j;
                while (j < n && IsDigit(static_cast<unsigned char>(sql[j]))) ++j;
            }
            if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
                size_t k = j + 1;
                if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
                // The exponent is taken only when a digit follows. For 1e5 and 1e+5, j moves past
                // it; for a bare 1e it stays on the 'e', and the check below refuses the text.
                if (k < n && IsDigit(static_cast<unsigned char>(sql[k]))) {
                    j = k;
                    while (j < n && IsDigit(static_cast<unsigned char>(sql[j]))) ++j;
                }
            }
            // Without this, 12abc would split into the number 12 and the word abc, which could
            // then read as an alias.
            if (j < n && IsWordStart(static_cast<unsigned char>(sql[j])))
                src.Fail("malformed number", line);
            push(TokKind::kNumber, std::string(sql.substr(i, j - i)), line);
            i = j;
            continue;
        }
        if (c == '?') {
            push(TokKind::kParam, "?", line);
            ++i;
            continue;
        }
        // Operators: the two-character ones T-SQL has, else one character.
        char next = i + 1 < n ? sql[i + 1] : '\0';
        // Zero means that no operator starts here, and leads to the error at the end of the loop.
        size_t len = 0;
        switch (c) {
            case '<':
                len = (next == '=' || next == '>') ? 2 : 1;
                break;
            case '>':
                len = next == '=' ? 2 : 1;
                break;
            case '!':
                // A lone '!' is no operator, so it keeps length 0 and is refused.
                len = (next == '=' || next == '<' || next == '>') ? 2 : 0;
                break;
            case '+':
            case '-':
            case '*':
            case '/':
            case '%':
            case '&':
            case '|':
            case '^':
                // The second character forms a compound assignment such as "+=". Comment openers
                // never get this far, as they are consumed above.
                len = next == '=' ? 2 : 1;
                break;
            case '=':
            case '~':
            case '(':
            case ')':
            case ',':
            case '.':
            case ';':
            case ':':
                len = 1;
                break;
            default:
                break;
        }
        if (len) {
            push(TokKind::kOp, std::string(sql.substr(i, len)), line);
            i += len;
            continue;
        }
        src.Fail(std::string("unexpected character '") + static_cast<char>(c) + "'", line);
    }
    // Even an empty text yields this one token, so a reader of the list can stop at kEnd without
    // checking the size. It carries the last line reached.
    push(TokKind::kEnd, "", line);
    return out;
}

}  // namespace arp::tsql
