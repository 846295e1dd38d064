// Allocation over many rows: one sharing option that runs out only at the last row and a derived
// option per row, through each of the three methods, at three sizes a decade apart: the time per
// row must stay flat. The fourth form is GetSwitchDataExt on a filtered recordset with
// bCanOverAmt, which asks for the count of rows shown on every row.
#include <benchmark/benchmark.h>

#include <vector>

#include "billsvc/allocation.h"

namespace {

using namespace arp;

VectorPtr Options(int n) {
    auto share = NewDictionary();
    share->SetItem("FType", int32_t{0});
    share->SetItem("FAmount", 10.0 * n);  // every row takes its whole capacity of 10
    share->SetItem("FFieldName", "FOut");
    share->SetItem("FChkFieldName", "FCap");
    auto derived = NewDictionary();
    derived->SetItem("FType", int32_t{1});
    derived->SetItem("FFieldName", "FTax");
    derived->SetItem("FChkFieldName", "FCap");
    derived->SetItem("FSrcFieldName", "FSrc");
    derived->SetItem("FRateFieldName", "FRate");
    derived->SetItem("FRateType", int32_t{0});
    derived->SetItem("FDecimal", "");
    auto options = NewVector();
    options->Add(share);
    options->Add(derived);
    return options;
}

const char* kColumns[] = {"FCap", "FOut", "FSrc", "FRate", "FTax", "FKind"};

std::vector<Variant> RowValues(int i) {
    return {Variant(10.0), Variant(0.0), Variant(1.0 + i % 97),
            Variant(0.17), Variant(0.0), Variant(int32_t{1})};
}

ado::RecordsetPtr MakeRecordset(int n) {
    std::vector<ado::FieldInfo> fields;
    for (const char* c : kColumns) fields.push_back({c, ado::adDouble, 0, ado::adFldUnspecified});
    std::vector<std::vector<Variant>> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(RowValues(i));
    auto rs = ado::NewRecordset();
    rs->Load(std::move(fields), std::move(rows));
    return rs;
}

VectorPtr MakeRowVector(int n) {
    auto v = NewVector();
    for (int i = 0; i < n; ++i) {
        auto row = NewDictionary();
        std::vector<Variant> values = RowValues(i);
        for (size_t c = 0; c < values.size(); ++c) row->SetItem(kColumns[c], values[c]);
        v->Add(row);
    }
    return v;
}

enum Method { kExt, kPlain, kVect, kExtFiltered };

void BM_Allocation(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto method = static_cast<Method>(state.range(1));
    std::string err;
    for (auto _ : state) {
        state.PauseTiming();
        VectorPtr options = Options(n);
        ado::RecordsetPtr rs = method == kVect ? nullptr : MakeRecordset(n);
        VectorPtr rows = method == kVect ? MakeRowVector(n) : nullptr;
        auto filter = NewDictionary();
        if (method == kExtFiltered) {
            rs->SetFilter("FKind = 1");
            filter->SetItem("bCanOverAmt", true);
        }
        state.ResumeTiming();
        bool ok = method == kExt || method == kExtFiltered
                      ? billsvc::GetSwitchDataExt("", rs, options, filter, err)
                  : method == kPlain ? billsvc::GetSwitchData(rs, options, err, filter)
                                     : billsvc::GetSwitchVectData(rows, options, err);
        if (!ok) state.SkipWithError(err.c_str());
    }
    state.counters["per_row"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Allocation)
    ->ArgNames({"rows", "method"})
    ->ArgsProduct({{1000, 10000, 100000}, {kExt, kPlain, kVect, kExtFiltered}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
