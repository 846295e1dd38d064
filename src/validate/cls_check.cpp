// clsCheck: the period-change and account-settings checks.
#include "server/cls_check.h"

#include "server/not_implemented.h"

namespace arp {

bool clsCheck::IsCanChangePeriod(const std::string&, std::string&, int32_t, int32_t, Date, Date,
                                 Date, Date) {
    server::RaiseNotImplemented("clsCheck", "IsCanChangePeriod");
}

ado::RecordsetPtr clsCheck::CheckValidAccount(const std::string&, int32_t) {
    server::RaiseNotImplemented("clsCheck", "CheckValidAccount");
}

}  // namespace arp
