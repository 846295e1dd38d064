// The dispatch table of clsInitBalCheck (interface _clsInitBalCheck), in slot order.
#include "server/cls_init_bal_check.h"
#include "server/type_library.h"

namespace arp {
namespace server {

// Describes the public methods of clsInitBalCheck for late-bound callers, binding each member
// function to a dispatch id, its parameters and its result type. The table is built once and the
// object's Dispatch() hands out that one instance. Passing modes follow the C++ signatures: a
// const reference or plain value is ByVal, a non-const reference is ByRef, so a method that takes
// DictionaryPtr& is described as able to hand a changed dictionary back. The private builders of
// the class have no entry here.
const DispatchTable& ClsInitBalCheckTable() {
    using C = clsInitBalCheck;
    using T = DispType;
    // The ids are written out because they are not consecutive: 0x60030004 is followed by
    // 0x60030006, and 0x60030006 by 0x6003000A. Deriving an id from an entry's position would
    // shift the later ones and break callers that hold the numbers. The declared types are not
    // uniform either: GetData answers T::Recordset, while GetClosingAmtCheck and GetInitAmtCheck
    // return the same C++ pointer type as T::Object, and so does GetCheckItemDict with its vector.
    static const DispatchTable table(
        "clsInitBalCheck", "_clsInitBalCheck", "{3E4A6A5B-C815-4FDD-BA6C-01B26130CBF7}",
        {
            BindMethod<&C::CheckInitData>(
                "CheckInitData", 0x60030001,
                {ByVal("sDsn", T::String), ByVal("dFilter", T::Dictionary),
                 ByRef("rsReturn", T::Object)},
                T::Boolean),
            BindMethod<&C::GetClosingAmtCheck>(
                "GetClosingAmtCheck", 0x60030002,
                {ByVal("sDsn", T::String), ByRef("dFilter", T::Dictionary)}, T::Object),
            BindMethod<&C::GetInitAmtCheck>(
                "GetInitAmtCheck", 0x60030003,
                {ByVal("sDsn", T::String), ByRef("dFilter", T::Dictionary)}, T::Object),
            BindMethod<&C::GetClosingCheckDataSql>("GetClosingCheckDataSql", 0x60030004,
                                                   {ByRef("dFilter", T::Dictionary)}, T::Boolean),
            BindMethod<&C::GetAmtCheckDataSql>("GetAmtCheckDataSql", 0x60030006,
                                               {ByRef("dFilter", T::Dictionary)}, T::Boolean),
            BindMethod<&C::CheckClosingData>(
                "CheckClosingData", 0x6003000A,
                {ByVal("sDsn", T::String), ByVal("dOption", T::Dictionary),
                 ByRef("rsReturn", T::Object), ByRef("bCanClose", T::Boolean)},
                T::Boolean),
            BindMethod<&C::GetUnVchExtBillStr>("GetUnVchExtBillStr", 0x6003000B,
                                               {ByVal("dFilter", T::Dictionary)}, T::String),
            BindMethod<&C::GetUnVchBillStr>("GetUnVchBillStr", 0x6003000C,
                                            {ByVal("dFilter", T::Dictionary)}, T::String),
            BindMethod<&C::GetData>("GetData", 0x6003000D,
                                    {ByVal("sDsn", T::String), ByVal("sSql", T::String)},
                                    T::Recordset),
            BindMethod<&C::GetCheckItemDict>(
                "GetCheckItemDict", 0x6003000E,
                {ByVal("sDsn", T::String), ByVal("dFilter", T::Dictionary)}, T::Object),
            BindMethod<&C::GetUnVchInvoiceStr>("GetUnVchInvoiceStr", 0x60030013,
                                               {ByRef("dFilter", T::Dictionary)}, T::String),
            BindMethod<&C::GetUnAccountArpBillStr>("GetUnAccountArpBillStr", 0x60030014,
                                                   {ByRef("dFilter", T::Dictionary)}, T::String),
            BindMethod<&C::GetUnVchArpBillStr>("GetUnVchArpBillStr", 0x60030015,
                                               {ByRef("dFilter", T::Dictionary)}, T::String),
            BindMethod<&C::GetUnAuditArpBillStr>("GetUnAuditArpBillStr", 0x60030016,
                                                 {ByRef("dFilter", T::Dictionary)}, T::String),
            BindMethod<&C::GetNoBillVoucherStr>("GetNoBillVoucherStr", 0x60030018,
                                                {ByRef("dFilter", T::Dictionary)}, T::String),
        });
    // Returning a reference is sound because the function-local static outlives the call; it is
    // constructed on the first call only.
    return table;
}

}  // namespace server

// Defined outside the server namespace because it is a member of arp::clsInitBalCheck.
const DispatchTable* clsInitBalCheck::Dispatch() const { return &server::ClsInitBalCheckTable(); }

}  // namespace arp
