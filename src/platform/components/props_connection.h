// The stand-ins are handed the caller's properties string and work on the database it names.
#pragma once

#include <string>

#include "platform/ado/connection.h"

namespace arp::components {

// A new open connection on the properties string's "ConnectString" (error 5 with `source` when
// absent, 457 when a key is given twice), client-side cursor, no command time-out.
ado::ConnectionPtr OpenDatabaseOf(const std::string& props_string, const std::string& source);

}  // namespace arp::components
