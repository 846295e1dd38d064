// Translation time of the longest scripts the system sends: the provisional-estimate update
// (two UPDATEs over hook-form SELECTs of stock receipts, about ninety lines) and the
// initialisation check's procedural batch. Both are taken from the translation cases.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/tsql/translate.h"

namespace {

// The n-th "--- tsql" section (1-based) of the named case, with CR LF line ends.
std::string CaseBatch(const std::string& file, const std::string& name, int n) {
    std::ifstream in(std::string(ARP_SOURCE_DIR) + "/tests/tsql/cases/" + file);
    std::string line, out;
    bool in_case = false;
    int section = 0;
    bool taking = false;
    while (std::getline(in, line)) {
        if (line.rfind("=== case ", 0) == 0) {
            if (in_case) break;
            in_case = line.substr(9) == name;
            continue;
        }
        if (!in_case) continue;
        if (line.rfind("--- ", 0) == 0) {
            taking = line == "--- tsql" && ++section == n;
            if (!taking && !out.empty()) break;
            continue;
        }
        if (taking) out += line + "\r\n";
    }
    if (out.empty()) throw std::runtime_error("no batch " + name);
    return out;
}

void BM_ProvisionalEstimateUpdate(benchmark::State& state) {
    std::string tsql =
        CaseBatch("provisional_estimate.case", "hook_form_updates_begin_end_and_credit", 2);
    // The outsourced kind repeats both SELECTs in a second block: the longest text there is.
    std::string longest = tsql + tsql;
    for (auto _ : state) benchmark::DoNotOptimize(arp::tsql::TranslateToPostgres(longest));
    state.counters["bytes"] = static_cast<double>(longest.size());
}
BENCHMARK(BM_ProvisionalEstimateUpdate)->Unit(benchmark::kMicrosecond);

void BM_InitialisationCheck(benchmark::State& state) {
    std::string tsql = CaseBatch("init_check.case", "every_check_finds_something", 1);
    for (auto _ : state) benchmark::DoNotOptimize(arp::tsql::TranslateToPostgres(tsql));
    state.counters["bytes"] = static_cast<double>(tsql.size());
}
BENCHMARK(BM_InitialisationCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
