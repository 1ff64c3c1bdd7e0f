// The section sketch and the force-deflection diagram, drawn as vector items in page millimetres.
#include "report/report_figures.h"

#include "calc/spring_methods.h"
#include "core/number_text.h"
#include "core/record_kinds.h"
#include "draw2d/section_points.h"

#include <algorithm>
#include <cmath>

namespace spr {
namespace {

using report::Align;
using report::Box;
using report::Item;
using report::LineItem;
using report::Point;
using report::PolylineItem;
using report::TextItem;

constexpr double kThin = 0.18;
constexpr double kMain = 0.5;
constexpr double kGrid = 0.1;

struct Pen {
    std::vector<Item> items;

    void line(Point a, Point b, double width = kThin, bool dashed = false) {
        items.emplace_back(LineItem{a, b, width, dashed});
    }
    void text(double x, double y, double w, double h, std::string s, double size, Align align = Align::Center,
              bool italic = false) {
        report::Font f;
        f.size = size;
        f.italic = italic;
        items.emplace_back(TextItem{x, y, w, h, std::move(s), f, align});
    }
    // A filled arrowhead whose tip is at `tip`, pointing along (dx, dy).
    void arrow(Point tip, double dx, double dy) {
        const double len = std::hypot(dx, dy);
        if (len == 0.0) {
            return;
        }
        const double ux = dx / len, uy = dy / len;
        constexpr double kLength = 2.2, kHalf = 0.55;
        const Point base{tip.x - ux * kLength, tip.y - uy * kLength};
        items.emplace_back(PolylineItem{
            {tip, {base.x - uy * kHalf, base.y + ux * kHalf}, {base.x + uy * kHalf, base.y - ux * kHalf}},
            kThin,
            true,
            report::Fill::Black});
    }
    // A dimension line between a and b with arrows at both ends: inside when there is room for
    // them, else outside pointing in, on short tails beyond the ends.
    void dimension(Point a, Point b) {
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len >= 6.0) {
            line(a, b);
            arrow(a, -dx, -dy);
            arrow(b, dx, dy);
            return;
        }
        if (len == 0.0) {
            return;
        }
        const double ux = dx / len, uy = dy / len;
        line({a.x - ux * 4.0, a.y - uy * 4.0}, {b.x + ux * 4.0, b.y + uy * 4.0});
        arrow(a, ux, uy);
        arrow(b, -ux, -uy);
    }
};

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `parts`.
double niceStep(double range, int parts) {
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
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return formatFixed(value, 0, std::min(decimals, 4));
}

// The force law of the record's disc, its shape coefficients recomputed from the record, so that a
// report made from a saved state needs nothing the record does not carry.
struct ForceLaw {
    DiscGeometry disc;
    BearingFlats flats;
    float m = 0;
    long double modulus = 0;

    long double at(long double s) const { return forceAtDeflection(disc, flats, m, modulus, s); }
};

std::optional<ForceLaw> forceLawOf(const spring_t& r) {
    if (!(r.thickness > 0.0) || !(r.maxTravel > 0.0) || !(r.innerDiameter > 0.0) ||
        !(r.outerDiameter > r.innerDiameter) || !(r.elasticModulus > 0.0) || r.executionType < 1 ||
        r.executionType > 4) {
        return std::nullopt;
    }
    ForceLaw law{discGeometryOf(r), bearingFlatsOf(r), 0.0F, plateModulus(discMaterialOf(r))};
    law.m = shapeCoefficients(law.disc, law.flats).m;
    if (!std::isfinite(law.m) || !(law.m > 0.0F)) {
        return std::nullopt;
    }
    return law;
}

} // namespace

