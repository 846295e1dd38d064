// One settlement pass: the open rows of two cursors matched first in, first out. Each match
// uses up the whole remaining amount of one row and as much of the other, writes the working
// columns of both rows at once (so every cursor over those rows sees the change), and appends
// a check-information record and its mirror. At the end the remaining balances of every record
// in the Vector are worked out again as running balances per bill entry.
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "billsvc/settlement.h"
#include "billsvc/settlement_records.h"
#include "common/sys_enums.h"
#include "platform/automation/yield.h"

namespace arp::billsvc {
namespace {

constexpr std::string_view kRemark = "FRemark";

// A column the pass reads or writes: a measure's column ("" when the mode does not map one), or
// "FRemark"; slot is its place among the column indices of a Row.
struct Measure {
    std::string column;
    size_t slot;
};

struct Measures {
    Measure amount_for, remain_amount_for, check_amount_for, bill_remain_amount_for;
    Measure amount, remain_amount, check_amount, bill_remain_amount;
    Measure qty, remain_qty, check_qty, bill_remain_qty, qty_decimal, price;
    Measure remark{std::string(kRemark), 14};
    static constexpr size_t kCount = 15;

    explicit Measures(const Dictionary& d)
        : amount_for(Column(d, "FAmountFor", 0)),
          remain_amount_for(Column(d, "FRemainAmountFor", 1)),
          check_amount_for(Column(d, "FCheckAmountFor", 2)),
          bill_remain_amount_for(Column(d, "FBillRemainAmountFor", 3)),
          amount(Column(d, "FAmount", 4)),
          remain_amount(Column(d, "FRemainAmount", 5)),
          check_amount(Column(d, "FCheckAmount", 6)),
          bill_remain_amount(Column(d, "FBillRemainAmount", 7)),
          qty(Column(d, "FQty", 8)),
          remain_qty(Column(d, "FRemainQty", 9)),
          check_qty(Column(d, "FCheckQty", 10)),
          bill_remain_qty(Column(d, "FBillRemainQty", 11)),
          qty_decimal(Column(d, "FQtyDecimal", 12)),
          price(Column(d, "FPrice", 13)) {}

    static Measure Column(const Dictionary& d, std::string_view measure, size_t slot) {
        return {d.Item(measure).ToString(), slot};
    }
    std::array<const Measure*, kCount> All() const {
        return {&amount_for,
                &remain_amount_for,
                &check_amount_for,
                &bill_remain_amount_for,
                &amount,
                &remain_amount,
                &check_amount,
                &bill_remain_amount,
                &qty,
                &remain_qty,
                &check_qty,
                &bill_remain_qty,
                &qty_decimal,
                &price,
                &remark};
    }
};

// The current row of one cursor of the pass, its columns found once. A column the recordset
// lacks is asked for by name at every use, so that it fails where and as it always did.
class Row {
  public:
    Row(ado::Recordset& rs, const Measures& m) : rs_(rs) {
        for (const Measure* x : m.All()) index_[x->slot] = IndexOf(x->column);
    }
    int32_t IndexOf(const std::string& column) const {
        return !column.empty() && rs_.HasField(column) ? rs_.FieldIndex(column) : -1;
    }
    const Variant& Value(const Measure& x) const { return Cell(index_[x.slot], x.column); }
    const Variant& Value(const CopiedKey& k) const { return Cell(k.index, k.column); }
    const std::vector<Variant>& Cells() const { return rs_.CurrentRow(); }
    void Update(const Measure& x, Variant value) {
        int32_t i = index_[x.slot];
        if (i >= 0) {
            rs_.SetValue(i, std::move(value));
        } else {
            rs_.Update(x.column, std::move(value));
        }
    }

