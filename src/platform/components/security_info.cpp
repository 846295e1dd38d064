#include "platform/components/security_info.h"

#include "common/c_parse.h"
#include "platform/automation/error.h"

namespace arp::components {

Variant PropsSecurityInfo::GetCurrentUserID(const std::string& props_string) {
    CParse props;
    props.ParseString(props_string);
    std::string id;
    try {
        id = props.GetProperty("UserID");
    } catch (const Error& e) {
        Raise(e.Number(), kSecurityInfoProgId, "the properties string names no UserID");
    }
    return Variant(Variant(id).ToLong());
}

}  // namespace arp::components
