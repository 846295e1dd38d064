// One settlement pass: the open rows of two cursors matched first in, first out. Each match
// uses up the whole remaining amount of one row and as much of the other, writes the working
// columns of both rows at once (so every cursor over those rows sees the change), and appends
// a check-information record and its mirror. At the end the remaining balances of every record
// in the Vector are worked out again as running balances per bill entry.
#include <cmath>
#include <string_view>
#include <vector>

#include "billsvc/settlement.h"
#include "common/sys_enums.h"
#include "platform/automation/yield.h"

namespace arp::billsvc {
namespace {

constexpr std::string_view kRemark = "FRemark";

// The columns of the measures the pass reads or writes; "" when the mode does not map one.
struct Measures {
    std::string amount_for, remain_amount_for, check_amount_for, bill_remain_amount_for;
    std::string amount, remain_amount, check_amount, bill_remain_amount;
    std::string qty, remain_qty, check_qty, bill_remain_qty, qty_decimal, price;

    explicit Measures(const Dictionary& d)
        : amount_for(Column(d, "FAmountFor")),
          remain_amount_for(Column(d, "FRemainAmountFor")),
          check_amount_for(Column(d, "FCheckAmountFor")),
          bill_remain_amount_for(Column(d, "FBillRemainAmountFor")),
          amount(Column(d, "FAmount")),
          remain_amount(Column(d, "FRemainAmount")),
          check_amount(Column(d, "FCheckAmount")),
          bill_remain_amount(Column(d, "FBillRemainAmount")),
          qty(Column(d, "FQty")),
          remain_qty(Column(d, "FRemainQty")),
          check_qty(Column(d, "FCheckQty")),
          bill_remain_qty(Column(d, "FBillRemainQty")),
          qty_decimal(Column(d, "FQtyDecimal")),
          price(Column(d, "FPrice")) {}

