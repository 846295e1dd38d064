/*
 * Judges an entry by the first two characters of its SQLState: "01000" gives false, "42000" gives
 * true.
 */
#include "platform/components/check_ado_error.h"

namespace arp::components {

bool SqlStateCheckADOError::IsError(const ado::AdoError& error) {
    std::string_view cls = std::string_view(error.SQLState).substr(0, 2);
    return cls != "00" && cls != "01";
}

}  // namespace arp::components
