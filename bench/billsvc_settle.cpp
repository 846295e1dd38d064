// Settlement of N source rows against N destination rows, in 100 groups and in one group, at
// three sizes a decade apart. The figure to watch is the time per row: it must stay flat as N
// grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "billsvc/settlement.h"

namespace {

using namespace arp;

// Builds one side of the settlement. Values come only from the row number, so equal arguments give
// equal rows and runs can be compared. groups must be above zero because the customer is taken as
// i % groups.
ado::RecordsetPtr MakeRows(int n, int groups, bool source) {
    static const char* ints[] = {"FID",           "FBillID",    "FType",         "FIsinit",
                                 "FEntryID",      "FItemID",    "FUnitID",       "FAuxPropID",
                                 "FDetailID",     "FAccountID", "FDC",           "FContractEntryID",
                                 "FOrderInterID", "FOrderType", "FOrderEntryID", "FRemark",
                                 "FQtyDecimal"};
    static const char* doubles[] = {
        "FSRCAmount",       "FSRCAmountFor",   "FPrice",        "FTaxPrice",
        "FRemainAmountFor", "FRemainAmount",   "FRemainQty",    "FCheckAmountFor",
        "FNowRemainAmtFor", "FNowCheckAmtFor", "FCheckAmount",  "FNowRemainAmt",
        "FNowCheckAmt",     "FCheckQty",       "FNowRemainQty", "FNowCheckQty"};
    std::vector<ado::FieldInfo> fields;
    // The list a name stands in sets its type, and the row loop below picks its default value by
    // that type.
    for (const char* f : ints) fields.push_back({f, ado::adInteger, 0, ado::adFldUnspecified});
    for (const char* f : doubles) fields.push_back({f, ado::adDouble, 0, ado::adFldUnspecified});
    for (const char* f : {"FContractNo", "FOrderNo", "FCustomer"})
        fields.push_back({f, ado::adVarWChar, 0, ado::adFldUnspecified});

    std::vector<std::vector<Variant>> rows;
    rows.reserve(static_cast<size_t>(n));
    // Source row 9 carries -5, row 12 carries 22 and row 13 is back at 10; destination amounts run
    // from 10 to 20.
    for (int i = 0; i < n; ++i) {
        // Source rows: mostly positive with a negative one now and then, so that the source's
        // own pass has pairs to make; destination rows positive.
        double amount = source ? (i % 10 == 9 ? -5.0 : 10.0 + i % 13) : 10.0 + i % 11;
        std::vector<Variant> row;
        // Walking fields keeps the values in column order, which Load relies on. The tests by name
        // must come before those by type: FCustomer is also a text column and would otherwise be
        // left empty. Destination bill ids start at 1000000, so they stay apart from the source's
        // at these sizes.
        for (const auto& f : fields) {
            const std::string& c = f.name;
            if (c == "FBillID")
                row.emplace_back(int32_t{(source ? 0 : 1000000) + i});
            else if (c == "FType")
                row.emplace_back(int32_t{1000000});
            else if (c == "FEntryID")
                row.emplace_back(int32_t{1});
            else if (c == "FRemainAmountFor" || c == "FCheckAmountFor" || c == "FNowRemainAmtFor" ||
                     c == "FRemainAmount" || c == "FCheckAmount" || c == "FNowRemainAmt")
                row.emplace_back(amount);
            else if (c == "FCustomer")
                row.emplace_back("C" + std::to_string(i % groups));
            else if (f.type == ado::adVarWChar)
                row.emplace_back("");
            else if (f.type == ado::adDouble)
                row.emplace_back(0.0);
            else
                row.emplace_back(int32_t{0});
        }
        rows.push_back(std::move(row));
    }
    auto rs = ado::NewRecordset();
    // Both vectors are given up here, so nothing may read fields after this call.
    rs->Load(std::move(fields), std::move(rows));
    return rs;
}

void BM_Settlement(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int groups = static_cast<int>(state.range(1));
    // Names the one column that MakeRows spreads over the groups.
    auto sw = NewDictionary();
    sw->SetItem("FCustomer", "FCustomer");
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew for each iteration with the clock stopped, so no run starts from rows an
        // earlier one has worked on.
        auto src = MakeRows(n, groups, true);
        auto dest = MakeRows(n, groups, false);
        auto chk = NewVector();
        state.ResumeTiming();
        bool ok = billsvc::AmtSettlement("", src, dest, chk, 0, 0, sw, {});
        if (!ok) state.SkipWithError("the settlement failed");
        // Overwritten each time, so the last iteration's count is reported; it has to be read
        // before chk is released.
        state.counters["records"] = chk->Count();
        // Releasing the caller's objects is not part of the settlement.
        state.PauseTiming();
        // Left to the end of the scope, these would be destroyed after the clock is running again.
        src.reset();
        dest.reset();
        chk.reset();
        state.ResumeTiming();
    }
    // The inverted rate gives seconds per row: 1000 rows settled in 2 ms show as 2 µs.
    state.counters["per_row"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Six runs. With 100 groups a customer has 10 rows a side at the smallest size and 1000 at the
// largest; with one group, all rows share C0.
BENCHMARK(BM_Settlement)
    ->ArgNames({"rows", "groups"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 100}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
