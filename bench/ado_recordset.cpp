// Filters and cursor moves of the client-side recordset: setting a filter on n rows is linear,
// and a walk that finishes rows and starts again from the first open row stays linear overall.
#include <benchmark/benchmark.h>

#include "platform/ado/recordset.h"

namespace {

using namespace arp;

ado::RecordsetPtr Rows(int32_t n) {
    auto rs = ado::NewRecordset();
    rs->AppendField("FID", ado::adInteger);
    rs->AppendField("FAmount", ado::adDouble);
    rs->AppendField("FRemark", ado::adInteger);
    rs->Open();
    for (int32_t i = 0; i < n; ++i) {
        rs->AddNew();
        rs->SetValue(0, i);
        rs->SetValue(1, (i % 2 ? -1.0 : 1.0) * (i + 1));
        rs->SetValue(2, 0);
    }
    return rs;
}

void BM_SetFilter(benchmark::State& state) {
    auto rs = Rows(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        rs->SetFilter("FAmount > 0 and  FRemark = 0");
        benchmark::DoNotOptimize(rs->BOF());
    }
    state.SetComplexityN(state.range(0));
}

void BM_FinishEveryRowFromTheFirst(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto rs = Rows(static_cast<int32_t>(state.range(0)));
        rs->SetFilter(" FRemark = 0");
        state.ResumeTiming();
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveFirst()) rs->SetValue(2, 1);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SetFilter)->RangeMultiplier(8)->Range(512, 262144)->Complexity(benchmark::oN);
BENCHMARK(BM_FinishEveryRowFromTheFirst)
    ->RangeMultiplier(8)
    ->Range(512, 262144)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