std::optional<ForceCurve> forceDeflectionCurve(const SpringDesign& design, bool package) {
    const auto law = forceLawOf(design.paramBlock);
    if (!law) {
        return std::nullopt;
    }
    const spring_t& r = design.paramBlock;
    ForceCurve curve;
    curve.package = package;
    const bool parallel = isParallel(r);
    curve.count = package ? std::max(1, parallel ? r.parallelCount : r.seriesCount) : 1;
    // A series package travels n times as far under the same force; a parallel one carries n times
    // the force over the same travel.
    const double travelFactor = package && !parallel ? curve.count : 1.0;
    const double forceFactor = package && parallel ? curve.count : 1.0;
    const double h0 = r.maxTravel;
    auto at = [&](double s) {
        return Point{s * travelFactor, static_cast<double>(law->at(s)) * forceFactor};
    };
    const struct {
        const char* s;
        double value;
    } marks[] = {{"s1", r.preloadDeflection}, {"s2", r.workingDeflection}, {"h0", h0}};
    std::vector<double> stops;
    constexpr int kSamples = 64;
    for (int k = 0; k <= kSamples; ++k) {
        stops.push_back(h0 * k / kSamples);
    }
    const std::string times = std::to_string(curve.count) + "·";
    for (const auto& m : marks) {
        if (m.value >= 0.0 && m.value <= h0 * (1 + 1e-12)) {
            const Point p = at(m.value);
            const std::string force = std::string("F(") + m.s + ")";
            curve.marked.push_back(MarkedPoint{travelFactor != 1.0 ? times + m.s : std::string(m.s),
                                               forceFactor != 1.0 ? times + force : force, p.x, p.y});
            stops.push_back(m.value);
        }
    }
    // The marked points are samples themselves, so the drawn curve passes exactly through them.
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (const double s : stops) {
        curve.samples.push_back(at(s));
    }
    return curve;
}

std::string markedPointText(const Dictionary& words, const MarkedPoint& point) {
    return point.deflectionName + " = " + formatFixed(point.deflection, 0, 2) + " " + words.translate("мм") +
           ", " + point.forceName + " = " + formatFixed(point.force, 0, 1) + " " + words.translate("Н");
}

