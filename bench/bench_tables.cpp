// Reading workbooks into the reference table, and the two diameter pick lists.
#include "calc/reference_workbooks.h"
#include "fixtures.h"

#include <benchmark/benchmark.h>

namespace spr::bench {
namespace {

// The state and the data are made once and passed to every load, so each iteration after the first
// loads over the result of the one before.
void BM_LoadStandardWorkbook(benchmark::State& state) {
    SpringDesign d = designState();
    LoadedData data = benchData();
    for (auto _ : state) {
        auto error = loadReferenceTable(d, data);
        benchmark::DoNotOptimize(error);
    }
    // Read after the loop, so the counter shows the row count as the last load left it.
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_LoadStandardWorkbook)->Unit(benchmark::kMicrosecond);

void BM_LoadCatalogueWorkbook(benchmark::State& state) {
    SpringDesign d = designState();
    LoadedData data = benchData();
    // The path is obtained before the loop, which keeps any work behind it out of the timing.
    const std::string path = cataloguePath();
    for (auto _ : state) {
        auto error = loadReferenceTableFrom(d, data, path);
        benchmark::DoNotOptimize(error);
    }
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_LoadCatalogueWorkbook)->Unit(benchmark::kMillisecond);

// The table is made once, and the list is built from a const state, so each iteration does the
// same work on the same rows.
void BM_OuterList100k(benchmark::State& state) {
    const BenchRun run = catalogueRun(100000);
    const SpringDesign& d = run.design;
    for (auto _ : state) {
        auto list = buildOuterList(d, run.data);
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_OuterList100k)->Unit(benchmark::kMillisecond);

void BM_InnerList100k(benchmark::State& state) {
    const BenchRun run = catalogueRun(100000);
    const SpringDesign& d = run.design;
    const auto outers = buildOuterList(d, run.data);
    // The outer diameter is taken from the middle of the outer list, so it is one the table really
    // offers: of 9 entries the one at index 4, of 10 the one at index 5. On an empty list at()
    // throws instead of reading past the end.
    const std::string outer = outers.at(outers.size() / 2);
    for (auto _ : state) {
        auto list = buildInnerList(d, run.data, outer, true);
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_InnerList100k)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spr::bench
