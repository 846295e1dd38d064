// clsInitBalCheck: the initialisation and closing checks and their query builders.
#include "server/cls_init_bal_check.h"
#include "server/not_implemented.h"

namespace arp {

bool clsInitBalCheck::CheckClosingData(const std::string&, const DictionaryPtr&, ado::RecordsetPtr&,
                                       bool&) {
    server::RaiseNotImplemented("clsInitBalCheck", "CheckClosingData");
}

std::string clsInitBalCheck::GetUnVchExtBillStr(const DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetUnVchExtBillStr");
}

std::string clsInitBalCheck::GetUnVchBillStr(const DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetUnVchBillStr");
}

VectorPtr clsInitBalCheck::GetCheckItemDict(const std::string&, const DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetCheckItemDict");
}

std::string clsInitBalCheck::GetUnVchInvoiceStr(DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetUnVchInvoiceStr");
}

std::string clsInitBalCheck::GetUnAccountArpBillStr(DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetUnAccountArpBillStr");
}

std::string clsInitBalCheck::GetUnVchArpBillStr(DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetUnVchArpBillStr");
}

std::string clsInitBalCheck::GetUnAuditArpBillStr(DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetUnAuditArpBillStr");
}

std::string clsInitBalCheck::GetNoBillVoucherStr(DictionaryPtr&) {
    server::RaiseNotImplemented("clsInitBalCheck", "GetNoBillVoucherStr");
}

}  // namespace arp
