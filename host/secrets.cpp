#include "secrets.h"

#include "platform/automation/variant.h"

namespace arp::host {
namespace {

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A password attribute found in a text: [key, value_begin) is kept, [value_begin, value_end)
// is the password.
struct Found {
    size_t value_begin = 0, value_end = 0;
};

// Whether the text at `at` carries a value on rather than closing what encloses it.
bool GoesOn(std::string_view text, size_t at) {
    return at < text.size() && text[at] != ';' && text[at] != '}' && text[at] != '"' &&
           !IsBlank(text[at]);
}

// The end of the value that starts at `v`; `nested` when braces are open around it. Where the
// end is in doubt the longer reading is taken: masking too much hides nothing that matters.
size_t ValueEnd(std::string_view text, size_t v, bool nested) {
    const size_t n = text.size();
    if (v < n && text[v] == '{') {
        for (size_t j = v + 1; j < n; ++j) {
            if (text[j] != '}') continue;
            if (j + 1 < n && text[j + 1] == '}' && (!nested || GoesOn(text, j + 2))) {
                ++j;  // "}}" stands for "}" inside the value
                continue;
            }
            return j + 1;
        }
        return n;
    }
    // A driver reads a bare value up to ";", a "}" included; inside braces a "}" with nothing
    // after it closes the enclosing value.
    while (v < n && text[v] != ';' && !(nested && text[v] == '}' && !GoesOn(text, v + 1))) ++v;
    return v;
}

// The key PWD or Password at `k` (not continuing a word), blanks and "="; npos when there is
// none, else the position after the "=".
size_t KeyEnd(std::string_view text, size_t k) {
    if (k > 0 && IsWordChar(text[k - 1])) return std::string_view::npos;
    size_t end = std::string_view::npos;
    for (std::string_view key : {std::string_view("password"), std::string_view("pwd")}) {
        if (text.size() - k >= key.size() && EqualsNoCase(text.substr(k, key.size()), key)) {
            end = k + key.size();
            break;
        }
    }
    if (end == std::string_view::npos) return end;
    while (end < text.size() && IsBlank(text[end])) ++end;
    return end < text.size() && text[end] == '=' ? end + 1 : std::string_view::npos;
}

// The next password at or after `from`; `open_braces` counts the braces left open before it,
// carried from one call to the next.
bool FindNext(std::string_view text, size_t from, int& open_braces, Found& found) {
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '{') {
            ++open_braces;
        } else if (c == '}') {
            if (open_braces > 0) --open_braces;
        } else if (c == 'p' || c == 'P') {
            size_t eq_end = KeyEnd(text, i);
            if (eq_end == std::string_view::npos) continue;
            found.value_begin = eq_end;
            size_t v = eq_end;
            while (v < text.size() && IsBlank(text[v])) ++v;
            found.value_end = ValueEnd(text, v, open_braces > 0);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string MaskPasswords(std::string_view text) {
    std::string out;
    size_t done = 0;
    int open_braces = 0;
    Found found;
    while (FindNext(text, done, open_braces, found)) {
        out.append(text.substr(done, found.value_begin - done));
        out.append("****");
        done = found.value_end;
    }
    out.append(text.substr(done));
    return out;
}

bool ShowsPassword(std::string_view text) {
    if (text.find('=') == std::string_view::npos) return false;
    int open_braces = 0;
    Found found;
    return FindNext(text, 0, open_braces, found);
}

}  // namespace arp::host
