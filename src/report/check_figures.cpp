/*
 * Turns the result of a spring check into text, line and polyline items laid out inside a given
 * box. It works in two stages: a builder gathers curves and marks in their own units (mm, N, MPa)
 * into a Chart, and chartItems then finds the scale and places grid, axes, curves, marks and
 * legend. checkFigureItems joins the two by the diagram's name. Builders leave their words
 * untranslated, as the dictionary is applied during layout. The curves alone set the scale, so a
 * builder must see that its marks fall within them.
 */
#include "report/check_figures.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

namespace spr::report {
namespace {

constexpr double kThin = 0.18;
// Also the width from which a solid curve gets the heavy sign in the legend.
constexpr double kMain = 0.5;
constexpr double kGrid = 0.1;
// Intervals, not points: a sampled curve has one point more, 61.
constexpr int kSamples = 60;

void text(std::vector<Item>& items, double x, double y, double w, double h, std::string s, double size,
          Align align = Align::Center, bool italic = false) {
    Font f;
    f.size = size;
    f.italic = italic;
    items.emplace_back(TextItem{x, y, w, h, std::move(s), f, align});
}

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `parts`.
double niceStep(double range, int parts) {
    // Needs a range above zero for the logarithm. The step is rounded up: range 12 in 5 parts
    // gives raw 2.4 and step 5, range 37 gives 7.4 and step 10. The small tolerance keeps a raw
    // value a hair above 2 at step 2.
    const double raw = range / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (raw <= m * power * (1 + 1e-9)) {
            return m * power;
        }
    }
    return 10.0 * power;
}

std::string tickText(double value, double step) {
    // As many decimals as the step needs: 0 for 20, 1 for 0.5, 2 for 0.05, and at most 4. The 1e-9
    // keeps a rounding error in the logarithm of 0.01 from asking for a third.
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    // A tick that should be zero may come out as a tiny remainder; it is set to 0 so that no
    // "-0.0" is printed.
    return formatFixed(std::abs(value) < step * 1e-9 ? 0.0 : value, 0, std::min(decimals, 4));
}

} // namespace

