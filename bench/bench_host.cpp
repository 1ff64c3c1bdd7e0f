// The host program's sheet: opening a drawing of 20 placed springs and painting it as the sheet
// widget does (the picture of the document, then the paint of a whole sheet at the fitted zoom);
// one click of a placement in the program with few or many springs already on the sheet;
// the 3D window of a package of 20, from the module's build to the window shown, and its repaint.
#include "calc/spring_methods.h"
#include "draw2d/drawing_operations.h"
#include "fixtures.h"
#include "model3d/model3d.h"
#include "model_window.h"
#include "sheet_painter.h"
#include "sheet_view.h"
#include "vapi2d5/sheet_picture.h"
#include "vapi2d5/standin.h"
#include "vapi5_standin.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace spr::bench {
namespace {

namespace host = spr::vapi2d5;
namespace program = spr::host;

// The module's assembly drawing, one spring at a time, each placed where the host's placement
// answers, until it cancels.
void placeSprings() {
    SpringDesign d = designState();
    computeGostSpring(d);
    d.paramBlock.seriesCount = 1;
    d.paramBlock.assemblyScheme = 1;
    d.scaleNumerator = d.scaleDenominator = d.scaleRatio = 1;
    BuildChoices c;
    c.drawingKind = DrawingKind::Assembly;
    c.imageKind = ImageKind::Section;
    c.dimensions = true;
    c.axialLine = true;
    c.specification = true;
    runBuild2D(d, benchData(), c);
}

// The drawing of `count` springs placed one by one, `perRow` to a row at the given pitches, as the
// host holds it.
host::Document drawingOf(int count, int perRow = 10, double x0 = 30.0, double dx = 38.0, double y0 = 40.0,
                         double dy = 24.0) {
    host::resetHost();
    for (int i = 0; i < count; ++i) {
        host::queuePlacement({x0 + dx * (i % perRow), y0 + dy * (i / perRow), (i % 2) * 90.0});
    }
    host::queuePlacementCancel();
    placeSprings();
    return host::currentDocument();
}

// A drawing of 20 springs placed one by one, saved as the program saves it.
const std::string& drawingOf20() {
    static const std::string path = [] {
        const host::Document drawing = drawingOf(20, 5, 40.0, 75.0, 60.0, 60.0);
        const std::string file = (std::filesystem::path(privateTempDir()) / "spr_bench_20.vdoc").string();
        host::saveDocument(drawing, file);
        return file;
    }();
    return path;
}

// The sheet widget's size on a common screen, the sheet fitted into it.
constexpr int kWidth = 1600;
constexpr int kHeight = 1100;

host::Document openedDrawing() {
    host::resetHost();
    host::openDocument(drawingOf20());
    return host::currentDocument();
}

void paint(const host::SheetPicture& picture, QImage& image) {
    QPainter painter(&image);
    const double zoom = std::min((kWidth - 40.0) / picture.size.x, (kHeight - 40.0) / picture.size.y);
    const program::SheetMapping m{zoom, QPointF(kWidth / 2.0 - picture.size.x / 2.0 * zoom,
                                                kHeight / 2.0 + picture.size.y / 2.0 * zoom)};
    painter.fillRect(image.rect(), Qt::gray);
    program::paintPaper(painter, picture, m);
    program::paintPicture(painter, picture, m);
}

void BM_OpenDrawing20(benchmark::State& state) {
    drawingOf20();
    for (auto _ : state) {
        host::resetHost();
        host::openDocument(drawingOf20());
        benchmark::DoNotOptimize(host::currentDocument().objects.size());
    }
}
BENCHMARK(BM_OpenDrawing20)->Unit(benchmark::kMillisecond);

// What a change of the drawing costs the screen: the picture made anew, then painted.
void BM_PictureAndPaint20(benchmark::State& state) {
    const host::Document doc = openedDrawing();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const host::SheetPicture picture = host::drawSheet(doc);
        paint(picture, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PictureAndPaint20)->Unit(benchmark::kMillisecond);

// What every repaint costs (the widget keeps the picture until the drawing changes): the target
// is below 30 ms.
void BM_Paint20(benchmark::State& state) {
    const host::Document doc = openedDrawing();
    const host::SheetPicture picture = host::drawSheet(doc);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::size_t lines = 0;
    for (const auto& layer : picture.layers) {
        lines += layer.items.size();
    }
    for (auto _ : state) {
        paint(picture, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["items"] = static_cast<double>(lines);
}
BENCHMARK(BM_Paint20)->Unit(benchmark::kMillisecond);

// One click of a placement in the program, with `placed` springs already on the sheet: from the
// answer to Placement (the module moves the group there, stores it and draws the next one) to the
// sheet painted again with the next phantom, as InteractivePlacement::ask shows it. The cost should
// not grow with the springs already there (compare 5 and 100).
void BM_PlaceOneMore(benchmark::State& state) {
    const int placed = static_cast<int>(state.range(0));
    program::SheetView view;
    view.resize(kWidth, kHeight);
    view.show();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        host::resetHost();
        int asked = 0;
        Clock::time_point clicked;
        double seconds = 0.0;
        host::setPlacementProvider([&](const host::PlacementQuery& q)
                                       -> std::optional<host::PlacementAnswer> {
            const int i = asked++;
            if (i < placed) {
                return host::PlacementAnswer{30.0 + 38.0 * (i % 10), 40.0 + 24.0 * (i / 10), (i % 2) * 90.0};
            }
            if (view.document() != &host::currentDocument()) {
                view.setDocument(&host::currentDocument());
            } else {
                view.documentChanged();
            }
            view.beginPlacement(q.group, q.angle);
            benchmark::DoNotOptimize(view.grab().toImage().constBits());
            if (i == placed) {
                // The same click for any count: on the row above the hundred springs, not turned.
                const host::PlacementAnswer at{30.0, 280.0, 0.0};
                view.finishPlacement({at.x, at.y});
                clicked = Clock::now();
                return at;
            }
            seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
            view.cancelPlacement();
            return std::nullopt;
        });
        placeSprings();
        host::setPlacementProvider({});
        view.setDocument(nullptr);
        if (asked != placed + 2) {
            state.SkipWithError("the module did not ask for the next place");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PlaceOneMore)->Arg(5)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

SpringDesign packageOf20() {
    SpringDesign d = designState();
    computeGostSpring(d);
    d.paramBlock.assemblyScheme = 1;
    d.paramBlock.seriesCount = 20;
    return d;
}

// The button to the window shown: the module builds the solid, the window meshes it and paints.
void BM_ModelWindow20(benchmark::State& state) {
    const SpringDesign start = packageOf20();
    std::size_t triangles = 0;
    for (auto _ : state) {
        SpringDesign d = start;
        vapi5::resetHost();
        if (const auto error = buildSpringModel3D(d, Dictionary{})) {
            state.SkipWithError(error->c_str());
            break;
        }
        program::ModelWindow window(vapi5::currentDocument());
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        benchmark::DoNotOptimize(window.view()->grab().toImage().constBits());
        triangles = window.view()->mesh().triangles.size();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_ModelWindow20)->Unit(benchmark::kMillisecond);

// A repaint of the shown window, and one after a turn by a degree (a step of a drag).
void modelRepaint(benchmark::State& state, bool turn) {
    SpringDesign d = packageOf20();
    vapi5::resetHost();
    if (const auto error = buildSpringModel3D(d, Dictionary{})) {
        state.SkipWithError(error->c_str());
        return;
    }
    program::ModelWindow window(vapi5::currentDocument());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    program::ModelView& view = *window.view();
    view.grab();
    for (auto _ : state) {
        if (turn) {
            view.setTurn(view.yaw() + 1.0, view.pitch());
        }
        benchmark::DoNotOptimize(view.grab().toImage().constBits());
    }
}
void BM_ModelRepaint20(benchmark::State& state) {
    modelRepaint(state, false);
}
void BM_ModelTurn20(benchmark::State& state) {
    modelRepaint(state, true);
}
BENCHMARK(BM_ModelRepaint20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelTurn20)->Unit(benchmark::kMillisecond);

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
    std::filesystem::remove(spr::bench::drawingOf20());
    return 0;
}
