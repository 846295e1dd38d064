#include "secrets.h"

namespace arp::host {
namespace {

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    return text.size() - at >= word.size() && EqualsNoCase(text.substr(at, word.size()), word);
}

}  // namespace

std::string MaskPasswords(std::string_view text) {
    std::string out;
    size_t i = 0;
    bool attribute_start = true;
    while (i < text.size()) {
        if (attribute_start) {
            size_t k = i;
            while (k < text.size() && text[k] == ' ') ++k;
            size_t key_len = 0;
            if (StartsWithNoCase(text, k, "password"))
                key_len = 8;
            else if (StartsWithNoCase(text, k, "pwd"))
                key_len = 3;
            if (key_len) {
                size_t eq = k + key_len;
                while (eq < text.size() && text[eq] == ' ') ++eq;
                if (eq < text.size() && text[eq] == '=') {
                    out.append(text.substr(i, eq + 1 - i));
                    size_t v = eq + 1;
                    while (v < text.size() && text[v] == ' ') ++v;
                    if (v < text.size() && text[v] == '{') {
                        size_t close = text.find('}', v);
                        v = close == std::string_view::npos ? text.size() : close + 1;
                    } else {
                        while (v < text.size() && text[v] != ';' && text[v] != '}') ++v;
                    }
                    out.append("****");
                    i = v;
                    attribute_start = false;
                    continue;
                }
            }
        }
        char c = text[i++];
        out.push_back(c);
        attribute_start = c == ';' || c == '{';
    }
    return out;
}

Variant MaskedForOutput(const Variant& v) {
    if (!v.IsString()) return v;
    return Variant(MaskPasswords(v.GetString()));
}

}  // namespace arp::host