std::vector<Item> chartItems(const Chart& chart, const Box& box, const Dictionary* dictionary) {
    std::vector<Item> items;
    const auto words = [dictionary](const std::string& text) {
        return dictionary != nullptr && !text.empty() ? dictionary->translate(text) : text;
    };
    // Starting from 0 keeps zero within both ranges: forces from 200 to 900 are drawn on an axis
    // from 0.
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool any = false;
    auto take = [&](Point p) {
        // One NaN or infinity would spoil the scale for all curves, so such a point is left out
        // here and again when the curve is drawn.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return;
        }
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
        any = true;
    };
    for (const auto& c : chart.curves) {
        std::for_each(c.points.begin(), c.points.end(), take);
    }
    text(items, box.x, box.y, box.width, 5.0, words(chart.title), 9);
    // Written as negated comparisons so that NaN fails them too. A flat range would later divide
    // by zero, and the upper bound catches a difference that overflowed to infinity. The title has
    // been placed by then, and the chart's own message fills the rest of the box.
    if (!any || !(xMax - xMin > 0) || !(yMax - yMin > 0) || !(xMax - xMin < 1e300) ||
        !(yMax - yMin < 1e300)) {
        text(items, box.x, box.y + 6.0, box.width, box.height - 6.0, words(chart.empty), 9);
        return items;
    }
    std::size_t legends = chart.marks.size();
    for (const auto& c : chart.curves) {
        legends += c.legend.empty() ? 0 : 1;
    }
    // Two entries to a row, rounded up: 5 entries take 3 rows, so 13 mm. The count must match the
    // legend built further down, or its rows would leave the box.
    const double legendH = 4.0 * static_cast<double>((legends + 1) / 2) + 1.0;
    const double left = box.x + 15.0;
    const double right = box.x + box.width - 9.0;
    const double top = box.y + 11.0;
    const double bottom = box.y + box.height - legendH - 9.0;
    // The y range gets 5 % of headroom: 0 to 900 becomes 945, the step 200 and the top 1000.
    const double xStep = niceStep(xMax - xMin, 5), yStep = niceStep((yMax - yMin) * 1.05, 5);
    // The ends move outward to whole steps. The 1e-9 stops a quotient such as 3.0000000000000004
    // from rounding up to 4 and adding an empty step.
    const double xLo = std::floor(xMin / xStep + 1e-9) * xStep;
    const double xHi = std::ceil(xMax / xStep - 1e-9) * xStep;
    const double yLo = std::floor(yMin * 1.05 / yStep + 1e-9) * yStep;
    const double yHi = std::ceil(yMax * 1.05 / yStep - 1e-9) * yStep;
    // Page y grows downward, so a larger value is subtracted from the bottom edge.
    auto map = [&](Point p) {
        return Point{left + (p.x - xLo) / (xHi - xLo) * (right - left),
                     bottom - (p.y - yLo) / (yHi - yLo) * (bottom - top)};
    };
    // Positions are multiplied out from k and not summed, so errors do not build up. The tolerance
    // keeps the last line, its fixed 1e-12 serves an upper end of 0, and k <= 100 bounds the loop
    // in any case.
    for (int k = 0; k <= 100 && xLo + k * xStep <= xHi * (1 + 1e-9) + 1e-12; ++k) {
        const double x = map({xLo + k * xStep, 0}).x;
        items.emplace_back(LineItem{{x, bottom}, {x, top}, kGrid, false});
        text(items, x - 8.0, bottom + 0.8, 16.0, 3.5, tickText(xLo + k * xStep, xStep), 6.5);
    }
    for (int k = 0; k <= 100 && yLo + k * yStep <= yHi * (1 + 1e-9) + 1e-12; ++k) {
        const double y = map({0, yLo + k * yStep}).y;
        items.emplace_back(LineItem{{left, y}, {right, y}, kGrid, false});
        text(items, box.x, y - 1.75, left - box.x - 1.0, 3.5, tickText(yLo + k * yStep, yStep), 6.5,
             Align::Right);
    }
    // Axes through zero where zero is in range, else along the lower and left edges.
    const double y0 = yLo < 0 && yHi > 0 ? map({0, 0}).y : bottom;
    items.emplace_back(LineItem{{left, y0}, {right, y0}, kThin, false});
    items.emplace_back(LineItem{{left, bottom}, {left, top}, kThin, false});
    text(items, right - 40.0, bottom + 4.2, 48.0, 3.5, words(chart.xLabel), 7, Align::Right, true);
    text(items, left + 1.5, top - 5.0, box.width - 20.0, 3.5, words(chart.yLabel), 7, Align::Left, true);

    for (const auto& c : chart.curves) {
        PolylineItem line{{}, c.width, false, Fill::None};
        // Left-out points make no gap: the line joins the neighbours on either side.
        for (const Point& p : c.points) {
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                line.points.push_back(map(p));
            }
        }
        if (line.points.size() < 2) {
            continue;
        }
        // Dashed curves as short strokes, since a polyline has one style.
        if (c.dashed) {
            // Draws every second segment, so the dash length follows from the sampling: 61 points
            // give 30 strokes. A dashed curve of two points would come out as one solid line.
            for (std::size_t k = 0; k + 1 < line.points.size(); k += 2) {
                items.emplace_back(LineItem{line.points[k], line.points[k + 1], c.width, false});
            }
        } else {
            items.emplace_back(line);
        }
        // The tag starts at the last point and uses the margin kept free to the right of the plot.
        if (!c.tag.empty()) {
            const Point end = line.points.back();
            text(items, end.x + 0.5, end.y - 1.75, 9.0, 3.5, words(c.tag), 6.5, Align::Left);
        }
    }
    int number = 1;
    std::vector<std::string> legend;
    // Curves come first, then the marks with the numbers drawn beside them. A curve too short to
    // draw still has its entry, as counted above.
    for (const auto& c : chart.curves) {
        if (!c.legend.empty()) {
            legend.push_back((c.dashed ? "- - " : c.width >= kMain ? "▬ " : "— ") + words(c.legend));
        }
    }
    for (const auto& m : chart.marks) {
        const Point p = map(m.at);
        items.emplace_back(
            PolylineItem{{{p.x - 1.0, p.y}, {p.x, p.y - 1.0}, {p.x + 1.0, p.y}, {p.x, p.y + 1.0}},
                         kThin,
                         true,
                         Fill::Black});
        text(items, p.x - 6.0, p.y - 5.0, 5.5, 3.5, std::to_string(number), 7, Align::Right);
        legend.push_back(std::to_string(number) + " — " + words(m.legend));
        ++number;
    }
    double ly = bottom + 9.0;
    // Fills row by row: entry 3 goes to the right column (3 % 2) of the second row (3 / 2).
    for (std::size_t k = 0; k < legend.size(); ++k) {
        const double half = box.width / 2.0;
        text(items, box.x + 2.0 + static_cast<double>(k % 2) * half, ly + 4.0 * static_cast<double>(k / 2),
             half - 2.0, 3.8, legend[k], 6.8, Align::Left);
    }
    return items;
}

