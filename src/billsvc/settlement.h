// The amount settlement of the bill services: the measure and record maps, the matching pass
// over two cursors, and the grouping of source rows. clsPublic's members of the same names hand
// their work to these functions; they live apart from the class so that the engine can be
// driven with any currency lookup.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/vector.h"

namespace arp::billsvc {

// The measure map of a settlement mode: measure name -> column name ("" = not mapped).
DictionaryPtr GetAmtFieldMap(int32_t lCheckAmtFor, int32_t lCheckWithQty);
// Record key -> "side|column" for the 47 keys copied from the two matched rows.
DictionaryPtr GetChkInfoFieldMap();
// Key -> key & "_SRC" for every key that has a twin describing the other row.
DictionaryPtr GetSrcKeyMap();
// Exchanges the items of two keys of d.
bool SwapDictItems(DictionaryPtr& d, const std::string& sKey1, const std::string& sKey2);
// The same match seen from the other row: a copy of the record with every twin pair exchanged.
DictionaryPtr MakeMirrorRecord(const DictionaryPtr& record, const DictionaryPtr& dMirror);

// The decimals of the local currency; its effects (the query and the votes) are what matter.
using CurrencyScaleLookup = std::function<int32_t(const std::string& sDsn)>;

// The remaining balances of the records of one Vector as far as they have been worked out.
// Every pass recomputes the balances of the whole Vector from zero; since the records already
// worked out do not change between the passes of one settlement, carrying the totals on from
// the last record gives the same figures without going over the earlier records again. A
// settlement keeps one of these for its Vector; a pass without one recomputes everything.
struct RunningBalances {
    struct Totals {
        double amount_for = 0;
        double amount = 0;
        double quantity = 0;
    };
    // The totals by bill entry, under the entry's key text: a settlement meets about as many
    // entries as it has rows, so they stand in one array in the order first met (the entries a
    // pass works on lie together) under an open-addressed index.
    class EntryTotals {
      public:
        // The totals of the entry, added when new; good until the next call.
        Totals& Of(std::string_view key);

      private:
        struct Entry {
            uint64_t hash = 0;
            uint32_t key_at = 0;
            uint32_t key_size = 0;
            Totals totals;
        };
        void Grow();
        std::vector<uint32_t> slots_;  // 1 + an index into entries_; 0 for a free slot
        std::vector<Entry> entries_;
        std::string keys_;  // every key, one after another
    };
    const Vector* vector = nullptr;
    int32_t done = 0;  // records 1..done are worked out
    EntryTotals totals;
};

// One settlement pass: the open rows of rsA against those of rsB, first in first out.
// lMode not 0: rsB is a clone of rsA (a same-set pass). Raises whatever fails; the rows written
// and the records appended before the failure stay.
bool SettleRows(ado::RecordsetPtr& rsA, ado::RecordsetPtr& rsB, VectorPtr& vChk,
                const DictionaryPtr& dFields, const DictionaryPtr& dKeys, int32_t lMode,
                int32_t lCheckAmtFor, int32_t lCheckWithQty, const std::string& sFilterA,
                const std::string& sFilterB, DictionaryPtr& dMirror,
                const CurrencyScaleLookup& local_currency_scale,
                RunningBalances* balances = nullptr);

// Group key -> group filter, in the order in which the source rows first show each key.
DictionaryPtr GetGroupFilters(const ado::RecordsetPtr& rsSrc, DictionaryPtr& dSwitch);

// The three passes of one group; False on any failure.
bool SettleGroup(ado::RecordsetPtr& rsSrc, ado::RecordsetPtr& rsDest, VectorPtr& vChk,
                 const DictionaryPtr& dFields, const DictionaryPtr& dKeys, int32_t lCheckAmtFor,
                 int32_t lCheckWithQty, const std::string& sFilter, DictionaryPtr& dMirror,
                 const CurrencyScaleLookup& local_currency_scale,
                 RunningBalances* balances = nullptr);

// The whole settlement: groups, maps, and the passes of every group.
bool AmtSettlement(const std::string& sDsn, ado::RecordsetPtr& rsSrcBill,
                   ado::RecordsetPtr& rsDestBill, VectorPtr& rsChkInfo, int32_t lCheckAmtFor,
                   int32_t lCheckWithQty, DictionaryPtr dDictSwitch,
                   const CurrencyScaleLookup& local_currency_scale);

}  // namespace arp::billsvc
