// The plain query of clsInitBalCheck and clsPublic. It votes before any work, and has no error
// handler: a failure of the set-up, the connection or the query reaches the caller.
#include "common/c_data_source.h"
#include "platform/ado/connection.h"
#include "platform/automation/object_context.h"
#include "server/cls_init_bal_check.h"
#include "server/cls_public.h"

namespace arp {
namespace {

ado::RecordsetPtr RunQuery(const CDataSource& ds, const std::string& sSql) {
    auto cn = ds.UnCommittedConnection();
    cn->Execute("set nocount on ");
    auto rs = cn->Execute(sSql);
    rs->Disconnect();
    return rs;
}

}  // namespace

ado::RecordsetPtr clsInitBalCheck::GetData(const std::string& sDsn, const std::string& sSql) {
    RequireObjectContext().SetComplete();
    InitDataSource(sDsn);
    return RunQuery(*m_DataSource, sSql);
}

ado::RecordsetPtr clsPublic::GetData(const std::string& sDsn, const std::string& sSql) {
    RequireObjectContext().SetComplete();
    InitDataSource(sDsn);
    return RunQuery(*m_DataSource, sSql);
}

}  // namespace arp
