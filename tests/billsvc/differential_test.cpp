// The settlement and the allocation on random inputs, held against what an earlier build gave
// for the same seeds: every return value, record, row, filter, position, option, switch and
// yield. Inputs stray on purpose outside the well-trodden path (missing columns, Nulls, texts in
// number columns, rows already finished, earlier records in the Vector, odd maps) so that the
// error paths and what they leave behind are held too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billsvc/allocation.h"
#include "billsvc/settlement.h"
#include "platform/automation/yield.h"
#include "support/snapshot.h"

namespace arp::billsvc {
namespace {

using arp::testing::HoldAgainstGolden;
using arp::testing::Rng;
using arp::testing::Snapshot;

// Builds one settlement or allocation case from a seed, runs it and writes the outcome into a
// Snapshot text, which HoldAgainstGolden holds against a recorded file. The Random helpers and the
// cell functions draw all their choices from the one Rng of the case. The order of draws is
// therefore part of the recorded results: a draw added, removed or moved shifts the later values
// of that seed. The yield hook and the lookup lambda record what the code under test calls while
// it runs.
constexpr int kSeeds = 500;

// --- settlement inputs -------------------------------------------------------------------------

struct Column {
    const char* name;
    int32_t type;
};

// The names here are the canonical spelling that Cell compares against exactly. The list is also
// drawn from when a column is dropped, so its order and length influence the cases.
const std::vector<Column>& BillColumns() {
    static const std::vector<Column> columns = {
        {"FID", ado::adInteger},
        {"FBillID", ado::adInteger},
        {"FType", ado::adInteger},
        {"FIsinit", ado::adInteger},
        {"FEntryID", ado::adInteger},
        {"FItemID", ado::adInteger},
        {"FUnitID", ado::adInteger},
        {"FAuxPropID", ado::adInteger},
        {"FDetailID", ado::adInteger},
        {"FAccountID", ado::adInteger},
        {"FDC", ado::adInteger},
        {"FContractEntryID", ado::adInteger},
        {"FOrderInterID", ado::adInteger},
        {"FOrderType", ado::adInteger},
        {"FOrderEntryID", ado::adInteger},
        {"FRemark", ado::adInteger},
        {"FQtyDecimal", ado::adInteger},
        {"FCurrencyID", ado::adInteger},
        {"FSRCAmount", ado::adDouble},
        {"FSRCAmountFor", ado::adDouble},
        {"FPrice", ado::adDouble},
        {"FTaxPrice", ado::adDouble},
        {"FExchangeRate", ado::adDouble},
        {"FRemainAmountFor", ado::adDouble},
        {"FRemainAmount", ado::adDouble},
        {"FRemainQty", ado::adDouble},
        {"FCheckAmountFor", ado::adDouble},
        {"FNowRemainAmtFor", ado::adDouble},
        {"FNowCheckAmtFor", ado::adDouble},
        {"FCheckAmount", ado::adDouble},
        {"FNowRemainAmt", ado::adDouble},
        {"FNowCheckAmt", ado::adDouble},
        {"FCheckQty", ado::adDouble},
        {"FNowRemainQty", ado::adDouble},
        {"FNowCheckQty", ado::adDouble},
        {"FDept", ado::adDouble},
        {"FContractNo", ado::adVarWChar},
        {"FOrderNo", ado::adVarWChar},
        {"FCustomer", ado::adVarWChar},
        {"FDate", ado::adDate},
    };
    return columns;
}

// Amounts that make equal pairs, pairs a cent apart in binary, exponent-sized values and zero.
const std::vector<double> kAmounts = {10,  20,  30,     40,    50,   60, 100,  0.1,
                                      0.2, 0.3, 100.01, 33.33, 12.5, 7,  1e-5, 0};

// The amounts of one row are drawn together, before its cells, so that the columns of the row
// agree with each other whatever order they are filled in.
struct BillRow {
    double amount_for, remain_for, checked_for, bill_remain_for;
    double amount, remain, bill_remain;
    double qty, remain_qty, price;
};

// Draws a signed amount first and derives the open, checked and local figures from it, with a
// share of rows that do not add up on purpose.
BillRow RandomAmounts(Rng& rng, bool mostly_negative) {
    BillRow r{};
    double a = rng.Pick(kAmounts);
    if (rng.Percent(mostly_negative ? 70 : 25)) a = -a;
    r.amount_for = a;
    // 70% of the rows are fully open, 15% half open, and 15% get an unrelated amount that may be
    // larger than the bill or of the other sign.
    r.remain_for = rng.Percent(70) ? a : (rng.Percent(50) ? a / 2 : rng.Pick(kAmounts));
    // Follows from the line above: 40 with 20 open gives 20 checked, while 10 with an unrelated 30
    // open gives -20.
    r.checked_for = a - r.remain_for;
    // In one row of five the bill's own remainder lies 10 above the amount, for example 50 for a
    // 40, so it disagrees with the row.
    r.bill_remain_for = rng.Percent(80) ? a : a + 10;
    // A local amount of 0 beside a non-zero foreign one is wanted here; otherwise it is the
    // foreign amount times a rate of 1, 7.1 or 0.5.
    r.amount = rng.Percent(20) ? 0.0 : a * rng.Pick(std::vector<double>{1, 7.1, 0.5});
    r.remain = rng.Percent(85) ? r.amount : r.amount / 4;
    r.bill_remain = r.amount;
    r.qty = rng.Pick(std::vector<double>{0, 1, 2, 3, 5, 2.5});
    r.remain_qty = rng.Percent(80) ? r.qty : r.qty / 2;
    r.price = rng.Pick(std::vector<double>{0, 10, 3, 2.5, 7});
    return r;
}

Variant RandomNumberCell(Rng& rng, double value, int32_t type) {
    // The text loses its decimals through the cast: a price of 2.5 becomes "2".
    if (rng.Percent(2)) return Variant(std::to_string(static_cast<int>(value)));  // a text
    if (type == ado::adInteger) return Variant(static_cast<int32_t>(value));
    return Variant(value);
}

// Picks a value by canonical column name, so callers must translate a lower-case field name first.
// Columns without a branch of their own reach the general draw at the end: sometimes Null,
// otherwise a small number of the column's type.
Variant Cell(Rng& rng, const std::string& column, int32_t type, const BillRow& r, int32_t bill_id) {
    auto number = [&](double v) { return RandomNumberCell(rng, v, type); };
    if (column == "FID") return int32_t{1 + rng.Below(3)};
    if (column == "FBillID") return bill_id;
    if (column == "FType") return int32_t{rng.Percent(80) ? 1000000 : 1000001};
    if (column == "FEntryID") return int32_t{1 + rng.Below(3)};
    // The same zero comes as an integer, a double or a text, and now and then as Null. The draws
    // are taken in turn, so the 12% chance of 1, a finished row, applies only to rows that passed
    // the first three.
    if (column == "FRemark") {
        if (rng.Percent(2)) return Variant::Null();
        if (rng.Percent(4)) return 0.0;
        if (rng.Percent(3)) return "0";
        return int32_t{rng.Percent(12) ? 1 : 0};
    }
    if (column == "FQtyDecimal") {
        if (rng.PerMille(5)) return Variant::Null();
        return int32_t{rng.Below(4)};
    }
    if (column == "FCurrencyID") return int32_t{1 + rng.Below(3)};
    if (column == "FTaxPrice" || column == "FPrice") return number(r.price);
    if (column == "FCheckAmountFor") return r.amount_for;
    if (column == "FNowRemainAmtFor") {
        // std::to_string writes six decimals, so 30 becomes "30.000000" and 1e-5 becomes
        // "0.000010".
        if (rng.Percent(2)) return Variant(std::to_string(r.remain_for));
        return r.remain_for;
    }
    if (column == "FNowCheckAmtFor") return r.checked_for;
    if (column == "FNowCheckAmt" || column == "FNowCheckQty") {
        if (rng.PerMille(3)) return Variant::Null();
        return rng.Percent(80) ? 0.0 : 1.5;
    }
    if (column == "FRemainAmountFor") return r.bill_remain_for;
    if (column == "FCheckAmount") return r.amount;
    if (column == "FNowRemainAmt") return r.remain;
    if (column == "FRemainAmount") return r.bill_remain;
    if (column == "FCheckQty") return r.qty;
    if (column == "FNowRemainQty") return r.remain_qty;
    if (column == "FRemainQty") return r.qty;
    // RandomSwitch can choose this column, so fractions and an exponent-sized value also occur in
    // a switch column.
    if (column == "FDept") return rng.Pick(std::vector<double>{1.5, 2, 1e-5, 0.1});
    if (column == "FCustomer") {
        if (rng.PerMille(3)) return Variant::Null();
        // "C1" and "c1" differ only in case, and "A'B" carries the quote character that delimits
        // texts in a filter.
        return rng.Pick(std::vector<std::string>{"C1", "C2", "c1", "A'B", "C 3"});
    }
    if (column == "FContractNo") {
        if (rng.Percent(3)) return Variant::Null();
        return rng.Pick(std::vector<std::string>{"CN-1", "A'B", "", "CN-2"});
    }
    if (column == "FOrderNo") return rng.Percent(5) ? Variant::Null() : Variant("");
    if (column == "FDate") {
        Date d = Date::FromYmd(2024, 3, 1 + rng.Below(3));
        // Half a day added to the serial gives noon, so two rows can share a date and still differ
        // in value.
        if (rng.Percent(10)) d = Date(d.Serial() + 0.5);
        return d;
    }
    if (rng.Percent(4)) return Variant::Null();
    if (type == ado::adDouble) return rng.Pick(std::vector<double>{0, 1.25, 3});
    return int32_t{rng.Below(5)};
}

// Builds one side's bills: first the columns, which may be lower-cased, reduced by one or
// shuffled, then the rows in that same column order. Rows may be 0, which gives a recordset with
// columns and no data.
ado::RecordsetPtr RandomBills(Rng& rng, int rows, int32_t first_id, bool negative_side) {
    std::vector<ado::FieldInfo> fields;
    const bool lower = rng.Percent(30);
    // An empty text matches no column name, so in the other 96% of the sets nothing is dropped.
    const std::string dropped = rng.Percent(4) ? rng.Pick(BillColumns()).name : "";
    for (const Column& c : BillColumns()) {
        if (c.name == dropped) continue;
        std::string name = lower ? ToLowerAscii(c.name) : std::string(c.name);
        fields.push_back({name, c.type, 0, ado::adFldUnspecified});
    }
    if (rng.Percent(10)) {
        // Walks from the end and swaps each place with one at or before it, so every column is
        // kept exactly once.
        for (size_t i = fields.size(); i > 1; --i)
            std::swap(fields[i - 1], fields[static_cast<size_t>(rng.Below(static_cast<int>(i)))]);
    }
    std::vector<std::vector<Variant>> data;
    for (int i = 0; i < rows; ++i) {
        BillRow amounts = RandomAmounts(rng, negative_side && rng.Percent(50));
        // One row in ten takes the first id again, which gives several rows for one bill. The
        // callers start at 1 and 1001 with fewer than 60 rows, so the ids of the two sides never
        // meet.
        int32_t bill_id = rng.Percent(10) ? first_id : first_id + i;
        std::vector<Variant> row;
        // The field may be lower-cased, so its canonical name is found without regard to case
        // before Cell is asked.
        for (const ado::FieldInfo& f : fields) {
            std::string canonical;
            for (const Column& c : BillColumns()) {
                if (EqualsNoCase(c.name, f.name)) canonical = c.name;
            }
            row.push_back(Cell(rng, canonical, f.type, amounts, bill_id));
        }
        data.push_back(std::move(row));
    }
    auto rs = ado::NewRecordset();
    rs->Load(std::move(fields), std::move(data));
    return rs;
}

// Of nine draws one gives no switch at all, one an empty dictionary and seven a filled one; no
// switch and an empty one are kept apart as separate inputs.
DictionaryPtr RandomSwitch(Rng& rng) {
    switch (rng.Below(9)) {
        case 0:
            return nullptr;
        case 1:
            return NewDictionary();
        default:
            break;
    }
    // Some forms pair columns of unlike types, such as a customer text with a currency number or a
    // date with an id, and one spells its key in lower case.
    static const std::vector<std::vector<std::pair<const char*, const char*>>> forms = {
        {{"FCustomer", "FCustomer"}},
        {{"FDate", "FDate"}},
        {{"FCurrencyID", "FCurrencyID"}},
        {{"fcustomer", "FCurrencyID"}, {"FDept", "FDept"}},
        {{"FCustomer", "FContractNo"}},
        {{"FCustomer", "FCustomer"}, {"FDate", "FID"}},
        {{"FDept", "FDept"}},
    };
    auto d = NewDictionary();
    for (const auto& [filter, key] : rng.Pick(forms)) d->SetItem(filter, key);
    return d;
}

// Records of an earlier settlement already in the caller's Vector.
void AddEarlierRecords(Rng& rng, Vector& v) {
    int n = 1 + rng.Below(3);
    for (int i = 0; i < n; ++i) {
        auto rec = NewDictionary();
        rec->SetItem(rng.Jumble("FCheckQuantity"), rng.Pick(std::vector<double>{1, -2, 0}));
        rec->SetItem("FCheckAmountFor", rng.Pick(kAmounts));
        rec->SetItem("FCheckAmount", rng.Pick(kAmounts));
        // Ids 1 to 3 are also the first ids of the source side, so an earlier record can belong to
        // a bill that is now being settled.
        rec->SetItem(rng.Jumble("FBillID"), int32_t{1 + rng.Below(3)});
        rec->SetItem("FType", int32_t{1000000});
        // One record in five lacks this key altogether, which is not the same input as a key
        // holding 0.
        if (rng.Percent(80)) rec->SetItem("FEntryID", int32_t{1});
        rec->SetItem("FBillRemainQty", 3.0);
        rec->SetItem("FBillRemainAmountFor", rng.Pick(kAmounts));
        rec->SetItem("FBillRemainAmount", rng.Pick(kAmounts));
        v.Add(rec);
    }
    // A plain number among the records: code that expects a dictionary in every place meets
    // something else here.
    if (rng.Percent(5)) v.Add(Variant(int32_t{5}));
}

// A check-information field map beyond the standard one: keys that overwrite computed keys,
// another side number, a missing column part.
DictionaryPtr RandomKeyMap(Rng& rng) {
    // Starts from the standard map and returns it unchanged in 70% of the cases. Otherwise each
    // entry is drawn on its own, so a map may carry none of them or several at once.
    DictionaryPtr keys = GetChkInfoFieldMap();
    if (rng.Percent(70)) return keys;
    if (rng.Percent(50)) keys->SetItem("FCheckAmount", "2|FID");
    if (rng.Percent(50)) keys->SetItem("FExtra", "1|FCustomer");
    // A lower-case key, so it matters whether the map regards it as the same key as FBillID.
    if (rng.Percent(30)) keys->SetItem("fbillid", "2|FEntryID");
    if (rng.Percent(20)) keys->SetItem("FOther", "3|FDC");
    if (rng.Percent(5)) keys->SetItem("FBroken", "1");
    return keys;
}

// One draw in four gives no map, two give the standard one and one an altered one, in which each
// change is again drawn on its own.
DictionaryPtr RandomMirrorMap(Rng& rng) {
    switch (rng.Below(4)) {
        case 0:
            return nullptr;
        case 1:
        case 2:
            return GetSrcKeyMap();
        default:
            break;
    }
    DictionaryPtr mirror = GetSrcKeyMap();
    if (rng.Percent(50)) mirror->SetItem("FInvoiceID", "FPrice");
    if (rng.Percent(50)) mirror->SetItem("FMissing", "FMissing_SRC");
    if (rng.Percent(50)) mirror->SetItem("FDC", "FDC");
    if (rng.Percent(30)) mirror->Remove("FBillID");
    return mirror;
}

// Collects what is seen only while the settlement runs; SettlementCase writes both fields into the
// snapshot afterwards.
struct Observed {
    int yields = 0;
    std::string lookups;
};

// Draws the inputs, then enters at one of three levels: AmtSettlement, SettleGroup or SettleRows.
// The inputs are written out after the run, because the calls may change them in place and those
// changes belong to the result.
std::string SettlementCase(uint64_t seed) {
    Rng rng(seed);
    Observed seen;
    ScopedYieldHook hook([&] { ++seen.yields; });
    // Stands in for the database: it answers a scale of 2 and logs each dsn in brackets, so the
    // number and order of lookups are held too.
    CurrencyScaleLookup lookup = [&](const std::string& dsn) {
        seen.lookups += "[" + dsn + "]";
        return 2;
    };
    // Repeated entries are weights: of twelve, six are 0, five are 1 and one is 2.
    const int32_t amt_for = rng.Pick(std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2});
    const int32_t with_qty = rng.Pick(std::vector<int32_t>{0, 0, 1, 1, -1, 7});
    const int big = rng.Percent(10) ? 60 : 20;
    ado::RecordsetPtr src = rng.Percent(3) ? nullptr : RandomBills(rng, rng.Below(big), 1, true);
    ado::RecordsetPtr dest =
        rng.Percent(6) ? nullptr : RandomBills(rng, rng.Below(big), 1001, rng.Percent(30));
    VectorPtr chk = rng.Percent(3) ? nullptr : NewVector();
    if (chk && rng.Percent(10)) AddEarlierRecords(rng, *chk);
    DictionaryPtr sw = RandomSwitch(rng);

