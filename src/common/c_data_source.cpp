// Connections of the call. Each request opens a new one; the caller owns it from then on.
#include "common/c_data_source.h"

#include "common/globals.h"
#include "platform/ado/connection.h"
#include "platform/automation/error.h"

namespace arp {

CDataSource::~CDataSource() { Globals::ReleaseResLoader(); }

const CParse& CDataSource::Parser() const {
    if (!ParseObject) Raise(kErrObjectNotSet, "CDataSource");
    return *ParseObject;
}

std::string CDataSource::ConnectString() const { return Parser().ConStr(); }

ado::ConnectionPtr CDataSource::Connection() const {
    auto cn = ado::NewConnection();
    std::string connect_string = ConnectString();
    cn->Open(connect_string, "", "");
    // SET acts on the open session, so it has to follow Open, and it holds for what the caller
    // later runs on this connection until another SET changes it.
    cn->Execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    cn->CursorLocation = ado::adUseClient;
    cn->CommandTimeout = 0;
    return cn;
}

ado::ConnectionPtr CDataSource::UnCommittedConnection() const {
    auto cn = ado::NewConnection();
    std::string connect_string = ConnectString();
    cn->Open(connect_string, "", "");
    cn->CursorLocation = ado::adUseClient;
    cn->CommandTimeout = 0;
    // Reads at this level do not wait for other sessions' write locks, so they can return rows
    // that are later rolled back.
    cn->Execute("SET TRANSACTION ISOLATION LEVEL READ UnCOMMITTED");
    return cn;
}

}  // namespace arp
