// The security stand-in answers the calling user named by the properties string, never a
// default user.
#include "platform/components/security_info.h"

#include <gtest/gtest.h>

#include "platform/automation/error.h"

namespace arp {
namespace {

TEST(SecurityInfo, UserOfTheCall) {
    components::PropsSecurityInfo s;
    EXPECT_EQ(s.GetCurrentUserID("ConnectString={a=1};userid=12").ToLong(), 12);
    struct {
        const char* props;
        int32_t error;
    } bad[] = {{"ConnectString={a=1}", kErrInvalidCall}, {"UserID=ann", kErrTypeMismatch}};
    for (const auto& c : bad) {
        try {
            s.GetCurrentUserID(c.props);
            ADD_FAILURE() << "no user may be assumed for " << c.props;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), c.error) << c.props;
        }
    }
}

}  // namespace
}  // namespace arp