    Snapshot out;
    // Forms 0 to 6 go through AmtSettlement, 7 through SettleGroup, 8 and 9 through SettleRows;
    // form 9 without a source set runs like form 8.
    const int form = rng.Below(10);
    if (form < 7) {
        out.Line("mode", Variant(std::to_string(amt_for) + "/" + std::to_string(with_qty)));
        out.Line("ok", AmtSettlement("dsn-a", src, dest, chk, amt_for, with_qty, sw, lookup));
        // 1 - amt_for turns 0 into 1 and 1 into 0, but 2 into -1, so a mode outside the usual ones
        // is also tried on rows that have already been worked on.
        if (form == 6) {
            // A second settlement over the same objects, in another mode.
            out.Line("again",
                     AmtSettlement("dsn-b", src, dest, chk, 1 - amt_for, with_qty, sw, lookup));
        }
    } else {
        DictionaryPtr fields = GetAmtFieldMap(amt_for, with_qty);
        // The dsn has no parameter of its own at this level; it travels in the field map under
        // this key.
        fields->SetItem("sDsn", "dsn-c");
        DictionaryPtr keys = RandomKeyMap(rng);
        DictionaryPtr mirror = RandomMirrorMap(rng);
        const std::string filter =
            rng.Pick(std::vector<std::string>{"", "FCustomer = 'C1'", "FCurrencyID = 2"});
        if (form == 7) {
            out.Line("group", SettleGroup(src, dest, chk, fields, keys, amt_for, with_qty, filter,
                                          mirror, lookup));
        } else {
            // Settles a set against itself: a clone serves as the second side, and the two filters
            // split the rows into positive and negative amounts.
            const bool same_set = form == 9 && src;
            ado::RecordsetPtr b = same_set ? src->Clone() : dest;
            const std::string col = fields->Item("FAmountFor").ToString();
            std::string fa = same_set ? col + " > 0" : filter;
            std::string fb = same_set ? col + " < 0" : filter;
            // An error raised here is a valid result: its number and description are recorded in
            // place of the "rows" line, and the state it leaves behind is still written out below.
            try {
                out.Line("rows", SettleRows(src, b, chk, fields, keys, same_set ? 1 : 0, amt_for,
                                            with_qty, fa, fb, mirror, lookup));
            } catch (const Error& e) {
                out.Text("raised", std::to_string(e.Number()) + " " + e.Description());
            }
            // In the same-set case b is the clone, which the "dest" line further down does not
            // show.
            out.Line("b", b);
        }
        out.Line("keys", keys);
        out.Line("fields", fields);
        out.Line("mirror", mirror ? Variant(mirror) : Variant::Nothing());
    }
    out.Line("yields", seen.yields);
    out.Text("lookups", seen.lookups);
    out.Line("switch", sw ? Variant(sw) : Variant::Nothing());
    out.Line("src", src);
    out.Line("dest", dest);
    out.Line("chk", chk ? Variant(chk) : Variant::Nothing());
    return out.str();
}

// --- allocation inputs -------------------------------------------------------------------------

const std::vector<const char*> kAllocColumns = {
    "FCap",        "FCap2",        "FOut1",          "FOut2",           "FSrc",
    "FRate",       "FDec",         "FTax",           "FKind",           "Fqty_plan",
    "FQty_remain", "FAmount_Plan", "FAmount_remain", "FAmountFor_Plan", "FAmountFor_remain"};

// Any column may hold the text "x", drawn before the column is looked at. FCap includes negative
// and zero capacities, and "12.5" as a text beside the number 12.5.
Variant AllocCell(Rng& rng, const std::string& column) {
    if (rng.PerMille(2)) return "x";
    if (column == "FCap") {
        if (rng.Percent(3)) return "12.5";
        return rng.Pick(std::vector<double>{10, 30, 50, 40, -20, 0, 80, 0.1, 12.5});
    }
    if (column == "FCap2") return rng.Pick(std::vector<double>{0, 30, 5});
    if (column == "FSrc") {
        if (rng.Percent(5)) return Variant::Null();
        // 0.125 is exact in binary and lies exactly halfway between 0.12 and 0.13, which makes it
        // a real tie when rounded to two decimals.
        return rng.Pick(std::vector<double>{0, 50, 1.25, -3, 0.125, 7});
    }
    if (column == "FRate") {
        if (rng.PerMille(5)) return Variant::Null();
        return rng.Pick(std::vector<double>{0.17, 0, 1, 0.5, 2.5});
    }
    if (column == "FDec") {
        if (rng.PerMille(5)) return Variant::Null();
        return int32_t{rng.Below(4)};
    }
    if (column == "FKind") return int32_t{rng.Below(2)};
    return rng.Pick(std::vector<double>{0, 1, 2.5, 100});
}

// Builds one allocation option: type 0 shares out FAmount, while types 1 and 2 name source, rate
// and decimals columns instead. Two options of a case may name the same output column, so a later
// one can meet values written by an earlier one.
DictionaryPtr RandomOption(Rng& rng) {
    auto o = NewDictionary();
    auto put = [&](const char* key, Variant value) {
        // Leaves a key out in 1% of the cases, so missing option keys are tried as well. The
        // second capacity column is set without this helper and has its own odds.
        if (!rng.PerMille(10)) o->SetItem(rng.Jumble(key), std::move(value));
    };
    const bool sharing = rng.Percent(55);
    const char* out = rng.Pick(std::vector<const char*>{"FOut1", "FOut2", "FTax"});
    put("FType", sharing ? Variant(rng.Percent(80) ? Variant(int32_t{0}) : Variant("0"))
                         : Variant(int32_t{1 + rng.Below(2)}));
    put("FFieldName", out);
    put("FChkFieldName", rng.Percent(2) ? "FNope" : "FCap");
    // A blank second capacity column is not trimmed: " " names a column the rows lack.
    if (rng.PerMille(30)) {
        o->SetItem("FChkFieldName2", " ");
    } else if (rng.Percent(60)) {
        // Three inputs are kept apart: the key missing, the key with an empty text, and the key
        // naming FCap2.
        o->SetItem("FChkFieldName2", rng.Percent(30) ? "" : "FCap2");
    }
    if (sharing) {
        // 1000 is more than small row sets can hold and -50 has the opposite sign to most
        // capacities, so a remainder and negative sharing both occur.
        put("FAmount", rng.Pick(std::vector<double>{100, 0, -50, 35.5, 1000, 0.3}));
    } else {
        put("FSrcFieldName", "FSrc");
        put("FRateFieldName", rng.Pick(std::vector<const char*>{"", " ", "FRate", "FRate"}));
        put("FRateType", int32_t{rng.Below(2)});
        put("FDecimal", rng.Pick(std::vector<const char*>{"", "FDec", "  ", "FDec"}));
    }
    return o;
}

DictionaryPtr RandomSwitches(Rng& rng) {
    if (rng.Percent(10)) return nullptr;
    auto d = NewDictionary();
    for (const char* key : {"bSwitchRobEntry", "bCanOverAmt", "bCopyFields"}) {
        // An absent switch is a separate input from one set to False.
        if (rng.Percent(40)) continue;
        Variant value = rng.Percent(50);
        // -1 is the number behind a Visual Basic True, and "True" its text form; both appear
        // beside real booleans.
        if (rng.Percent(15)) value = rng.Percent(50) ? Variant(int32_t{-1}) : Variant("True");
        d->SetItem(rng.Jumble(key), value);
    }
    return d;
}

// Method 0 runs GetSwitchDataExt, 1 GetSwitchData and 2 GetSwitchVectData. The options, switches
// and message are drawn or set before the branch, so all three methods record the same kinds of
// lines.
std::string AllocationCase(uint64_t seed) {
    Rng rng(seed);
    int yields = 0;
    ScopedYieldHook hook([&] { ++yields; });
    const int method = rng.Below(3);
    const int rows = rng.Percent(5) ? 0 : 1 + rng.Below(25);
    VectorPtr options = NewVector();
    for (int i = 1 + rng.Below(4); i > 0; --i) options->Add(RandomOption(rng));
    DictionaryPtr switches = RandomSwitches(rng);
    // Starts non-empty so that the snapshot shows whether the call replaced the message or left it
    // alone.
    std::string err = "left over";
    Snapshot out;

    if (method == 2) {
        auto v = NewVector();
        for (int r = 0; r < rows; ++r) {
            if (rng.PerMille(5)) {
                // Puts a bare number where the other elements are row dictionaries.
                v->Add(Variant(int32_t{r}));
                continue;
            }
            auto row = NewDictionary();
            for (const char* c : kAllocColumns) {
                if (!rng.PerMille(3))
                    row->SetItem(rng.Percent(10) ? rng.Jumble(c) : c, AllocCell(rng, c));
            }
            v->Add(row);
        }
        out.Line("ok", GetSwitchVectData(v, options, err));
        out.Line("rows", v);
    } else {
        std::vector<ado::FieldInfo> fields;
        for (const char* c : kAllocColumns) {
            if (rng.PerMille(3)) continue;
            int32_t type = std::string(c) == "FDec" || std::string(c) == "FKind" ? ado::adInteger
                                                                                 : ado::adDouble;
            // Each column draws its own spelling, so one recordset can mix both, unlike
            // RandomBills, where the whole set is lower-cased.
            fields.push_back({rng.Percent(20) ? ToLowerAscii(c) : std::string(c), type, 0,
                              ado::adFldUnspecified});
        }
        std::vector<std::vector<Variant>> data;
        for (int r = 0; r < rows; ++r) {
            std::vector<Variant> row;
            for (const ado::FieldInfo& f : fields) {
                std::string canonical;
                for (const char* c : kAllocColumns) {
                    if (EqualsNoCase(c, f.name)) canonical = c;
                }
                row.push_back(AllocCell(rng, canonical));
            }
            data.push_back(std::move(row));
        }
        auto rs = ado::NewRecordset();
        rs->Load(std::move(fields), std::move(data));
        // FKind is usually 0 or 1, so the filter hides about half the rows. The column may have
        // been dropped above, hence the check before filtering on it.
        if (rng.Percent(15) && rs->HasField("FKind")) rs->SetFilter("FKind = 1");
        // Starts the run away from the first row. The end is tested after filtering, because the
        // filter may have left no row to move from.
        if (rng.Percent(10) && !rs->EOF_()) rs->MoveNext();
        if (method == 0) {
            out.Line("ok", GetSwitchDataExt("dsn", rs, options, switches, err));
        } else {
            out.Line("ok", GetSwitchData(rs, options, err, switches));
        }
        out.Line("rows", rs);
    }
    out.Line("method", method);
    out.Text("err", err);
    out.Line("yields", yields);
    out.Line("options", options);
    out.Line("switches", switches ? Variant(switches) : Variant::Nothing());
    return out.str();
}

// --- the runs ----------------------------------------------------------------------------------

TEST(SettlementDifferential, RandomSettlementsGiveTheRecordedResults) {
    HoldAgainstGolden("billsvc/settlement.golden", "settle-", kSeeds, SettlementCase);
}

TEST(SettlementDifferential, RandomAllocationsGiveTheRecordedResults) {
    HoldAgainstGolden("billsvc/allocation.golden", "alloc-", kSeeds, AllocationCase);
}

// The same seed gives the same text twice in one build: the cases depend on nothing else.
TEST(SettlementDifferential, CasesAreReproducible) {
    // Both runs happen in one process, so anything carried over from the first to the second, such
    // as static state, would show as a difference.
    for (uint64_t seed : {3u, 77u, 401u}) {
        EXPECT_EQ(SettlementCase(seed), SettlementCase(seed)) << "settlement seed " << seed;
        EXPECT_EQ(AllocationCase(seed), AllocationCase(seed)) << "allocation seed " << seed;
    }
}

}  // namespace
}  // namespace arp::billsvc
