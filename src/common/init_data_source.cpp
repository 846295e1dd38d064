// The per-call set-up of the three public classes: a fresh parser for the call's properties
// string, and a fresh data source sharing it.
#include "common/c_data_source.h"
#include "common/c_parse.h"
#include "server/cls_check.h"
#include "server/cls_init_bal_check.h"
#include "server/cls_public.h"

namespace arp {
namespace {

// A key given twice raises out of ParseString; the new parser then stays in m_Parse while
// m_DataSource keeps the previous call's data source (and its own parser).
void InitPerCall(std::shared_ptr<CParse>& m_Parse, std::shared_ptr<CDataSource>& m_DataSource,
                 const std::string& sDsn) {
    m_Parse = std::make_shared<CParse>();
    m_Parse->ParseString(sDsn);
    m_DataSource.reset();
    m_DataSource = std::make_shared<CDataSource>();
    m_DataSource->ParseObject = m_Parse;
}

}  // namespace

void clsInitBalCheck::InitDataSource(const std::string& sDsn) {
    InitPerCall(m_Parse, m_DataSource, sDsn);
}

void clsPublic::InitDataSource(const std::string& sDsn) {
    InitPerCall(m_Parse, m_DataSource, sDsn);
}

void clsCheck::InitDataSource(const std::string& sDsn) { InitPerCall(m_Parse, m_DataSource, sDsn); }

}  // namespace arp
