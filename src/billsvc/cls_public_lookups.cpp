// clsPublic: the default account of a contact item for a bill type, the current financial date
// of a side, and the check-information text files.
#include <string>

#include "billsvc/check_info_file.h"
#include "server/cls_public.h"
#include "server/not_implemented.h"

namespace arp {

std::string clsPublic::GetAcctFieldName(int32_t ClassTypeID, int32_t ItemClassID) {
    switch (ClassTypeID) {
        case 1000000:
        case 1000002:
        case 1000500:
        case 1000501:
            return "FARAccountID";
        case 1000003:
        case 1000004:
        case 1000502:
        case 1000503:
            return "FApAccountID";
        case 1000005:
        case 1000015:
            return ItemClassID == 1 || ItemClassID == 8 ? "FARAccountID" : "FOtherArAcctID";
        case 1000021:
        case 1000510:
            return "FOtherArAcctID";
        case 1000016:
        case 1000017:
            return ItemClassID == 1 || ItemClassID == 8 ? "FApAccountID" : "FOtherApAcctID";
        case 1000022:
        case 1000511:
            return "FOtherApAcctID";
        case 1000014:
        case 1000520:
            return ItemClassID == 1 ? "FpreAcctID" : "FPreArAcctID";
        case 1000018:
        case 1000521:
            return ItemClassID == 8 ? "FpreAcctID" : "FPreApAcctID";
        default:
            return "";
    }
}

int32_t clsPublic::GetDefaultAcctID(const std::string&, int32_t, int32_t, int32_t) {
    server::RaiseNotImplemented("clsPublic", "GetDefaultAcctID");
}

Date clsPublic::GetCurFincDate(const std::string&, bool) {
    server::RaiseNotImplemented("clsPublic", "GetCurFincDate");
}

bool clsPublic::WriteCheckInfoByVector(const VectorPtr& rs, const std::string& sFileName) {
    return check_info::WriteByVector(rs, sFileName);
}

bool clsPublic::WriteCheckInfoByRs(const ado::RecordsetPtr& rs, const std::string& sFileName) {
    return check_info::WriteByRs(rs, sFileName);
}

}  // namespace arp
