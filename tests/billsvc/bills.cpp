/*
 * Builds recordsets in memory from plain Bill values and reads cells, records and keys back for
 * checking. MakeBills first settles the column list and then fills each row by walking that same
 * list, so cells and fields stay aligned even when a column is left out. At works on a clone with
 * the filter cleared, so it can find rows that a filter on the caller's recordset hides.
 */
#include "bills.h"

namespace arp::billsvc::testing {

ado::RecordsetPtr MakeBills(const std::vector<Bill>& bills, const std::string& without) {
    using ado::FieldInfo;
    std::vector<FieldInfo> fields;
    // A name equal to `without` never enters the list, and since the rows are built from the list
    // it gets no cell either.
    auto add = [&](const char* name, int32_t type) {
        if (name != without) fields.push_back({name, type, 0, ado::adFldUnspecified});
    };
    const char* ints[] = {"FID",           "FBillID",    "FType",         "FIsinit",
                          "FEntryID",      "FItemID",    "FUnitID",       "FAuxPropID",
                          "FDetailID",     "FAccountID", "FDC",           "FContractEntryID",
                          "FOrderInterID", "FOrderType", "FOrderEntryID", "FRemark",
                          "FQtyDecimal",   "FCurrencyID"};
    const char* doubles[] = {
        "FSRCAmount",       "FSRCAmountFor", "FPrice",        "FTaxPrice",       "FExchangeRate",
        "FRemainAmountFor", "FRemainAmount", "FRemainQty",    "FCheckAmountFor", "FNowRemainAmtFor",
        "FNowCheckAmtFor",  "FCheckAmount",  "FNowRemainAmt", "FNowCheckAmt",    "FCheckQty",
        "FNowRemainQty",    "FNowCheckQty"};
    for (const char* n : ints) add(n, ado::adInteger);
    for (const char* n : doubles) add(n, ado::adDouble);
    add("FContractNo", ado::adVarWChar);
    add("FOrderNo", ado::adVarWChar);
    add("FCustomer", ado::adVarWChar);
    add("FDate", ado::adDate);

    std::vector<std::vector<Variant>> rows;
    for (const Bill& b : bills) {
        std::vector<Variant> row;
        // The chain picks a cell by column name, and columns without a branch fall to a zero of
        // their type. A bill with bill_id 3 and amount_for 100 gives FContractNo "CN-3",
        // FRemainAmountFor 100 and FExchangeRate 0.0. The now_remain test must stay ahead of the
        // shared amount_for branch, which would otherwise take FNowRemainAmtFor and lose the text.
        for (const FieldInfo& f : fields) {
            const std::string& n = f.name;
            Variant v;
            if (n == "FID")
                v = int32_t{7};
            else if (n == "FBillID")
                v = b.bill_id;
            else if (n == "FType")
                v = b.type;
            else if (n == "FEntryID")
                v = b.entry_id;
            else if (n == "FRemark")
                v = b.remark;
            else if (n == "FQtyDecimal")
                v = b.qty_decimal;
            else if (n == "FCurrencyID")
                v = b.currency;
            else if (n == "FTaxPrice" || n == "FPrice")
                v = b.price;
            else if (n == "FNowRemainAmtFor" && b.now_remain)
                v = b.now_remain;
            else if (n == "FRemainAmountFor" || n == "FCheckAmountFor" || n == "FNowRemainAmtFor")
                v = b.amount_for;
            else if (n == "FDate")
                v = b.date;
            else if (n == "FRemainAmount" || n == "FCheckAmount" || n == "FNowRemainAmt")
                v = b.amount;
            else if (n == "FRemainQty" || n == "FCheckQty" || n == "FNowRemainQty")
                v = b.qty;
            else if (n == "FContractNo")
                v = "CN-" + std::to_string(b.bill_id);
            else if (n == "FOrderNo")
                v = "";
            else if (n == "FCustomer")
                v = b.customer;
            else if (f.type == ado::adDouble)
                v = 0.0;
            else
                v = int32_t{0};
            row.push_back(v);
        }
        rows.push_back(std::move(row));
    }
    auto rs = ado::NewRecordset();
    rs->Load(std::move(fields), std::move(rows));
    return rs;
}

// Rows count from zero: row 2 means MoveFirst and then two MoveNext calls. The row must exist, as
// nothing here checks for the end.
double At(const ado::RecordsetPtr& rs, int row, const std::string& column) {
    auto view = rs->Clone();
    view->SetFilter("");
    view->MoveFirst();
    for (int i = 0; i < row; ++i) view->MoveNext();
    return view->Value(column).ToDouble();
}

DictionaryPtr Rec(const VectorPtr& v, int i) { return v->Item(i).As<Dictionary>(); }

std::vector<std::string> Keys(const DictionaryPtr& d) {
    std::vector<std::string> keys;
    // Dictionary positions start at 1, so the loop runs up to and including Count.
    for (int32_t i = 1; i <= d->Count(); ++i) keys.push_back(d->Key(i));
    return keys;
}

}  // namespace arp::billsvc::testing
