// Procedures whose bodies arrive with the data-access layer; each raises "not implemented".
#include "common/c_data_source.h"
#include "common/globals.h"
#include "common/sys_enums.h"
#include "platform/automation/error.h"

namespace arp {

CDataSource::~CDataSource() = default;

ado::ConnectionPtr CDataSource::Connection() const { Raise(kErrNotImplemented, "CDataSource"); }
ado::ConnectionPtr CDataSource::UnCommittedConnection() const {
    Raise(kErrNotImplemented, "CDataSource");
}
std::string CDataSource::ConnectString() const { return Parser().ConStr(); }
const CParse& CDataSource::Parser() const {
    if (!ParseObject) Raise(kErrObjectNotSet, "CDataSource");
    return *ParseObject;
}

namespace Globals {
std::string LoadResString(const std::string& text, const std::string&) { return text; }
std::string LoadResStringFmt(const std::string&, const std::string&, VariantArray&) {
    Raise(kErrNotImplemented, "Globals");
}
std::string GetLangFieldName(const std::string& field, const std::string&, bool, bool) {
    return field;
}
void ReleaseResLoader() noexcept {}
Variant GetSystemProfile(const CDataSourcePtr&, const std::string&, const std::string&,
                         const std::optional<Variant>&) {
    Raise(kErrNotImplemented, "Globals");
}
Date GetICStartDate(const CDataSourcePtr&) { Raise(kErrNotImplemented, "Globals"); }
int32_t GetPeriodsPerYear(const CDataSourcePtr&) { Raise(kErrNotImplemented, "Globals"); }
int32_t GetCurrentUserID(const CDataSourcePtr&) { Raise(kErrNotImplemented, "Globals"); }
std::string GetItemAccessSQL(const CDataSourcePtr&, const std::string&, const std::string&, bool) {
    Raise(kErrNotImplemented, "Globals");
}
bool GetAccessDict(const CDataSourcePtr&, const VectorPtr&, const VectorPtr&, DictionaryPtr&,
                   bool) {
    return false;
}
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
