// The dispatch table of clsPublic (interface _clsPublic), in slot order.
#include "server/cls_public.h"
#include "server/type_library.h"

namespace arp {
namespace server {

// Describes the public methods of clsPublic for late-bound callers, tying each member function to
// a fixed dispatch id, parameter names, passing modes and a result type. One table is built on
// first use and shared by all objects of the class through Dispatch(). Parameters that a caller
// may leave out carry their substitute value here.
const DispatchTable& ClsPublicTable() {
    using C = clsPublic;
    using T = DispType;
    // The Optional values repeat the defaults in the class declaration and must stay in step with
    // them, because a member pointer carries none: a GetCurFincDate call without bArp has to mean
    // true, and an omitted dictionary is Nothing, the counterpart of nullptr. GetSwitchDataExt
    // takes dFilter as a required argument, unlike GetSwitchData. Ids start at 0x60030008 and have
    // gaps, such as 0x6003000C to 0x6003000E, so a new entry must not renumber the others.
    static const DispatchTable table(
        "clsPublic", "_clsPublic", "{6387F950-2127-4741-8A4F-F0D2D7AD90B5}",
        {
            BindMethod<&C::AmtSettlement>(
                "AmtSettlement", 0x60030008,
                {ByVal("sDsn", T::String), ByRef("rsSrcBill", T::Recordset),
                 ByRef("rsDestBill", T::Recordset), ByRef("rsChkInfo", T::Vector),
                 Optional("lCheckAmtFor", T::Long, Variant(int32_t{0})),
                 Optional("lCheckWithQty", T::Long, Variant(int32_t{0})),
                 Optional("dDictSwitch", T::Dictionary, Variant::Nothing())},
                T::Boolean),
            BindMethod<&C::GetSwitchData>(
                "GetSwitchData", 0x60030009,
                {ByRef("rsEntry", T::Recordset), ByVal("vOption", T::Vector),
                 ByRef("strErrMsg", T::String),
                 Optional("dFilter", T::Dictionary, Variant::Nothing())},
                T::Boolean),
            BindMethod<&C::GetSwitchDataExt>(
                "GetSwitchDataExt", 0x6003000A,
                {ByVal("sDsn", T::String), ByRef("rsEntry", T::Recordset),
                 ByRef("vOption", T::Vector), ByVal("dFilter", T::Dictionary),
                 ByRef("strErrMsg", T::String)},
                T::Boolean),
            BindMethod<&C::GetSwitchVectData>(
                "GetSwitchVectData", 0x6003000B,
                {ByRef("rsEntry", T::Vector), ByVal("vOption", T::Vector),
                 ByRef("strErrMsg", T::String)},
                T::Boolean),
            BindMethod<&C::GetData>("GetData", 0x6003000C,
                                    {ByVal("sDsn", T::String), ByVal("sSql", T::String)},
                                    T::Recordset),
            BindMethod<&C::WriteCheckInfoByVector>(
                "WriteCheckInfoByVector", 0x6003000E,
                {ByVal("rs", T::Vector), ByVal("sFileName", T::String)}, T::Boolean),
            BindMethod<&C::WriteCheckInfoByRs>(
                "WriteCheckInfoByRs", 0x6003000F,
                {ByVal("rs", T::Recordset), ByVal("sFileName", T::String)}, T::Boolean),
            BindMethod<&C::GetDefaultAcctID>(
                "GetDefaultAcctID", 0x60030010,
                {ByVal("sDsn", T::String), ByVal("ItemClassID", T::Long), ByVal("ItemID", T::Long),
                 ByVal("ClassTypeID", T::Long)},
                T::Long),
            BindMethod<&C::GetCurFincDate>(
                "GetCurFincDate", 0x60030013,
                {ByVal("sDsn", T::String), Optional("bArp", T::Boolean, Variant(true))}, T::Date),
        });
    return table;
}

}  // namespace server

// The pointer refers to static storage, so callers must not delete it.
const DispatchTable* clsPublic::Dispatch() const { return &server::ClsPublicTable(); }

}  // namespace arp
