// The dispatch table of clsCheck (interface _clsCheck), in slot order.
#include "server/cls_check.h"
#include "server/type_library.h"

namespace arp {
namespace server {

// Exposes the two methods of clsCheck to late-bound callers: each entry ties a member function to
// its dispatch id, parameter descriptions and result type. sReturnMsg alone is ByRef, matching the
// one non-const reference in the C++ signatures.
const DispatchTable& ClsCheckTable() {
    using C = clsCheck;
    using T = DispType;
    // The Optional default of 0 restates the header's default for lClassTypeID, since a member
    // pointer carries no default arguments; change both together.
    static const DispatchTable table(
        "clsCheck", "_clsCheck", "{7CBD3629-159F-448F-B92B-B45BB20668F1}",
        {
            BindMethod<&C::IsCanChangePeriod>(
                "IsCanChangePeriod", 0x60030001,
                {ByVal("sDsn", T::String), ByRef("sReturnMsg", T::String), ByVal("lYear", T::Long),
                 ByVal("lPeriod", T::Long), ByVal("dOldBeginDate", T::Date),
                 ByVal("dOldEndDate", T::Date), ByVal("dNewBeginDate", T::Date),
                 ByVal("dNewEndDate", T::Date)},
                T::Boolean),
            BindMethod<&C::CheckValidAccount>(
                "CheckValidAccount", 0x60030002,
                {ByVal("sDsn", T::String), Optional("lClassTypeID", T::Long, Variant(int32_t{0}))},
                T::Object),
        });
    return table;
}

}  // namespace server

// Every clsCheck object answers with the same shared table.
const DispatchTable* clsCheck::Dispatch() const { return &server::ClsCheckTable(); }

}  // namespace arp
