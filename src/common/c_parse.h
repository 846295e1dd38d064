// The parsed properties string of one public call.
//
// The caller hands every database-reading method one text of key=value pairs: the ODBC
// connection string (in braces, since it holds ";"), the language and the sub-system. CParse
// splits it into properties whose keys compare without regard to case; a key given twice is the
// caller's mistake and raises 457, a key asked for but absent raises 5. The grammar and its
// tokenizer (SplitToken, GetNextKey, GetNextValue) lie in the platform's props_string.h, since
// the stand-ins of the product's components read the same text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/object.h"
#include "platform/components/props_string.h"

namespace arp {

class CParse : public Object {
  public:
    std::string_view TypeName() const override { return "CParse"; }

    // The text last given to ParseString, unchanged ("" before).
    const std::string& PropsString() const { return m_PropsString; }
    std::string UserName() const;
    int32_t UserID() const;  // error 13 when the value is no number
    std::string ConDBMSName() const;
    std::string ConDBMSVersion() const;
    // The "ConnectString" property; error 5 when absent.
    std::string ConStr() const;
    // The value stored under the key (any letter case); error 5 when absent, 91 before the first
    // ParseString.
    std::string GetProperty(const std::string& sPropName) const;
    // Parses into a new set of properties; error 457 on a key given twice (the pairs before it
    // stay stored).
    bool ParseString(const std::string& sToParse);
    // "LANGUAGE" as stored, case kept; "chs" when it cannot be read.
    std::string LanguageID() const;
    bool IsIndustry() const;
    std::string GetVXObjectName(const std::string& strName) const;

  private:
    std::optional<components::PropsPairs> m_Props;
    std::string m_PropsString;
};

using CParsePtr = std::shared_ptr<CParse>;

using components::TrimSpaces;

}  // namespace arp
