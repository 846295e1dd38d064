/*
 * Turns a properties string into an open ADO connection; the ConnectString lookup runs first, so a
 * missing or repeated key raises before a connection object is made.
 */
#include "platform/components/props_connection.h"

#include "platform/components/props_string.h"

namespace arp::components {

ado::ConnectionPtr OpenDatabaseOf(const std::string& props_string, const std::string& source) {
    std::string connect_string = RequiredProp(props_string, "ConnectString", source);
    auto cn = ado::NewConnection();
    cn->Open(connect_string);
    cn->CursorLocation = ado::adUseClient;
    cn->CommandTimeout = 0;
    return cn;
}

}  // namespace arp::components