  private:
    // The current row's value, as Value(column) reads it: the column's own error first, then
    // that of a missing current row.
    const Variant& Cell(int32_t index, const std::string& column) const {
        int32_t i = index >= 0 ? index : rs_.FieldIndex(column);
        return rs_.CurrentRow()[static_cast<size_t>(i)];
    }
    ado::Recordset& rs_;
    std::array<int32_t, Measures::kCount> index_{};
};

// An unmapped measure is never read: it counts as 0. Nor is it ever written.
double Get(const Row& r, const Measure& x) {
    return x.column.empty() ? 0.0 : r.Value(x).ToDouble();
}
void Put(Row& r, const Measure& x, double value) {
    if (!x.column.empty()) r.Update(x, Variant(value));
}

// The row used up is settled in full and finished; the partner takes `amount` of its foreign
// amount with the pass's sign.
void UseUpForeignAmount(Row& used, Row& partner, const Measures& m, double s, double amount) {
    Put(used, m.check_amount_for, Get(used, m.amount_for));
    Put(used, m.remain_amount_for, 0);
    used.Update(m.remark, Variant(int32_t{1}));
    Put(partner, m.check_amount_for, Get(partner, m.check_amount_for) + s * amount);
    Put(partner, m.remain_amount_for, Get(partner, m.remain_amount_for) - s * amount);
}

// The row used up gives its whole remaining local amount; the partner takes it with the pass's
// sign. Returns the amount the used-up row gave.
double MoveLocalAmount(Row& used, Row& partner, const Measures& m, double s) {
    double x = Get(used, m.remain_amount);
    Put(used, m.check_amount, Get(used, m.check_amount) + x);
    Put(used, m.remain_amount, Get(used, m.remain_amount) - x);
    Put(partner, m.check_amount, Get(partner, m.check_amount) + s * x);
    Put(partner, m.remain_amount, Get(partner, m.remain_amount) - s * x);
    return x;
}

// The row used up settles its whole remaining quantity, which the record shows under `key`; a
// row without a quantity shows 0.
void UseUpQuantity(Figures& rec, Figure key, Row& used, const Measures& m) {
    if (Get(used, m.qty) != 0) {
        rec.value[key] = Get(used, m.remain_qty);
        Put(used, m.check_qty, Get(used, m.qty));
        Put(used, m.remain_qty, 0);
    } else {
        rec.value[key] = 0.0;
    }
}

void PutNoLocalAmounts(Figures& rec) {
    rec.value[kCheckAmountSrc] = 0.0;
    rec.value[kCheckAmount] = 0.0;
}

void PutNoQuantities(Figures& rec) {
    rec.quantities = Figures::Quantities::kNone;
    rec.value[kCheckQuantity] = 0.0;
    rec.value[kCheckQuantitySrc] = 0.0;
    rec.value[kRemainQuantity] = 0.0;
    rec.value[kRemainQuantitySrc] = 0.0;
}

// What each row's bill still has open of a measure after this match: `name` for the rsA row,
// its twin (the figure after it) for the rsB row.
void PutRemains(Figures& rec, Figure name, const Row& a, const Row& b, const Measure& bill_remain,
                const Measure& check) {
    rec.value[name] = Get(a, bill_remain) - Get(a, check);
    rec.value[name + 1] = Get(b, bill_remain) - Get(b, check);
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

// The copied keys, each with its column's index in the recordset of its side.
std::vector<CopiedKey> ReadKeyMap(const DictionaryPtr& dKeys, const Row& a, const Row& b) {
    if (!dKeys) Raise(kErrObjectNotSet);
    std::vector<CopiedKey> keys;
    keys.reserve(static_cast<size_t>(dKeys->Count()));
    for (int32_t i = 1; i <= dKeys->Count(); ++i) {
        std::string item = dKeys->ItemAt(i).ToString();
        CopiedKey k{dKeys->Key(i), GetPart(item, 1, '|') == "1",
                    std::string(GetPart(item, 2, '|'))};
        k.index = (k.side1 ? a : b).IndexOf(k.column);
        keys.push_back(std::move(k));
    }
    return keys;
}

// A quantity for the partner row from the amount it takes: rounded at the row's quantity
// decimals, never beyond what the row still has to settle.
double PartnerQuantity(const Row& rs, const Measures& m, double amount, double s) {
    double q = 0;
    double price = Get(rs, m.price);
    if (price != 0) {
        int32_t decimals = m.qty_decimal.column.empty() ? 0 : rs.Value(m.qty_decimal).ToLong();
        q = s * SysEnums::RoundHalfUp(Variant(amount / price), decimals).ToDouble();
    }
    double remain = Get(rs, m.remain_qty);
    if (std::fabs(q) >= std::fabs(remain)) q = remain;
    return q;
}

// The bill entry of a record, made of its "FBillID", "FType" and "FEntryID" as text; texts
// compare without regard to case as the keys of a Dictionary would. Each part carries its
// length so that no two different triples can run together into one key.
void EntryKey(const Variant& bill, const Variant& type, const Variant& entry, std::string& key) {
    key.clear();
    for (const Variant* v : {&bill, &type, &entry}) {
        char digits[16];
        std::string text;
        std::string_view part;
        if (v->IsNull()) {
            part = {};
        } else if (v->Type() == VarType::Long) {
            // A whole number's text, without a string made for it.
            auto end = std::to_chars(digits, digits + sizeof digits, v->GetLong()).ptr;
            part = std::string_view(digits, static_cast<size_t>(end - digits));
        } else {
            text = ToLowerAscii(v->ToString());
            part = text;
        }
        char length[16];
        auto end = std::to_chars(length, length + sizeof length, part.size()).ptr;
        key.append(length, end);
        key += ':';
        key += part;
    }
}

// The keys that the balances read and write. The records of one settlement share a few key
// lists, so their positions are looked up once per list.
enum BalanceKey : size_t {
    kBalCheckQuantity,
    kBalCheckAmountFor,
    kBalCheckAmount,
    kBalRemainQuantity,
    kBalBillRemainQty,
    kBalRemainAmountFor,
    kBalBillRemainAmountFor,
    kBalRemainAmount,
    kBalBillRemainAmount,
    kBalBillID,
    kBalType,
    kBalEntryID,
    kBalanceKeys
};
constexpr std::array<std::string_view, kBalanceKeys> kBalanceKeyNames = {"FCheckQuantity",
                                                                         "FCheckAmountFor",
                                                                         "FCheckAmount",
                                                                         "FRemainQuantity",
                                                                         "FBillRemainQty",
                                                                         "FRemainAmountFor",
                                                                         "FBillRemainAmountFor",
                                                                         "FRemainAmount",
                                                                         "FBillRemainAmount",
                                                                         "FBillID",
                                                                         "FType",
                                                                         "FEntryID"};

struct BalancePositions {
    DictionaryPtr like;                      // a record with these keys
    std::array<int32_t, kBalanceKeys> at{};  // 0 for a key it lacks

    explicit BalancePositions(const DictionaryPtr& rec) : like(rec) {
        for (size_t k = 0; k < kBalanceKeys; ++k) at[k] = rec->Position(kBalanceKeyNames[k]);
    }
};

// The positions for a record: those of a key list met before, or looked up now. The few lists
// of the records of a pass are kept; a record of its own (one the caller put in the Vector)
// is looked up alone.
const BalancePositions& PositionsFor(std::vector<BalancePositions>& known,
                                     const DictionaryPtr& rec) {
    for (const BalancePositions& p : known) {
        if (rec->SharesKeysWith(*p.like)) return p;
    }
    if (known.size() >= 8) known.erase(known.begin());
    known.emplace_back(rec);
    return known.back();
}

// Works out the remaining balances of records from..UpperBound with the running totals as they
// stand after the records before them.
void RecomputeBalances(Vector& vChk, int32_t from, RunningBalances& balances) {
    std::vector<BalancePositions> known;
    std::string key;
    for (int32_t i = from; i <= vChk.UpperBound(); ++i) {
        auto rec = vChk.Item(i).As<Dictionary>();
        const BalancePositions& pos = PositionsFor(known, rec);
        // A key the record lacks (in one the caller put there) reads Empty and is added when
        // written, as by name.
        auto get = [&](BalanceKey k) {
            return pos.at[k] != 0 ? rec->ItemAt(pos.at[k]) : rec->Item(kBalanceKeyNames[k]);
        };
        auto set = [&](BalanceKey k, double value) {
            if (pos.at[k] != 0) {
                rec->SetItemAt(pos.at[k], value);
            } else {
                rec->SetItem(kBalanceKeyNames[k], value);
            }
        };
        double qty = std::fabs(get(kBalCheckQuantity).ToDouble());
        if (!(get(kBalCheckAmountFor).ToDouble() > 0)) qty = -qty;
        set(kBalCheckQuantity, qty);

        EntryKey(get(kBalBillID), get(kBalType), get(kBalEntryID), key);
        RunningBalances::Totals& t = balances.totals.Of(key);
        double amount_for = get(kBalCheckAmountFor).ToDouble();
        double amount = get(kBalCheckAmount).ToDouble();
        set(kBalRemainQuantity, get(kBalBillRemainQty).ToDouble() - t.quantity - qty);
        set(kBalRemainAmountFor,
            get(kBalBillRemainAmountFor).ToDouble() - t.amount_for - amount_for);
        set(kBalRemainAmount, get(kBalBillRemainAmount).ToDouble() - t.amount - amount);
        t.amount_for += amount_for;
        t.amount += amount;
        t.quantity += qty;
        balances.done = i;
    }
}

}  // namespace

RunningBalances::Totals& RunningBalances::EntryTotals::Of(std::string_view key) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    uint64_t h = 14695981039346656037ull;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    const size_t mask = slots_.size() - 1;
    for (size_t i = (h ^ (h >> 31)) & mask;; i = (i + 1) & mask) {
        uint32_t slot = slots_[i];
        if (slot == 0) {
            entries_.push_back({h, static_cast<uint32_t>(keys_.size()),
                                static_cast<uint32_t>(key.size()), Totals{}});
            keys_ += key;
            slots_[i] = static_cast<uint32_t>(entries_.size());
            return entries_.back().totals;
        }
        Entry& e = entries_[slot - 1];
        if (e.hash == h && std::string_view(keys_).substr(e.key_at, e.key_size) == key)
            return e.totals;
    }
}

void RunningBalances::EntryTotals::Grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (size_t k = 0; k < entries_.size(); ++k) {
        uint64_t h = entries_[k].hash;
        size_t i = (h ^ (h >> 31)) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = static_cast<uint32_t>(k + 1);
    }
}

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

    ado::Recordset& cursor_a = *rsA;
    ado::Recordset& cursor_b = *rsB;
    Row a(cursor_a, m);
    Row b(cursor_b, m);
    const bool local_follows_mode = !m.amount.column.empty() && lCheckAmtFor == 0;
    const bool qty_follows = !m.qty.column.empty() && lCheckWithQty != 0;
    std::optional<RecordMaker> records;

    while (!cursor_a.EOF_() && !cursor_b.EOF_()) {
        YieldToMessageQueue();
        double rB = Get(b, m.remain_amount_for);
        // Rows passed over are finished, so the first open row is where the walk left off;
        // the cursor skips finished rows for good, which keeps this restart cheap.
        cursor_a.MoveFirst();
        while (!cursor_a.EOF_() && rB != 0) {
            bool stay = false;
            YieldToMessageQueue();
            double rA = Get(a, m.remain_amount_for);
            Figures rec;

            if (std::fabs(rA) < std::fabs(rB)) {
                // The rsA row is used up.
                UseUpForeignAmount(a, b, m, s, rA);

                if (local_follows_mode && Get(b, m.amount) != 0) {
                    double x = MoveLocalAmount(a, b, m, s);
                    rec.own_local_first = true;
                    rec.value[kCheckAmount] = x;
                    rec.value[kCheckAmountSrc] = s * x;
                } else {
                    PutNoLocalAmounts(rec);
                }
                PutRemains(rec, kRemainAmount, a, b, m.bill_remain_amount, m.check_amount);

                if (qty_follows) {
                    rec.quantities = Figures::Quantities::kRowAUsedUp;
                    UseUpQuantity(rec, kCheckQuantity, a, m);
                    rec.value[kRemainQuantity] = Get(a, m.bill_remain_qty) - Get(a, m.check_qty);
                    if (Get(b, m.qty) != 0) {
                        double q = 0;
                        if (rA != 0) {
                            q = PartnerQuantity(b, m, rA, s);
                            Put(b, m.check_qty, Get(b, m.check_qty) + q);
                            Put(b, m.remain_qty, Get(b, m.remain_qty) - q);
                        }
                        rec.value[kCheckQuantitySrc] = q;
                    } else {
                        rec.value[kCheckQuantitySrc] = 0.0;
                    }
                    rec.value[kRemainQuantitySrc] = Get(b, m.bill_remain_qty) - Get(b, m.check_qty);
                } else {
                    PutNoQuantities(rec);
                }

                rec.value[kCheckAmountFor] = rA;
                rec.value[kCheckAmountForSrc] = s * rA;
                PutRemains(rec, kRemainAmountFor, a, b, m.bill_remain_amount_for,
                           m.check_amount_for);
                rB = rB - s * rA;
            } else {
                // The rsB row is used up; an equal pair finishes both rows.
                const bool equal = std::fabs(rA) == std::fabs(rB);
                UseUpForeignAmount(b, a, m, s, rB);
                a.Update(m.remark, Variant(int32_t{equal ? 1 : 0}));
                stay = !equal;

                if (local_follows_mode && Get(b, m.amount) != 0) {
                    double y = MoveLocalAmount(b, a, m, s);
                    rec.value[kCheckAmountSrc] = y;
                    rec.value[kCheckAmount] = s * y;
                } else {
                    PutNoLocalAmounts(rec);
                }
                PutRemains(rec, kRemainAmount, a, b, m.bill_remain_amount, m.check_amount);

                if (qty_follows) {
                    rec.quantities = Figures::Quantities::kRowBUsedUp;
                    UseUpQuantity(rec, kCheckQuantitySrc, b, m);
                    double q = equal ? Get(a, m.remain_qty) : PartnerQuantity(a, m, rB, s);
                    Put(a, m.check_qty, Get(a, m.check_qty) + q);
                    Put(a, m.remain_qty, Get(a, m.remain_qty) - q);
                    rec.value[kCheckQuantity] = q;
                    PutRemains(rec, kRemainQuantity, a, b, m.bill_remain_qty, m.check_qty);
                } else {
                    PutNoQuantities(rec);
                }

                rec.value[kCheckAmountFor] = s * rB;
                rec.value[kCheckAmountForSrc] = rB;
                PutRemains(rec, kRemainAmountFor, a, b, m.bill_remain_amount_for,
                           m.check_amount_for);
                rB = 0;
            }

            // The descriptive keys, copied from the two rows as they stand now; in mode 1 the
            // maker also puts the local amounts, which that mode matched, under the local keys.
            // Each row's values are taken once; a key whose column is missing reads by name and
            // fails as such.
            if (!records) records.emplace(ReadKeyMap(dKeys, a, b), lCheckAmtFor == 1);
            const std::vector<Variant>* cells[2] = {nullptr, nullptr};
            DictionaryPtr record = records->Record(rec, [&](const CopiedKey& k) -> const Variant& {
                Row& side = k.side1 ? a : b;
                if (k.index < 0) return side.Value(k);
                const std::vector<Variant>*& c = cells[k.side1 ? 0 : 1];
                if (!c) c = &side.Cells();
                return (*c)[static_cast<size_t>(k.index)];
            });
            vChk->Add(record);
            if (!dMirror) dMirror = GetSrcKeyMap();
            vChk->Add(records->Mirror(record, dMirror));

            if (!stay) cursor_a.MoveNext();
        }
        cursor_b.MoveNext();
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
