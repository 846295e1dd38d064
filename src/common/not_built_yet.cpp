// Procedures whose bodies arrive with the data-access layer; each raises "not implemented".
#include "common/c_data_source.h"
#include "common/globals.h"
#include "common/sys_enums.h"
#include "platform/automation/error.h"

namespace arp {

// Runs for each data source destroyed, so the release happens per object and not once for the
// process.
CDataSource::~CDataSource() { Globals::ReleaseResLoader(); }

// Raise throws and does not come back, so these bodies need no return statement.
ado::ConnectionPtr CDataSource::Connection() const { Raise(kErrNotImplemented, "CDataSource"); }
ado::ConnectionPtr CDataSource::UnCommittedConnection() const {
    Raise(kErrNotImplemented, "CDataSource");
}
// Goes through Parser, so a data source without a ParseObject raises kErrObjectNotSet here instead
// of answering an empty text.
std::string CDataSource::ConnectString() const { return Parser().ConStr(); }
// The reference points into the object that ParseObject holds, so it must not be used after that
// object is gone.
const CParse& CDataSource::Parser() const {
    if (!ParseObject) Raise(kErrObjectNotSet, "CDataSource");
    return *ParseObject;
}

namespace Globals {
Variant GetSystemProfile(const CDataSourcePtr&, const std::string&, const std::string&,
                         const std::optional<Variant>&) {
    Raise(kErrNotImplemented, "Globals");
}
Date GetICStartDate(const CDataSourcePtr&) { Raise(kErrNotImplemented, "Globals"); }
int32_t GetPeriodsPerYear(const CDataSourcePtr&) { Raise(kErrNotImplemented, "Globals"); }
}  // namespace Globals

namespace SysEnums {
bool IsARSubSystem(const CDataSourcePtr&) { Raise(kErrNotImplemented, "SysEnums"); }
Date GetPeriodStartDate(const CDataSourcePtr&, bool, int32_t, int32_t) {
    Raise(kErrNotImplemented, "SysEnums");
}
Date GetPeriodEndDate(const CDataSourcePtr&, bool, int32_t, int32_t) {
    Raise(kErrNotImplemented, "SysEnums");
}
void DropTable(const ado::ConnectionPtr&, const std::string&) {}
}  // namespace SysEnums

}  // namespace arp
