#include "platform/components/props_connection.h"

#include "common/c_parse.h"

namespace arp::components {

ado::ConnectionPtr OpenDatabaseOf(const std::string& props_string) {
    CParse props;
    props.ParseString(props_string);
    std::string connect_string = props.ConStr();
    auto cn = ado::NewConnection();
    cn->Open(connect_string);
    cn->CursorLocation = ado::adUseClient;
    cn->CommandTimeout = 0;
    return cn;
}

}  // namespace arp::components
