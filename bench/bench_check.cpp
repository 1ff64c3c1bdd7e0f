// The DIN EN 16984 check of one spring: the figures with the band and the verdicts, and the curves of
// 200 points that the window and the report draw (target for the whole: < 1 ms).
#include "check/disc_check.h"

#include <benchmark/benchmark.h>

namespace spr::bench {
namespace {

// A group-3 package (contact flats, K4) of 4 × 2 discs: the longest road through the check.
check::CheckInputs checkInputs() {
    check::CheckInputs in;
    in.De = 200;
    in.Di = 102;
    in.t = 12;
    in.l0 = 16.2;
    in.seriesCount = 4;
    in.parallelCount = 2;
    in.s1 = 0.8;
    in.s2 = 3.1;
    in.cycles = 5e5;
    return in;
}

void BM_CheckWhole(benchmark::State& state) {
    const check::CheckInputs in = checkInputs();
    for (auto _ : state) {
        const check::CheckOutcome out = check::runCheck(in);
        auto curve = check::packageCurve(*out.result, 200);
        auto stresses = check::stressCurve(*out.result, 200);
        benchmark::DoNotOptimize(curve.data());
        benchmark::DoNotOptimize(stresses.data());
    }
}
BENCHMARK(BM_CheckWhole)->Unit(benchmark::kMicrosecond);

void BM_CheckFigures(benchmark::State& state) {
    const check::CheckInputs in = checkInputs();
    for (auto _ : state) {
        check::CheckOutcome out = check::runCheck(in);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CheckFigures)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace spr::bench
