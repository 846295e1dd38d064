// Members of the public classes whose behaviour is not built yet raise this numbered error.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/error.h"

namespace arp::server {

[[noreturn]] inline void RaiseNotImplemented(std::string_view cls, std::string_view method) {
    Raise(kErrNotImplemented, "nuvArpAmountCheck." + std::string(cls),
          std::string(cls) + "." + std::string(method) + " is not implemented");
}

}  // namespace arp::server
