// "NUVBase.SecurityInfo": who is calling. Our stand-in answers the properties string's "UserID";
// a call without one is refused, so no work ever runs as an unknown user.
#pragma once

#include <string>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace arp::components {

inline constexpr const char* kSecurityInfoProgId = "NUVBase.SecurityInfo";

class SecurityInfo : public Object {
  public:
    std::string_view TypeName() const override { return "SecurityInfo"; }
    virtual Variant GetCurrentUserID(const std::string& props_string) = 0;
};

class PropsSecurityInfo : public SecurityInfo {
  public:
    // The "UserID" property as a Long: error 5 when absent, 13 when it is no number.
    Variant GetCurrentUserID(const std::string& props_string) override;
};

}  // namespace arp::components
