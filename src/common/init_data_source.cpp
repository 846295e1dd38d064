// The per-call data source of the three public classes.
#include "server/cls_check.h"
#include "server/cls_init_bal_check.h"
#include "server/cls_public.h"
#include "server/not_implemented.h"

namespace arp {

void clsInitBalCheck::InitDataSource(const std::string&) {
    server::RaiseNotImplemented("clsInitBalCheck", "InitDataSource");
}

void clsPublic::InitDataSource(const std::string&) {
    server::RaiseNotImplemented("clsPublic", "InitDataSource");
}

void clsCheck::InitDataSource(const std::string&) {
    server::RaiseNotImplemented("clsCheck", "InitDataSource");
}

}  // namespace arp
