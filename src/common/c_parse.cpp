/*
 * Answers questions about one call's properties by looking each one up in the pairs that
 * ParseString stored. The named getters all go through GetProperty, so they share its errors, and
 * ParseString has to run first.
 */
#include "common/c_parse.h"

#include "platform/automation/error.h"
#include "platform/automation/variant.h"

namespace arp {

bool CParse::ParseString(const std::string& sToParse) {
    m_PropsString = sToParse;
    m_Props.emplace();
    components::ParsePropsString(sToParse, *m_Props, "CParse");
    return true;
}

std::string CParse::GetProperty(const std::string& sPropName) const {
    if (!m_Props) Raise(kErrObjectNotSet, "CParse");
    if (auto value = components::FindProp(*m_Props, sPropName)) return *value;
    Raise(kErrInvalidCall, "CParse");
}

std::string CParse::LanguageID() const {
    try {
        // Any Error raised by the lookup, including the one before the first ParseString, ends in
        // the default language.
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

// With Q5Version "pwa" in any letter case, "t_Item" becomes "PWA_t_Item"; an absent Q5Version
// raises.
std::string CParse::GetVXObjectName(const std::string& strName) const {
    if (ToUpperAscii(GetProperty("Q5Version")) == "PWA") return "PWA_" + strName;
    return strName;
}

}  // namespace arp
