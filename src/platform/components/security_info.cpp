/*
 * Answers the caller's id from the properties string, which is parsed whole first, so any key
 * given twice raises before UserID is looked up.
 */
#include "platform/components/security_info.h"

#include "platform/automation/error.h"
#include "platform/components/props_string.h"

namespace arp::components {

Variant PropsSecurityInfo::GetCurrentUserID(const std::string& props_string) {
    PropsPairs props;
    ParsePropsString(props_string, props, kSecurityInfoProgId);
    std::optional<std::string> id = FindProp(props, "UserID");
    if (!id) Raise(kErrInvalidCall, kSecurityInfoProgId, "the properties string names no UserID");
    // An empty UserID counts as present and gets as far as this conversion.
    return Variant(Variant(*id).ToLong());
}

}  // namespace arp::components