Chart checkCharacteristicChart(const check::CheckResult& r) {
    Chart c;
    const bool package = r.package.seriesCount > 1 || r.package.parallelCount > 1;
    c.title = package ? "Характеристика пакета" : "Характеристика пружины";
    c.xLabel = "s, мм";
    c.yLabel = "F, Н";
    c.empty = "Нет данных для построения характеристики";
    const auto curve = check::packageCurve(r, kSamples + 1);
    ChartCurve nominal{{}, kMain, false, "номинальная", ""};
    ChartCurve loading{{}, kThin, false, "нагружение с трением", ""};
    ChartCurve unloading{{}, kThin, false, "разгрузка с трением", ""};
    ChartCurve low{{}, kThin, true, "поле допуска", ""};
    // No legend of its own, since the entry of the lower limit names the whole band.
    ChartCurve high{{}, kThin, true, "", ""};
    for (const auto& p : curve) {
        nominal.points.push_back({p.s, p.F});
        loading.points.push_back({p.s, p.Floading});
        unloading.points.push_back({p.s, p.Funloading});
        low.points.push_back({p.s, p.Flow});
        high.points.push_back({p.s, p.Fhigh});
    }
    c.curves = {nominal, loading, unloading, low, high};
    if (package) {
        ChartCurve disc{{}, kThin, true, "одна пружина", ""};
        for (int j = 0; j <= kSamples; ++j) {
            // One disc from flat-free height to its full travel h0, not multiplied by the
            // package's counts, so that it can be compared with the package.
            const double s = r.h0 * j / kSamples;
            disc.points.push_back({s, check::discForce(r.disc, r.k, s)});
        }
        c.curves.push_back(disc);
    }
    // The points belong to one disc: discs in series add their travel, parallel ones their force.
    // With 4 in series and 2 in parallel, 0.5 mm and 1000 N are marked at 2 mm and 2000 N.
    const double i = r.package.seriesCount, n = r.package.parallelCount;
    const std::pair<const char*, const check::DiscPoint*> marks[] = {{"s1", &r.points[0]},
                                                                     {"s2", &r.points[1]}};
    for (const auto& [name, p] : marks) {
        c.marks.push_back({{i * p->s, n * p->F}, name});
    }
    return c;
}

