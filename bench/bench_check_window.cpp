// The window "Проверка по DIN EN 16984" opened on the accepted spring: made, shown (the check run),
// its three diagrams painted, and closed (target: < 50 ms). A Qt program of its own for the
// application object.
#include "forms/check_window.h"
#include "forms/platform_service.h"
#include "forms/run_context.h"
#include "sample_springs.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace spr::bench {
namespace {

void BM_CheckWindowOpen(benchmark::State& state) {
    SpringDesign design;
    design.paramBlock = samples::acceptedSpring();
    design.paramBlock.preloadDeflection = 0.18;
    design.paramBlock.workingDeflection = 0.45;
    forms::QtPlatformService platform;
    forms::RunContext run(design, platform);
    QImage image(1180, 820, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        forms::TFr_din_check window(run, nullptr);
        window.show();
        QPainter painter(&image);
        window.render(&painter);
        painter.end();
        window.close();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CheckWindowOpen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spr::bench

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