std::vector<Item> forceDiagramItems(const SpringDesign& design, const Dictionary& words, bool package,
                                    const Box& box) {
    const auto curve = forceDeflectionCurve(design, package);
    Pen pen;
    if (!curve) {
        pen.text(box.x, box.y, box.width, box.height,
                 words.translate("Нет данных для построения характеристики"), 9);
        return std::move(pen.items);
    }
    const double legendH = 4.5 * static_cast<double>(curve->marked.size()) + 2.0;
    const double left = box.x + 17.0;
    const double right = box.x + box.width - 6.0;
    const double top = box.y + 12.0;
    const double bottom = box.y + box.height - legendH - 9.0;
    const std::string title = package ? words.translate("Характеристика пакета") + " (" +
                                            std::to_string(curve->count) + " " + words.translate("шт.") + ")"
                                      : words.translate("Характеристика пружины");
    pen.text(box.x, box.y, box.width, 5.0, title, 9);

    double xMax = 0.0, yMax = 0.0;
    for (const Point& p : curve->samples) {
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    // Both ranges finite and well inside the double range, so that the rounded axis ends and the
    // tick loops below stay finite.
    if (!(xMax > 0.0) || !(yMax > 0.0) || !(xMax < 1e300) || !(yMax < 1e300)) {
        pen.text(box.x, box.y + 6.0, box.width, box.height - 6.0,
                 words.translate("Нет данных для построения характеристики"), 9);
        return std::move(pen.items);
    }
    const double xStep = niceStep(xMax, 5), yStep = niceStep(yMax, 5);
    const double xEnd = std::ceil(xMax / xStep - 1e-9) * xStep;
    const double yEnd = std::ceil(yMax * 1.05 / yStep - 1e-9) * yStep;
    auto map = [&](Point p) {
        return Point{left + p.x / xEnd * (right - left), bottom - p.y / yEnd * (bottom - top)};
    };

    for (int k = 0; k <= 100 && k * xStep <= xEnd * (1 + 1e-9); ++k) {
        const double x = map({k * xStep, 0}).x;
        pen.line({x, bottom}, {x, top}, kGrid);
        pen.text(x - 8.0, bottom + 0.8, 16.0, 3.5, tickText(k * xStep, xStep), 7);
    }
    for (int k = 0; k <= 100 && k * yStep <= yEnd * (1 + 1e-9); ++k) {
        const double y = map({0, k * yStep}).y;
        pen.line({left, y}, {right, y}, kGrid);
        pen.text(box.x, y - 1.75, left - box.x - 1.0, 3.5, tickText(k * yStep, yStep), 7, Align::Right);
    }
    pen.line({left, bottom}, {right + 3.0, bottom}, kThin);
    pen.arrow({right + 4.0, bottom}, 1, 0);
    pen.line({left, bottom}, {left, top - 3.0}, kThin);
    pen.arrow({left, top - 4.0}, 0, -1);
    pen.text(right - 30.0, bottom + 4.5, 34.0, 3.5, words.translate(package ? "s пакета, мм" : "s, мм"), 7.5,
             Align::Right, true);
    pen.text(left + 2.0, top - 5.0, 30.0, 3.5, words.translate(package ? "F пакета, Н" : "F, Н"), 7.5,
             Align::Left, true);

    PolylineItem line{{}, kMain, false, report::Fill::None};
    for (const Point& p : curve->samples) {
        line.points.push_back(map(p));
    }
    pen.items.emplace_back(std::move(line));

    double legendY = bottom + 9.0;
    int number = 1;
    for (const MarkedPoint& m : curve->marked) {
        const Point p = map({m.deflection, m.force});
        // Leaders to both axes, a ring of four strokes round the point, its number beside it.
        pen.line({p.x, bottom}, p, kThin, true);
        pen.line({left, p.y}, p, kThin, true);
        pen.items.emplace_back(
            PolylineItem{{{p.x - 0.9, p.y}, {p.x, p.y - 0.9}, {p.x + 0.9, p.y}, {p.x, p.y + 0.9}},
                         kThin,
                         true,
                         report::Fill::Black});
        // Points that fall together (s2 at h0, as a NATI spring has it) share one label: "2, 3".
        auto same = [&](const MarkedPoint& o) { return o.deflection == m.deflection && o.force == m.force; };
        const auto first = std::find_if(curve->marked.begin(), curve->marked.end(), same);
        if (&*first == &m) {
            std::string label;
            for (std::size_t k = 0; k < curve->marked.size(); ++k) {
                if (same(curve->marked[k])) {
                    label += (label.empty() ? "" : ", ") + std::to_string(k + 1);
                }
            }
            pen.text(p.x - 10.0, p.y - 5.0, 10.0, 3.5, label, 7.5, Align::Right);
        }
        pen.text(box.x + 4.0, legendY, box.width - 8.0, 4.0,
                 std::to_string(number) + " — " + markedPointText(words, m), 8, Align::Left);
        legendY += 4.5;
        ++number;
    }
    return std::move(pen.items);
}

std::vector<Item> sectionSketchItems(const SpringDesign& design, const Dictionary& words, const Box& box) {
    Pen pen;
    const spring_t& rec = design.paramBlock;
    if (!(rec.thickness > 0.0) || !(rec.outerDiameter > rec.innerDiameter) || !(rec.innerDiameter > 0.0) ||
        !(rec.freeHeight > 0.0)) {
        pen.text(box.x, box.y, box.width, box.height, words.translate("Нет данных для эскиза сечения"), 9);
        return std::move(pen.items);
    }
    // One disc, whatever the package, at the origin: the sketch shows the letters, not the build.
    SpringDesign d;
    d.paramBlock = rec;
    d.paramBlock.assemblyScheme = 0;
    d.coneAngle = design.coneAngle;
    computeSectionPoints(d);
    const SectionPointSet& p = d.sectionPoints[0];

    const double outerR = rec.outerDiameter / 2.0, innerR = rec.innerDiameter / 2.0;
    const double l0 = rec.freeHeight, h0 = p[P6].y;
    constexpr double kSide = 16.0, kUpDown = 11.0;
    const double k = std::min((box.width - 2 * kSide) / (2 * outerR), (box.height - 2 * kUpDown) / l0);
    const double cx = box.x + box.width / 2.0;
    const double base = box.y + box.height / 2.0 + l0 * k / 2.0;
    auto at = [&](double x, double y) { return Point{cx + x * k, base - y * k}; };

    const bool six = hasBearingFlats(rec.executionType);
    const std::vector<std::size_t> outline = six ? std::vector<std::size_t>{P1, P2, P3, P4, P5, P6}
                                                 : std::vector<std::size_t>{outerLowerCorner(d), P3, P4, P6};
    for (const double side : {1.0, -1.0}) {
        PolylineItem poly{{}, kMain, true, report::Fill::Grey};
        for (const std::size_t i : outline) {
            poly.points.push_back(at(side * p[i].x, p[i].y));
        }
        pen.items.emplace_back(std::move(poly));
    }
    // The axis, a little beyond the disc.
    pen.line({cx, base + 6.0}, {cx, base - l0 * k - 6.0}, kThin, true);

    // D1 below, at the outermost corners.
    const double yD1 = base + 7.0;
    pen.line(at(outerR, p[P3].y), {at(outerR, 0).x, yD1 + 1.5});
    pen.line(at(-outerR, p[P3].y), {at(-outerR, 0).x, yD1 + 1.5});
    pen.dimension({at(-outerR, 0).x, yD1}, {at(outerR, 0).x, yD1});
    pen.text(cx - 10.0, yD1 - 4.2, 20.0, 4.0, "D1", 9, Align::Center, true);

    // D2 above, at the innermost corners.
    const double yD2 = base - l0 * k - 7.0;
    pen.line(at(innerR, p[P6].y), {at(innerR, 0).x, yD2 - 1.5});
    pen.line(at(-innerR, p[P6].y), {at(-innerR, 0).x, yD2 - 1.5});
    pen.dimension({at(-innerR, 0).x, yD2}, {at(innerR, 0).x, yD2});
    pen.text(cx + 1.0, yD2 - 4.2, 12.0, 4.0, "D2", 9, Align::Left, true);

    // l0 on the right: from the bearing edge to the top of the inner edge.
    const double xL0 = at(outerR, 0).x + 6.0;
    pen.line(at(p[outerLowerCorner(d)].x, 0), {xL0 + 1.5, base});
    pen.line(at(p[P4].x, l0), {xL0 + 1.5, at(0, l0).y});
    pen.dimension({xL0, base}, {xL0, at(0, l0).y});
    pen.text(xL0 + 1.0, (base + at(0, l0).y) / 2.0 - 2.0, 8.0, 4.0, "l0", 9, Align::Left, true);

    // h0 inside the hole: from the bearing plane to the lower inner edge.
    const double xH0 = cx - innerR * k / 2.0;
    pen.line(at(-p[outerLowerCorner(d)].x, 0), {xH0 - 1.5, base});
    pen.line(at(-innerR, h0), {xH0 - 1.5, at(0, h0).y});
    pen.dimension({xH0, base}, {xH0, at(0, h0).y});
    pen.text(xH0 + 0.8, (base + at(0, h0).y) / 2.0 - 2.0, 8.0, 4.0, "h0", 9, Align::Left, true);

    // t across the wall of the right half, square to its lower face.
    const SectionPoint lo = p[outerLowerCorner(d)], in = p[P6];
    const double dx = in.x - lo.x, dy = in.y - lo.y, len = std::hypot(dx, dy);
    const double nx = dy / len, ny = -dx / len; // upwards, away from the lower face
    const double mx = (lo.x + in.x) / 2.0, my = (lo.y + in.y) / 2.0;
    const double t = rec.thickness;
    const Point a = at(mx, my), b = at(mx + nx * t, my + ny * t);
    // On the page the normal points up and a little outwards (page y grows downwards).
    const double ux = nx, uy = -ny;
    pen.dimension(a, b);
    const Point tail{b.x + ux * 4.0, b.y + uy * 4.0};
    pen.line(b, tail);
    pen.text(tail.x + 0.5, tail.y - 3.0, 6.0, 4.0, "t", 9, Align::Left, true);
    return std::move(pen.items);
}

} // namespace spr
