// Translation time of the longest scripts the system sends: the provisional-estimate update
// (two UPDATEs over hook-form SELECTs of stock receipts, about ninety lines) and the
// initialisation check's procedural batch. Both come from their builders, as the translation
// cases take them.
#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "built_scripts.h"
#include "platform/tsql/translate.h"

namespace {

// The batch as its builder writes it (the translation cases run the same).
std::string Built(const std::string& name) {
    std::optional<std::string> text = arp::tsql::testing::BuiltBatch(name);
    if (!text) throw std::runtime_error("no builder is named " + name);
    return *text;
}

void BM_ProvisionalEstimateUpdate(benchmark::State& state) {
    std::string tsql = Built("provisional.purchases.per_supplier");
    // The outsourced kind repeats both SELECTs in a second block: the longest text there is.
    std::string longest = tsql + tsql;
    for (auto _ : state) benchmark::DoNotOptimize(arp::tsql::TranslateToPostgres(longest));
    state.counters["bytes"] = static_cast<double>(longest.size());
}
BENCHMARK(BM_ProvisionalEstimateUpdate)->Unit(benchmark::kMicrosecond);

void BM_InitialisationCheck(benchmark::State& state) {
    std::string tsql = Built("init_check.payable");
    for (auto _ : state) benchmark::DoNotOptimize(arp::tsql::TranslateToPostgres(tsql));
    state.counters["bytes"] = static_cast<double>(tsql.size());
}
BENCHMARK(BM_InitialisationCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