Chart checkStressChart(const check::CheckResult& r) {
    Chart c;
    c.title = "Напряжения в точках I–IV";
    c.xLabel = "s одной пружины, мм";
    c.yLabel = "Напряжение, МПа";
    c.empty = "Нет данных для построения напряжений";
    const auto points = check::stressCurve(r, kSamples + 1);
    // A member pointer lets one loop fill all five curves from the same samples.
    struct Line {
        double check::DiscPoint::*member;
        const char* tag;
        double width;
        bool dashed;
    };
    const Line lines[] = {{&check::DiscPoint::sigmaOM, "σOM", kThin, true},
                          {&check::DiscPoint::sigmaI, "σI", kMain, false},
                          {&check::DiscPoint::sigmaII, "σII", kMain, false},
                          {&check::DiscPoint::sigmaIII, "σIII", kThin, false},
                          {&check::DiscPoint::sigmaIV, "σIV", kThin, false}};
    for (const Line& l : lines) {
        // Named by a tag at the curve's end and not in the legend, which leaves one row there for
        // the two marks.
        ChartCurve curve{{}, l.width, l.dashed, "", l.tag};
        for (const auto& p : points) {
            curve.points.push_back({p.s, p.*l.member});
        }
        c.curves.push_back(std::move(curve));
    }
    // The marks sit on the σII curve when point II governs and on σIII for any other value.
    const bool second = r.life.governingPoint == "II";
    for (int k = 0; k < 2; ++k) {
        const auto& p = r.points[static_cast<std::size_t>(k)];
        c.marks.push_back({{p.s, second ? p.sigmaII : p.sigmaIII},
                           std::string(k == 0 ? "s1" : "s2") + ", " + (second ? "σII" : "σIII")});
    }
    return c;
}

Chart checkLifeChart(const check::CheckResult& r) {
    Chart c;
    c.title = "Диаграмма долговечности";
    c.xLabel = "Нижнее напряжение, МПа";
    c.yLabel = "Верхнее напряжение, МПа";
    c.empty = "Для группы 3 уравнение долговечности не дано";
    const auto law = check::lifeLaw(r.group);
    if (!law) {
        // Without curves chartItems shows the message set just above.
        return c;
    }
    // Each line runs from σU = 0 up to where it meets σO = σU, the static line.
    const std::pair<double, const char*> lives[] = {{1e5, "N = 10⁵"}, {5e5, "N = 5·10⁵"}, {2e6, "N = 2·10⁶"}};
    double reach = 0;
    for (const auto& [cycles, name] : lives) {
        const double atZero = check::permissibleUpperStress(*law, cycles, 0);
        // For example, 800 at zero gives 1600, and 800 + 1600/2 is 1600 again. The line is
        // straight, so its two ends are enough.
        const double meet = 2.0 * atZero; // σO = σO0 + σU/2 = σU
        const double end = meet;
        ChartCurve line{
            {{0, atZero}, {end, check::permissibleUpperStress(*law, cycles, end)}}, kMain, false, "", name};
        reach = std::max(reach, end);
        c.curves.push_back(std::move(line));
    }
    // Takes in the working cycle as well as the lines, so the diagonal stretches the scale far
    // enough for the mark to lie inside the plot.
    const double top = std::max({reach, r.life.sigmaO, r.life.sigmaU});
    ChartCurve diagonal{{}, kThin, true, "σO = σU", ""};
    // A straight line needs two points, but the dashes come from the sampling: 25 points give 12
    // strokes.
    for (int k = 0; k <= 24; ++k) {
        diagonal.points.push_back({top * k / 24, top * k / 24});
    }
    c.curves.push_back(std::move(diagonal));
    c.marks.push_back({{r.life.sigmaU, r.life.sigmaO}, "рабочий цикл"});
    return c;
}

std::vector<Item> checkFigureItems(const check::CheckResult& r, std::string_view of, const Box& box,
                                   const Dictionary* dictionary) {
    if (of == "stresses") {
        return chartItems(checkStressChart(r), box, dictionary);
    }
    if (of == "life") {
        return chartItems(checkLifeChart(r), box, dictionary);
    }
    // Any name other than the two above gets the characteristic.
    return chartItems(checkCharacteristicChart(r), box, dictionary);
}

} // namespace spr::report
