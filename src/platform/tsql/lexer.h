// Tokens of the T-SQL subset: words, bracketed names, #temp names, @variables, literals,
// operators. Comments are kept aside with the position of the token they precede, so the
// emitter can hand them on unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace arp::tsql {

enum class TokKind {
    kEnd,
    kWord,      // identifier or keyword, as written
    kQuoted,    // [name] or "name"; text holds the name without its delimiters
    kTemp,      // #name or ##name
    kVariable,  // @name
    kString,    // '...' (text holds the literal with its quotes, without an N prefix)
    kNumber,
    kOp,     // operator or punctuation
    kParam,  // ? command parameter marker
};

struct Token {
    TokKind kind = TokKind::kEnd;
    std::string text;  // kWord: in lower case, since words compare without regard to case
    int line = 1;
    bool national = false;  // N'...'
    bool reserved = false;  // kWord: a keyword that never stands for a name

    bool Is(TokKind k, std::string_view t) const;
    // Keyword test for bare words; `w` is written in lower case.
    bool IsWord(std::string_view w) const {
        return kind == TokKind::kWord && text.size() == w.size() &&
               std::char_traits<char>::compare(text.data(), w.data(), w.size()) == 0;
    }
    bool IsOp(std::string_view o) const {
        return kind == TokKind::kOp && text.size() == o.size() && text[0] == o[0] &&
               (o.size() == 1 || text[1] == o[1]);
    }
};

struct Comment {
    size_t before_token;  // index of the token that follows the comment
    std::string text;     // the comment as written, "--..." or "/*...*/"
    int line;
};

struct LexResult {
    std::vector<Token> tokens;  // ends with a kEnd token
    std::vector<Comment> comments;
};

LexResult Lex(std::string_view sql);

bool EqualsNoCase(std::string_view a, std::string_view b);
// Words that end an expression or a table source, so they are never taken as an alias.
bool IsReservedWord(std::string_view lower_word);
std::string Lower(std::string_view s);

}  // namespace arp::tsql
