// Properties-string grammar: key = everything before the first "=", value up to the next ";" or,
// when it opens with "{", up to the next "}" (whatever follows the "}" before the next ";" is
// dropped). An empty key ends the parse.
#include "common/c_parse.h"

#include "platform/automation/error.h"
#include "platform/automation/variant.h"

namespace arp {

std::string TrimSpaces(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

std::string CParse::SplitToken(std::string& s, char separator) {
    if (s.empty()) return {};
    size_t at = s.find(separator);
    if (at == std::string::npos) {
        std::string all = std::move(s);
        s.clear();
        return all;
    }
    std::string before = s.substr(0, at);
    s.erase(0, at + 1);
    return before;
}

std::string CParse::GetNextKey(std::string& s) { return TrimSpaces(SplitToken(s, '=')); }

std::string CParse::GetNextValue(std::string& s) {
    s = TrimSpaces(s);
    std::string value;
    if (!s.empty() && s.front() == '{') {
        s.erase(0, 1);
        value = SplitToken(s, '}');
        SplitToken(s, ';');
    } else {
        value = SplitToken(s, ';');
    }
    return TrimSpaces(value);
}

bool CParse::ParseString(const std::string& sToParse) {
    m_PropsString = sToParse;
    m_Props.emplace();
    std::string s = sToParse;
    for (;;) {
        std::string key = GetNextKey(s);
        std::string value = GetNextValue(s);
        if (key.empty()) break;
        for (const auto& [k, v] : *m_Props)
            if (EqualsNoCase(k, key)) Raise(kErrDuplicateKey, "CParse");
        m_Props->emplace_back(std::move(key), std::move(value));
    }
    return true;
}

std::string CParse::GetProperty(const std::string& sPropName) const {
    if (!m_Props) Raise(kErrObjectNotSet, "CParse");
    for (const auto& [k, v] : *m_Props)
        if (EqualsNoCase(k, sPropName)) return v;
    Raise(kErrInvalidCall, "CParse");
}

std::string CParse::LanguageID() const {
    try {
        return GetProperty("LANGUAGE");
    } catch (const Error&) {
        return "chs";
    }
}

std::string CParse::ConStr() const { return GetProperty("ConnectString"); }
std::string CParse::UserName() const { return GetProperty("UserName"); }
int32_t CParse::UserID() const { return Variant(GetProperty("UserID")).ToLong(); }
std::string CParse::ConDBMSName() const { return GetProperty("DBMS Name"); }
std::string CParse::ConDBMSVersion() const { return GetProperty("DBMS Version"); }

bool CParse::IsIndustry() const { return ToUpperAscii(GetProperty("AcctType")) == "GY"; }

std::string CParse::GetVXObjectName(const std::string& strName) const {
    if (ToUpperAscii(GetProperty("Q5Version")) == "PWA") return "PWA_" + strName;
    return strName;
}

}  // namespace arp