    static std::string Column(const Dictionary& d, std::string_view measure) {
        return d.Item(measure).ToString();
    }
};

// An unmapped measure is never read: it counts as 0. Nor is it ever written.
double Get(const ado::Recordset& rs, const std::string& column) {
    return column.empty() ? 0.0 : rs.Value(column).ToDouble();
}
void Put(ado::Recordset& rs, const std::string& column, double value) {
    if (!column.empty()) rs.Update(column, Variant(value));
}

// The row used up is settled in full and finished; the partner takes `amount` of its foreign
// amount with the pass's sign.
void UseUpForeignAmount(ado::Recordset& used, ado::Recordset& partner, const Measures& m, double s,
                        double amount) {
    Put(used, m.check_amount_for, Get(used, m.amount_for));
    Put(used, m.remain_amount_for, 0);
    used.Update(kRemark, Variant(int32_t{1}));
    Put(partner, m.check_amount_for, Get(partner, m.check_amount_for) + s * amount);
    Put(partner, m.remain_amount_for, Get(partner, m.remain_amount_for) - s * amount);
}

// The row used up gives its whole remaining local amount; the partner takes it with the pass's
// sign. Returns the amount the used-up row gave.
double MoveLocalAmount(ado::Recordset& used, ado::Recordset& partner, const Measures& m, double s) {
    double x = Get(used, m.remain_amount);
    Put(used, m.check_amount, Get(used, m.check_amount) + x);
    Put(used, m.remain_amount, Get(used, m.remain_amount) - x);
    Put(partner, m.check_amount, Get(partner, m.check_amount) + s * x);
    Put(partner, m.remain_amount, Get(partner, m.remain_amount) - s * x);
    return x;
}

// The row used up settles its whole remaining quantity, which the record shows under `key`; a
// row without a quantity shows 0.
void UseUpQuantity(Dictionary& rec, const std::string& key, ado::Recordset& used,
                   const Measures& m) {
    if (Get(used, m.qty) != 0) {
        rec.SetItem(key, Get(used, m.remain_qty));
        Put(used, m.check_qty, Get(used, m.qty));
        Put(used, m.remain_qty, 0);
    } else {
        rec.SetItem(key, 0.0);
    }
}

void PutNoLocalAmounts(Dictionary& rec) {
    rec.SetItem("FCheckAmount_SRC", 0.0);
    rec.SetItem("FCheckAmount", 0.0);
}

void PutNoQuantities(Dictionary& rec) {
    rec.SetItem("FCheckQuantity", 0.0);
    rec.SetItem("FCheckQuantity_SRC", 0.0);
    rec.SetItem("FRemainQuantity", 0.0);
    rec.SetItem("FRemainQuantity_SRC", 0.0);
}

// What each row's bill still has open of a measure after this match: `name` for the rsA row,
// `name`_SRC for the rsB row.
void PutRemains(Dictionary& rec, const std::string& name, const ado::Recordset& a,
                const ado::Recordset& b, const std::string& bill_remain, const std::string& check) {
    rec.SetItem(name, Get(a, bill_remain) - Get(a, check));
    rec.SetItem(name + "_SRC", Get(b, bill_remain) - Get(b, check));
}

// The index-th part (from 1) of text cut at delim; "" past the last part.
std::string_view GetPart(std::string_view text, int index, char delim) {
    for (int i = 1;; ++i) {
        size_t cut = text.find(delim);
        if (i == index) return cut == std::string_view::npos ? text : text.substr(0, cut);
        if (cut == std::string_view::npos) return {};
        text.remove_prefix(cut + 1);
    }
}

// A copied key of the record: from which row (side 1 = rsA) and which column.
struct CopiedKey {
    std::string key;
    bool side1;
    std::string column;
};

std::vector<CopiedKey> ReadKeyMap(const DictionaryPtr& dKeys) {
    if (!dKeys) Raise(kErrObjectNotSet);
    std::vector<CopiedKey> keys;
    keys.reserve(static_cast<size_t>(dKeys->Count()));
    for (int32_t i = 1; i <= dKeys->Count(); ++i) {
        std::string item = dKeys->ItemAt(i).ToString();
        keys.push_back(
            {dKeys->Key(i), GetPart(item, 1, '|') == "1", std::string(GetPart(item, 2, '|'))});
    }
    return keys;
}

// A quantity for the partner row from the amount it takes: rounded at the row's quantity
// decimals, never beyond what the row still has to settle.
double PartnerQuantity(const ado::Recordset& rs, const Measures& m, double amount, double s) {
    double q = 0;
    double price = Get(rs, m.price);
    if (price != 0) {
        int32_t decimals = m.qty_decimal.empty() ? 0 : rs.Value(m.qty_decimal).ToLong();
        q = s * SysEnums::RoundHalfUp(Variant(amount / price), decimals).ToDouble();
    }
    double remain = Get(rs, m.remain_qty);
    if (std::fabs(q) >= std::fabs(remain)) q = remain;
    return q;
}

// The bill entry of a record, made of its "FBillID", "FType" and "FEntryID" as text; texts
// compare without regard to case as the keys of a Dictionary would. Each part carries its
// length so that no two different triples can run together into one key.
std::string EntryKey(const Dictionary& rec) {
    std::string key;
    for (std::string_view name : {"FBillID", "FType", "FEntryID"}) {
        Variant v = rec.Item(name);
        std::string text = v.IsNull() ? std::string() : ToLowerAscii(v.ToString());
        key += std::to_string(text.size());
        key += ':';
        key += text;
    }
    return key;
}

// Works out the remaining balances of records from..UpperBound with the running totals as they
// stand after the records before them.
void RecomputeBalances(Vector& vChk, int32_t from, RunningBalances& balances) {
    for (int32_t i = from; i <= vChk.UpperBound(); ++i) {
        auto rec = vChk.Item(i).As<Dictionary>();
        double qty = std::fabs(rec->Item("FCheckQuantity").ToDouble());
        if (!(rec->Item("FCheckAmountFor").ToDouble() > 0)) qty = -qty;
        rec->SetItem("FCheckQuantity", qty);

        RunningBalances::Totals& t = balances.totals[EntryKey(*rec)];
        double amount_for = rec->Item("FCheckAmountFor").ToDouble();
        double amount = rec->Item("FCheckAmount").ToDouble();
        rec->SetItem("FRemainQuantity", rec->Item("FBillRemainQty").ToDouble() - t.quantity - qty);
        rec->SetItem("FRemainAmountFor",
                     rec->Item("FBillRemainAmountFor").ToDouble() - t.amount_for - amount_for);
        rec->SetItem("FRemainAmount",
                     rec->Item("FBillRemainAmount").ToDouble() - t.amount - amount);
        t.amount_for += amount_for;
        t.amount += amount;
        t.quantity += qty;
        balances.done = i;
    }
}

}  // namespace

bool SettleRows(ado::RecordsetPtr& rsA, ado::RecordsetPtr& rsB, VectorPtr& vChk,
                const DictionaryPtr& dFields, const DictionaryPtr& dKeys, int32_t lMode,
                int32_t lCheckAmtFor, int32_t lCheckWithQty, const std::string& sFilterA,
                const std::string& sFilterB, DictionaryPtr& dMirror,
                const CurrencyScaleLookup& local_currency_scale, RunningBalances* balances) {
    // Without a Vector no match could be recorded; refuse before any row is touched.
    if (!vChk)
        Raise(kErrObjectNotSet, "clsPublic", DefaultDescription(kErrObjectNotSet) + " (rsChkInfo)");
    if (!dFields || !rsA || !rsB) Raise(kErrObjectNotSet);

    const Measures m(*dFields);
    std::string dsn = dFields->Item("sDsn").ToString();
    // Only the lookup's query and votes matter; the scale itself enters no figure.
    if (local_currency_scale) local_currency_scale(dsn);
    const double s = lMode != 0 ? -1.0 : 1.0;

    rsA->SetFilter(sFilterA.empty() ? std::string(" FRemark = 0")
                                    : sFilterA + " and " + " FRemark = 0");
    rsB->SetFilter(sFilterB.empty() ? std::string(" FRemark = 0")
                                    : sFilterB + " and " + " FRemark = 0");
    if (rsA->RecordCount() == 0 || rsB->RecordCount() == 0) return true;
    rsA->MoveFirst();
    rsB->MoveFirst();

    ado::Recordset& a = *rsA;
    ado::Recordset& b = *rsB;
    const bool local_follows_mode = !m.amount.empty() && lCheckAmtFor == 0;
    const bool qty_follows = !m.qty.empty() && lCheckWithQty != 0;
    std::vector<CopiedKey> copied;
    bool copied_read = false;

    while (!a.EOF_() && !b.EOF_()) {
        YieldToMessageQueue();
        double rB = Get(b, m.remain_amount_for);
        // Rows passed over are finished, so the first open row is where the walk left off;
        // the cursor skips finished rows for good, which keeps this restart cheap.
        a.MoveFirst();
        while (!a.EOF_() && rB != 0) {
            bool stay = false;
            YieldToMessageQueue();
            double rA = Get(a, m.remain_amount_for);
            auto rec = NewDictionary();

            if (std::fabs(rA) < std::fabs(rB)) {
                // The rsA row is used up.
                UseUpForeignAmount(a, b, m, s, rA);

                if (local_follows_mode && Get(b, m.amount) != 0) {
                    double x = MoveLocalAmount(a, b, m, s);
                    rec->SetItem("FCheckAmount", x);
                    rec->SetItem("FCheckAmount_SRC", s * x);
                } else {
                    PutNoLocalAmounts(*rec);
                }
                PutRemains(*rec, "FRemainAmount", a, b, m.bill_remain_amount, m.check_amount);

                if (qty_follows) {
                    UseUpQuantity(*rec, "FCheckQuantity", a, m);
                    rec->SetItem("FRemainQuantity",
                                 Get(a, m.bill_remain_qty) - Get(a, m.check_qty));
                    if (Get(b, m.qty) != 0) {
                        double q = 0;
                        if (rA != 0) {
                            q = PartnerQuantity(b, m, rA, s);
                            Put(b, m.check_qty, Get(b, m.check_qty) + q);
                            Put(b, m.remain_qty, Get(b, m.remain_qty) - q);
                        }
                        rec->SetItem("FCheckQuantity_SRC", q);
                    } else {
                        rec->SetItem("FCheckQuantity_SRC", 0.0);
                    }
                    rec->SetItem("FRemainQuantity_SRC",
                                 Get(b, m.bill_remain_qty) - Get(b, m.check_qty));
                } else {
                    PutNoQuantities(*rec);
                }

                rec->SetItem("FCheckAmountFor", rA);
                rec->SetItem("FCheckAmountFor_SRC", s * rA);
                PutRemains(*rec, "FRemainAmountFor", a, b, m.bill_remain_amount_for,
                           m.check_amount_for);
                rB = rB - s * rA;
            } else {
                // The rsB row is used up; an equal pair finishes both rows.
                const bool equal = std::fabs(rA) == std::fabs(rB);
                UseUpForeignAmount(b, a, m, s, rB);
                a.Update(kRemark, Variant(int32_t{equal ? 1 : 0}));
                stay = !equal;

                if (local_follows_mode && Get(b, m.amount) != 0) {
                    double y = MoveLocalAmount(b, a, m, s);
                    rec->SetItem("FCheckAmount_SRC", y);
                    rec->SetItem("FCheckAmount", s * y);
                } else {
                    PutNoLocalAmounts(*rec);
                }
                PutRemains(*rec, "FRemainAmount", a, b, m.bill_remain_amount, m.check_amount);

                if (qty_follows) {
                    UseUpQuantity(*rec, "FCheckQuantity_SRC", b, m);
                    double q = equal ? Get(a, m.remain_qty) : PartnerQuantity(a, m, rB, s);
                    Put(a, m.check_qty, Get(a, m.check_qty) + q);
                    Put(a, m.remain_qty, Get(a, m.remain_qty) - q);
                    rec->SetItem("FCheckQuantity", q);
                    PutRemains(*rec, "FRemainQuantity", a, b, m.bill_remain_qty, m.check_qty);
                } else {
                    PutNoQuantities(*rec);
                }

                rec->SetItem("FCheckAmountFor", s * rB);
                rec->SetItem("FCheckAmountFor_SRC", rB);
                PutRemains(*rec, "FRemainAmountFor", a, b, m.bill_remain_amount_for,
                           m.check_amount_for);
                rB = 0;
            }

            // The descriptive keys, copied from the two rows as they stand now.
            if (!copied_read) {
                copied = ReadKeyMap(dKeys);
                copied_read = true;
            }
            for (const CopiedKey& k : copied)
                rec->SetItem(k.key, (k.side1 ? a : b).Value(k.column));
            if (lCheckAmtFor == 1) {
                // Mode 1 matched local amounts where the foreign ones stand in the other modes.
                SwapDictItems(rec, "FCheckAmountFor", "FCheckAmount");
                SwapDictItems(rec, "FCheckAmountFor_SRC", "FCheckAmount_SRC");
                SwapDictItems(rec, "FRemainAmountFor", "FRemainAmount");
                SwapDictItems(rec, "FRemainAmountFor_SRC", "FRemainAmount_SRC");
            }
            vChk->Add(rec);
            if (!dMirror) dMirror = GetSrcKeyMap();
            vChk->Add(MakeMirrorRecord(rec, dMirror));

            if (!stay) a.MoveNext();
        }
        b.MoveNext();
    }

    // Remaining balances over the whole Vector, those of earlier passes included.
    if (balances && balances->vector == vChk.get() && balances->done <= vChk->UpperBound()) {
        RecomputeBalances(*vChk, balances->done + 1, *balances);
    } else {
        RunningBalances fresh;
        RunningBalances& use = balances ? *balances : fresh;
        use = RunningBalances{};
        use.vector = vChk.get();
        RecomputeBalances(*vChk, vChk->LowerBound(), use);
    }

    rsA->SetFilter(sFilterA);
    if (rsA->RecordCount() > 0) rsA->MoveFirst();
    rsB->SetFilter(sFilterB);
    if (rsB->RecordCount() > 0) rsB->MoveFirst();
    return true;
}

}  // namespace arp::billsvc
