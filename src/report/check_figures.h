// The three diagrams of the DIN EN 16984 check, as vector items in page millimetres: the report
// page and the check window draw the same items.
#pragma once

#include "check/disc_check.h"
#include "core/dictionary.h"
#include "report/report_engine.h"

#include <string>
#include <vector>

namespace spr::report {

// A plain XY chart: axes with round ticks, curves as polylines, marked points with a number, a
// legend below. Every text is the module's own words, so that a window can translate them.
struct ChartCurve {
    std::vector<Point> points;
    double width = 0.25;
    bool dashed = false;
    std::string legend; // empty: no legend line
    std::string tag;    // a short name written at the curve's right end ("σII"), empty for none
};
struct ChartMark {
    Point at;
    std::string legend;
};
struct Chart {
    std::string title;
    std::string xLabel;
    std::string yLabel;
    std::vector<ChartCurve> curves;
    std::vector<ChartMark> marks;
    std::string empty; // shown instead when there is nothing to draw
};
// The words (title, axis labels, legends, tags) go through `dictionary` when one is given, before
// the legend joins them to its marks and numbers.
std::vector<Item> chartItems(const Chart& chart, const Box& box, const Dictionary* dictionary = nullptr);

// The package's characteristic: nominal, on loading and unloading, the tolerance band, and the
// single disc's curve when the package is more than one disc; s1 and s2 marked.
Chart checkCharacteristicChart(const check::CheckResult& r);
// The stresses σOM, σI … σIV of one disc over its deflection, s1 and s2 marked.
Chart checkStressChart(const check::CheckResult& r);
// The life diagram σO over σU: the lines of 10⁵, 5·10⁵ and 2·10⁶ cycles and the working cycle.
Chart checkLifeChart(const check::CheckResult& r);

// The chart a template's `diagram of=characteristic|stresses|life` names.
std::vector<Item> checkFigureItems(const check::CheckResult& r, std::string_view of, const Box& box,
                                   const Dictionary* dictionary = nullptr);

} // namespace spr::report
