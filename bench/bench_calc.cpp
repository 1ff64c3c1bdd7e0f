// The GOST evaluation of one spring, and the design and verification listings.
#include "calc/results_table.h"
#include "calc/spring_methods.h"
#include "core/record_kinds.h"
#include "fixtures.h"

#include <benchmark/benchmark.h>

namespace spr::bench {
namespace {

void BM_ComputeGostSpring(benchmark::State& state) {
    SpringDesign d = designState();
    for (auto _ : state) {
        d.paramBlock.thickness = 2;
        computeGostSpring(d);
        benchmark::DoNotOptimize(d.paramBlock.springRate);
    }
}
BENCHMARK(BM_ComputeGostSpring)->Unit(benchmark::kNanosecond);

void listing(benchmark::State& state, SpringDesign d, CalcKind kind) {
    setCalcKind(d.paramBlock, kind);
    if (kind == CalcKind::Verification) {
        d.paramBlock.maxTravel = 0; // any travel: every row within the diameters is listed
    }
    const SpringDesign start = d;
    std::size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d = start;
        ResultsTable table;
        state.ResumeTiming();
        auto outcome = fillResultsTable(d, table);
        benchmark::DoNotOptimize(outcome);
        listed = table.rows.size();
    }
    state.counters["rows"] = d.tableRowCount;
    state.counters["listed"] = static_cast<double>(listed);
}

void BM_DesignListing87(benchmark::State& state) {
    listing(state, standardTableState(), CalcKind::Design);
}
void BM_VerificationListing87(benchmark::State& state) {
    listing(state, standardTableState(), CalcKind::Verification);
}
void BM_DesignListing100k(benchmark::State& state) {
    listing(state, catalogueState(100000), CalcKind::Design);
}
void BM_VerificationListing100k(benchmark::State& state) {
    listing(state, catalogueState(100000), CalcKind::Verification);
}
BENCHMARK(BM_DesignListing87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerificationListing87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DesignListing100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerificationListing100k)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spr::bench
