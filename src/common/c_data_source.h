// The per-call data source: holds the call's parser and opens a new connection on its
// "ConnectString" each time one is asked for. It keeps no connection: each one belongs to the
// caller from the moment it is returned.
#pragma once

#include <memory>
#include <string>

#include "common/c_parse.h"
#include "platform/ado/recordset.h"
#include "platform/automation/object.h"

namespace arp {

class CDataSource : public Object {
  public:
    CDataSource() = default;
    // Unloads the thread's resource loader, if one is held; never raises.
    ~CDataSource() override;
    CDataSource(const CDataSource&) = delete;
    CDataSource& operator=(const CDataSource&) = delete;

    std::string_view TypeName() const override { return "CDataSource"; }

    // The parser, shared with the owning object's m_Parse; empty until assigned.
    CParsePtr ParseObject;

    // A new open connection, read committed, client-side cursor, no command time-out.
    ado::ConnectionPtr Connection() const;
    // A new open connection, read uncommitted, client-side cursor, no command time-out.
    ado::ConnectionPtr UnCommittedConnection() const;
    // ParseObject.ConStr: error 5 when "ConnectString" is absent, 91 when there is no parser.
    std::string ConnectString() const;

  private:
    const CParse& Parser() const;
};

using CDataSourcePtr = std::shared_ptr<CDataSource>;

}  // namespace arp
