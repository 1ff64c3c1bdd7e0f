// The GOST evaluation of one spring, and the design and verification listings.
#include "calc/results_table.h"
#include "calc/spring_methods.h"
#include "core/record_kinds.h"
#include "fixtures.h"
#include "rules/calc_window_rules.h"

#include <benchmark/benchmark.h>
#include <vector>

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

void listing(benchmark::State& state, BenchRun run, CalcKind kind) {
    SpringDesign& d = run.design;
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
        auto outcome = fillResultsTable(d, run.data, table);
        benchmark::DoNotOptimize(outcome);
        listed = table.rows.size();
    }
    state.counters["rows"] = d.tableRowCount;
    state.counters["listed"] = static_cast<double>(listed);
}

void BM_DesignListing87(benchmark::State& state) {
    listing(state, standardTableRun(), CalcKind::Design);
}
void BM_VerificationListing87(benchmark::State& state) {
    listing(state, standardTableRun(), CalcKind::Verification);
}
void BM_DesignListing100k(benchmark::State& state) {
    listing(state, catalogueRun(100000), CalcKind::Design);
}
void BM_VerificationListing100k(benchmark::State& state) {
    listing(state, catalogueRun(100000), CalcKind::Verification);
}
BENCHMARK(BM_DesignListing87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerificationListing87)->Unit(benchmark::kMicrosecond);
// Tables this long are listed on a few threads: the wall time counts, not the calling thread's.
BENCHMARK(BM_DesignListing100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerificationListing100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The GOST arithmetic of the design listing alone, on the 100 000 geometries read beforehand: what
// the listing costs beyond it is reading the table and keeping the rows.
void BM_GostStresses100k(benchmark::State& state) {
    const BenchRun run = catalogueRun(100000);
    const SpringDesign& d = run.design;
    const ReferenceTable& table = run.data.referenceTable;
    std::vector<DiscGeometry> discs;
    for (int row = 1; row <= d.tableRowCount; ++row) {
        const auto cell = [&](TableColumn c) { return ReferenceTable::cellValue(table.get(c, row)); };
        discs.push_back({cell(TableColumn::outer), cell(TableColumn::inner), cell(TableColumn::thickness),
                         cell(TableColumn::travel), d.paramBlock.executionType});
    }
    const GostEvaluator evaluator(gostSpringOf(d.paramBlock));
    const BearingFlats flats = bearingFlatsOf(d.paramBlock);
    for (auto _ : state) {
        float sum = 0;
        for (const DiscGeometry& disc : discs) {
            sum += evaluator.stresses(disc, flats).stresses->edge1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = static_cast<double>(discs.size());
}
BENCHMARK(BM_GostStresses100k)->Unit(benchmark::kMillisecond);

// "OK" of the design window with a large table loaded: the checks run on a trial copy of the
// state's values, which does not grow with the table (the table is the loaded data's, not the
// state's).
void BM_DesignWindowOk100k(benchmark::State& state) {
    BenchRun run = catalogueRun(100000);
    SpringDesign& d = run.design;
    CalcInputs in;
    in.materialText = "60С2А";
    in.outerText = "40";
    in.innerText = "20.4";
    in.schemeText = "последовательная 1";
    in.preloadForceText = "900";
    in.workingForceText = "1500";
    in.preliminaryRatioText = "0.20";
    in.workingRatio1Text = "0.50";
    in.workingRatio2Text = "0.80";
    in.workingTravelText = "3";
    for (auto _ : state) {
        const CalcStart start = startDesignCalculation(d, run.data.dictionary, in);
        benchmark::DoNotOptimize(start.openResults);
    }
}
BENCHMARK(BM_DesignWindowOk100k)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace spr::bench
