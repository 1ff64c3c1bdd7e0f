// The 3D model of a series package of 1, 5 and 20 springs against the stand-in host, the united
// body included.
#include "calc/spring_methods.h"
#include "fixtures.h"
#include "kernel_leak_checks.h"
#include "model3d/model3d.h"
#include "vapi5_standin.h"

#include <benchmark/benchmark.h>

namespace spr::bench {
namespace {

void BM_Model3D(benchmark::State& state) {
    SpringDesign start = designState();
    computeGostSpring(start);
    start.paramBlock.assemblyScheme = 1;
    start.paramBlock.seriesCount = static_cast<std::int32_t>(state.range(0));
    double volume = 0;
    for (auto _ : state) {
        SpringDesign d = start;
        vapi5::resetHost();
        if (const auto error = buildSpringModel3D(d, Dictionary{})) {
            state.SkipWithError(error->c_str());
            break;
        }
        volume = vapi5::documentInfo(vapi5::currentDocument()).part.volume;
        benchmark::DoNotOptimize(volume);
    }
    state.counters["volume"] = volume;
}
BENCHMARK(BM_Model3D)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spr::bench
