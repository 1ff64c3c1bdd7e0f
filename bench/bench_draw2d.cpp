// The 2D builds against the stand-in host, and the export of an assembly drawing.
#include "calc/spring_methods.h"
#include "draw2d/drawing_operations.h"
#include "fixtures.h"
#include "vapi2d5/standin.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace spr::bench {
namespace {

namespace host = spr::vapi2d5;

// The GOST method runs before the series count and scheme are set, so it sees them as
// designState() left them; the two values then serve the drawing alone.
SpringDesign drawingState(int seriesCount) {
    SpringDesign d = designState();
    computeGostSpring(d);
    d.paramBlock.seriesCount = seriesCount;
    d.paramBlock.assemblyScheme = 0;
    // All three are set together so that they agree: 1 / 1 gives the ratio 1.
    d.scaleNumerator = d.scaleDenominator = d.scaleRatio = 1;
    return d;
}

// The kind alone decides what differs: a detail gets its page, the requirements and the title
// block, an assembly gets the specification. Dimensions and the axial line are on for both.
BuildChoices choicesFor(DrawingKind kind) {
    BuildChoices c;
    c.drawingKind = kind;
    c.imageKind = ImageKind::Section;
    c.detailPageActive = kind == DrawingKind::Detail;
    c.dimensions = true;
    c.axialLine = true;
    c.specification = kind == DrawingKind::Assembly;
    c.requirements = kind == DrawingKind::Detail;
    c.titleBlock = kind == DrawingKind::Detail;
    return c;
}

// One placement is answered at (100, 100), unturned, and the cancel queued behind it ends the
// asking, so a build places its drawing once. The reset must come first: it drops the document of
// the build before, and the answers are queued for the host as reset. The loaded data is made on
// the first call and kept for the later ones.
void build(SpringDesign& d, BuildChoices& choices) {
    host::resetHost();
    host::queuePlacement({100.0, 100.0, 0.0});
    host::queuePlacementCancel();
    static const LoadedData data = benchData();
    auto outcome = runBuild2D(d, data, choices);
    benchmark::DoNotOptimize(outcome);
}

void BM_DetailBuild(benchmark::State& state) {
    const SpringDesign start = drawingState(1);
    for (auto _ : state) {
        // The state and the choices go to the build by non-const reference, so each iteration
        // takes its own and starts from the same values.
        SpringDesign d = start;
        BuildChoices c = choicesFor(DrawingKind::Detail);
        build(d, c);
    }
}
BENCHMARK(BM_DetailBuild)->Unit(benchmark::kMicrosecond);

void BM_AssemblyBuild20(benchmark::State& state) {
    const SpringDesign start = drawingState(20);
    for (auto _ : state) {
        SpringDesign d = start;
        BuildChoices c = choicesFor(DrawingKind::Assembly);
        build(d, c);
    }
}
BENCHMARK(BM_AssemblyBuild20)->Unit(benchmark::kMicrosecond);

// The exporter is a template argument, so one body serves both formats; a new one fits if it takes
// a document and a path and returns DrawingCounts.
template <host::DrawingCounts (*Export)(const host::Document&, const std::string&)>
void exportAssembly(benchmark::State& state, const char* name) {
    SpringDesign d = drawingState(20);
    BuildChoices c = choicesFor(DrawingKind::Assembly);
    // Built once, ahead of the loop, so that the export alone is timed. The host keeps the drawing
    // as its current document, and nothing in the loop may reset it.
    build(d, c);
    const std::string path = (std::filesystem::path(privateTempDir()) / name).string();
    for (auto _ : state) {
        auto counts = Export(host::currentDocument(), path);
        benchmark::DoNotOptimize(counts);
    }
    std::filesystem::remove(path);
}
void BM_AssemblyDxfExport(benchmark::State& state) {
    exportAssembly<host::exportDxf>(state, "spr_bench.dxf");
}
void BM_AssemblySvgExport(benchmark::State& state) {
    exportAssembly<host::exportSvg>(state, "spr_bench.svg");
}
BENCHMARK(BM_AssemblyDxfExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssemblySvgExport)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spr::bench
