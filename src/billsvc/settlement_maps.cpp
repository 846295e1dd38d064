// The maps through which the settlement reads rows and fills its check-information records.
// The matching never names a column: it names a measure, and the mode's measure map says which
// column holds it. Every map is built new on every call, so a caller may change what it gets.
#include <array>
#include <string_view>

#include "billsvc/settlement.h"

namespace arp::billsvc {
namespace {

// Turns three constant tables into string dictionaries and builds the mirror of a
// check-information record. GetAmtFieldMap picks one of three columns for each measure,
// GetChkInfoFieldMap names the row and column behind each copied key, and GetSrcKeyMap pairs a key
// with its "_SRC" twin. That last map is what MakeMirrorRecord expects as dMirror: it clones the
// record and lets SwapDictItems exchange the pairs one by one. The functions share nothing but the
// constant tables, so they can be called in any order.
struct MeasureColumns {
    std::string_view measure, plain, with_qty, local;
};

// Mode 0 without quantities, mode 0 with quantities, mode 1 (local amounts matched).
constexpr std::array<MeasureColumns, 19> kMeasures = {{
    {"FAmountFor", "FCheckAmountFor", "FCheckAmountFor", "FCheckAmount"},
    {"FRemainAmountFor", "FNowRemainAmtFor", "FNowRemainAmtFor", "FNowRemainAmt"},
    {"FCheckAmountFor", "FNowCheckAmtFor", "FNowCheckAmtFor", "FNowCheckAmt"},
    {"FBillRemainAmountFor", "FRemainAmountFor", "FRemainAmountFor", "FRemainAmountFor"},
    {"FAmount", "FCheckAmount", "FCheckAmount", ""},
    {"FRemainAmount", "FNowRemainAmt", "FNowRemainAmt", ""},
    {"FCheckAmount", "FNowCheckAmt", "FNowCheckAmt", ""},
    {"FBillRemainAmount", "FRemainAmount", "FRemainAmount", "FRemainAmount"},
    {"FQty", "", "FCheckQty", ""},
    {"FRemainQty", "", "FNowRemainQty", ""},
    {"FCheckQty", "", "FNowCheckQty", ""},
    {"FBillRemainQty", "", "FRemainQty", ""},
    {"FQtyDecimal", "", "FQtyDecimal", ""},
    {"FPrice", "FTaxPrice", "FTaxPrice", ""},
    {"FRate", "FExchangeRate", "FExchangeRate", ""},
    {"FAmtOfQty", "", "FCheckAmountFor", ""},
    {"FAmtDecimal", "", "", ""},
    {"FUnitID", "", "", ""},
    {"FCurrencyID", "", "", ""},
}};

// Side-1 keys first, then side-2 keys; the order is the order of the record's copied keys.
constexpr std::array<std::pair<std::string_view, std::string_view>, 47> kChkInfoFields = {{
    {"FContactID", "1|FID"},
    {"FBillID", "1|FBillID"},
    {"FInvoiceID", "1|FBillID"},
    {"FType", "1|FType"},
    {"FIsinit", "1|FIsinit"},
    {"FEntryID", "1|FEntryID"},
    {"FItemID", "1|FItemID"},
    {"FUnitID", "1|FUnitID"},
    {"FAuxPropID", "1|FAuxPropID"},
    {"FDetailID", "1|FDetailID"},
    {"FSRCAmount", "1|FSRCAmount"},
    {"FSRCAmountFor", "1|FSRCAmountFor"},
    {"FAccountID", "1|FAccountID"},
    {"FDC", "1|FDC"},
    {"FContractNo", "1|FContractNo"},
    {"FContractEntryID", "1|FContractEntryID"},
    {"FOrderNo", "1|FOrderNo"},
    {"FOrderInterID", "1|FOrderInterID"},
    {"FOrderType", "1|FOrderType"},
    {"FOrderEntryID", "1|FOrderEntryID"},
    {"FPrice", "1|FPrice"},
    {"FTaxPrice", "1|FTaxPrice"},
    {"FBillRemainAmountFor", "1|FRemainAmountFor"},
    {"FBillRemainAmount", "1|FRemainAmount"},
    {"FBillRemainQty", "1|FRemainQty"},
    {"FType_SRC", "2|FType"},
    {"FBillID_SRC", "2|FbillID"},
    {"FIsinit_SRC", "2|FIsInit"},
    {"FEntryID_SRC", "2|FEntryID"},
    {"FContactID_SRC", "2|FID"},
    {"FContractNo_SRC", "2|FContractNo"},
    {"FContractEntryID_SRC", "2|FContractEntryID"},
    {"FOrderNo_SRC", "2|FOrderNo"},
    {"FOrderInterID_SRC", "2|FOrderInterID"},
    {"FOrderType_SRC", "2|FOrderType"},
    {"FOrderEntryID_SRC", "2|FOrderEntryID"},
    {"FItemID_SRC", "2|FItemID"},
    {"FUnitID_SRC", "2|FUnitID"},
    {"FAuxPropID_SRC", "2|FAuxPropID"},
    {"FDetailID_SRC", "2|FDetailID"},
    {"FSRCAmount_SRC", "2|FSRCAmount"},
    {"FSRCAmountFor_SRC", "2|FSRCAmountFor"},
    {"FAccountID_SRC", "2|FAccountID"},
    {"FDC_SRC", "2|FDC"},
    {"FBillRemainAmountFor_SRC", "2|FRemainAmountFor"},
    {"FBillRemainAmount_SRC", "2|FRemainAmount"},
    {"FBillRemainQty_SRC", "2|FRemainQty"},
}};

// "FInvoiceID", "FPrice" and "FTaxPrice" have no twin: the mirror keeps the side-1 values.
constexpr std::array<std::string_view, 28> kTwinKeys = {
    "FCheckAmountFor",   "FCheckAmount",
    "FCheckQuantity",    "FContactID",
    "FBillID",           "FType",
    "FIsinit",           "FEntryID",
    "FRemainAmount",     "FRemainAmountFor",
    "FRemainQuantity",   "FItemID",
    "FUnitID",           "FAuxPropID",
    "FDetailID",         "FSRCAmount",
    "FSRCAmountFor",     "FContractNo",
    "FContractEntryID",  "FOrderNo",
    "FOrderInterID",     "FOrderType",
    "FOrderEntryID",     "FBillRemainQty",
    "FBillRemainAmount", "FBillRemainAmountFor",
    "FAccountID",        "FDC",
};

}  // namespace

// The local mode is tested first, so lCheckWithQty has no effect when lCheckAmtFor is 1.
// "FAmountFor", for example, gives "FCheckAmountFor" in mode 0 and "FCheckAmount" in mode 1.
DictionaryPtr GetAmtFieldMap(int32_t lCheckAmtFor, int32_t lCheckWithQty) {
    auto map = NewDictionary();
    // An unknown mode yields an empty dictionary, not a null one. Without this test a mode such as
    // 2 would fall through to the mode 0 columns below.
    if (lCheckAmtFor != 0 && lCheckAmtFor != 1) return map;
    for (const auto& m : kMeasures) {
        std::string_view column = lCheckAmtFor == 1    ? m.local
                                  : lCheckWithQty != 0 ? m.with_qty
                                                       : m.plain;
        // Both modes store all 19 measures, so the set of keys does not depend on the mode or the
        // quantity flag, just the columns do.
        map->SetItem(m.measure, std::string(column));
    }
    return map;
}

// A value has the form "side|column": "FContactID_SRC" maps to "2|FID", the FID column of the
// side-2 row. Two keys may share a source, as "FBillID" and "FInvoiceID" both read "1|FBillID".
DictionaryPtr GetChkInfoFieldMap() {
    auto map = NewDictionary();
    for (const auto& [key, source] : kChkInfoFields) map->SetItem(key, std::string(source));
    return map;
}

// The twin's name is made by suffix alone. A key added to kTwinKeys therefore needs a "_SRC" key
// in the records too, or the exchange in the mirror would add one.
DictionaryPtr GetSrcKeyMap() {
    auto map = NewDictionary();
    for (std::string_view key : kTwinKeys) map->SetItem(key, std::string(key) + "_SRC");
    return map;
}

// Exchanges the two values while the keys keep their places. It changes the dictionary d points
// to, which other holders of the pointer also see. A null d raises, so the result is true whenever
// the call returns.
bool SwapDictItems(DictionaryPtr& d, const std::string& sKey1, const std::string& sKey2) {
    if (!d) Raise(kErrObjectNotSet);
    // Both values are held in locals before the first write, which would otherwise overwrite one
    // of them. With two equal keys the item ends up unchanged.
    Variant item1 = d->Item(sKey1);
    Variant item2 = d->Item(sKey2);
    d->SetItem(sKey1, std::move(item2));
    d->SetItem(sKey2, std::move(item1));
    return true;
}

// The exchanges run on a clone, so the caller's record stays as it was. A record with "FBillID" 7
// and "FBillID_SRC" 9 gives a mirror with 9 and 7.
DictionaryPtr MakeMirrorRecord(const DictionaryPtr& record, const DictionaryPtr& dMirror) {
    if (!record || !dMirror) Raise(kErrObjectNotSet);
    DictionaryPtr mirror = record->Clone();
    // Dictionary positions count from 1. The exchanges build on one another, so a pair listed a
    // second time, in either direction, would undo the first exchange.
    for (int32_t i = 1; i <= dMirror->Count(); ++i)
        SwapDictItems(mirror, dMirror->Key(i), dMirror->ItemAt(i).ToString());
    return mirror;
}

}  // namespace arp::billsvc
