// The two drawings of the calculation sheet, made from the spring itself: the section sketch with
// its letters, and the force-deflection diagram of the spring or of the package.
#pragma once

#include "core/spring_design.h"
#include "report/report_engine.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace spr {

// One marked point of the diagram: the preliminary, working and maximum deflection.
struct MarkedPoint {
    std::string deflectionName; // "s1", "s2", "h0"; of a series package of 3 "3·s1"...
    std::string forceName;      // "F(s1)"...; of a parallel package of 3 "3·F(s1)"...
    double deflection = 0.0;    // of the spring or of the package, mm
    double force = 0.0;         // N
};

struct ForceCurve {
    bool package = false;
    int count = 1;                      // discs in the package
    std::vector<report::Point> samples; // (deflection mm, force N) from 0 to the largest deflection
    std::vector<MarkedPoint> marked;
};

// The force law from 0 to h0, for one spring or for the package: a series package adds the
// deflections of its discs, a parallel one their forces. None when the record holds no drawable
// spring (no thickness, travel or diameters, an unknown execution type).
std::optional<ForceCurve> forceDeflectionCurve(const SpringDesign& design, bool package);

// The drawings, their words through `words`.
std::vector<report::Item> forceDiagramItems(const SpringDesign& design, const Dictionary& words, bool package,
                                            const report::Box& box);
std::vector<report::Item> sectionSketchItems(const SpringDesign& design, const Dictionary& words,
                                             const report::Box& box);

// The text of a marked point as the diagram's legend shows it ("s2 = 0.45 мм, F(s2) = 2345.6 Н").
std::string markedPointText(const Dictionary& words, const MarkedPoint& point);

} // namespace spr
