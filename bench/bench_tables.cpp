// Reading workbooks into the reference table, and the two diameter pick lists.
#include "calc/reference_workbooks.h"
#include "fixtures.h"

#include <benchmark/benchmark.h>

namespace spr::bench {
namespace {

void BM_LoadStandardWorkbook(benchmark::State& state) {
    SpringDesign d = designState();
    for (auto _ : state) {
        auto error = loadReferenceTable(d);
        benchmark::DoNotOptimize(error);
    }
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_LoadStandardWorkbook)->Unit(benchmark::kMicrosecond);

void BM_LoadCatalogueWorkbook(benchmark::State& state) {
    SpringDesign d = designState();
    const std::string path = cataloguePath();
    for (auto _ : state) {
        auto error = loadReferenceTableFrom(d, path);
        benchmark::DoNotOptimize(error);
    }
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_LoadCatalogueWorkbook)->Unit(benchmark::kMillisecond);

void BM_OuterList100k(benchmark::State& state) {
    const SpringDesign d = catalogueState(100000);
    for (auto _ : state) {
        auto list = buildOuterList(d);
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_OuterList100k)->Unit(benchmark::kMillisecond);

void BM_InnerList100k(benchmark::State& state) {
    SpringDesign d = catalogueState(100000);
    const auto outers = buildOuterList(d);
    const std::string outer = outers.at(outers.size() / 2);
    for (auto _ : state) {
        auto list = buildInnerList(d, outer, true);
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_InnerList100k)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spr::bench
