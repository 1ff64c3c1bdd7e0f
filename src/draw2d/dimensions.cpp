// The linear dimensions of the spring with their tolerance texts.
#include "core/cp1251.h"
#include "draw2d/drawing_operations.h"
#include "draw2d/drawing_texts.h"
#include "draw2d/section_points.h"
#include "host/vapi2d5.h"

#include <initializer_list>

namespace spr {
namespace {

// Puts the linear dimensions on a spring from the first set of section points, which must be
// filled beforehand, and the sizes in the record. drawDimensions chooses the ends, offsets and
// texts, and dimension turns each choice into one host record and sends it. One diameter and the
// height are drawn for every spring; the second diameter needs a section, and thickness and cone
// height need a section of a single spring.
enum class Measured { Diameter, Thickness, ConeHeight, Height };

struct Line {
    double x1, y1, x2, y2;
};

void dimension(Measured what, std::uint8_t direction, const Line& line, double dx, double dy,
               std::initializer_list<std::string> texts) {
    VlDimensionRecord d{};
    d.diameterSign = what == Measured::Diameter ? 1 : 0;
    switch (what) {
    case Measured::Diameter:
    case Measured::Thickness:
        d.textFlags = 49;
        break;
    case Measured::ConeHeight:
        d.textFlags = 1;
        d.textPosition = -1;
        break;
    case Measured::Height:
        d.textFlags = 177;
        d.leaderLength = 10;
        break;
    }
    d.textArray = CreateArray(VL_ARRAY_TEXTS, 0);
    for (const std::string& text : texts) {
        // The named string keeps the converted bytes alive while the host call reads them.
        const std::string bytes = utf8ToCp1251(text);
        AddArrayItem(d.textArray, -1, bytes.c_str(), 5);
    }
    d.arrow1 = 2;
    d.arrow2 = 2;
    d.direction = direction;
    d.x1 = line.x1;
    d.y1 = line.y1;
    d.x2 = line.x2;
    d.y2 = line.y2;
    d.dx = dx;
    d.dy = dy;
    d.valueShown = 1;
    LinDimension(&d);
}

constexpr std::uint8_t kHorizontal = 0;
constexpr std::uint8_t kVertical = 1;
constexpr std::uint8_t kAligned = 2;

} // namespace

void drawDimensions(SpringDesign& design, const BuildChoices& choices) {
    spring_t& r = design.paramBlock;
    const SectionPointSet& p = design.sectionPoints[0];
    const double y0 = p[P1].y;
    const double d1 = r.outerDiameter;
    const double t = r.thickness;
    const double l0 = r.freeHeight;
    const double s3 = r.maxTravel;
    const double k = r.viewScale;
    const int a = r.seriesCount;
    const bool sectioned = imageKindFromRecord(r.imageKind) != ImageKind::View;
    const bool assemblyWithSizes =
        drawingKindOf(r.drawingKind) == DrawingKind::Assembly && choices.dimensions;
    const ToleranceTexts tolerance = toleranceTexts(r.accuracyGroup, t);
    const std::string diameter = diameterToleranceText(r.accuracyGroup);

    // The ends mirror each other about x = 0, so the measured length is twice the point's x. Above
    // scale 1 the offset grows with the drawn height: l0 = 5 and k = 2 give -40, while k = 1 gives
    // -30.
    dimension(Measured::Diameter, kHorizontal, {-p[P3].x, p[P3].y, p[P3].x, p[P3].y}, 0,
              k > 1 ? -30 - l0 * k : -30, {diameter});
    if (sectioned) {
        dimension(Measured::Diameter, kHorizontal, {-p[P6].x, p[P6].y, p[P6].x, p[P6].y}, 0,
                  k > 1 ? -15 - l0 * k : -15, {diameter});
    }
    if (a >= 1) {
        // This changes the record itself, not a local copy, and must come before b is read: with a
        // = 3 and a stored count of 1, b becomes 0 and the spring is not taken as single.
        r.parallelCount = 0;
    }
    const int b = r.parallelCount;
    const bool single = b == 1 || a == 1;
    if (single && sectioned) {
        const double x1 = (r.executionType == 1 || r.executionType == 4) ? p[P1].x : p[P2].x;
        const double lowered = assemblyWithSizes ? p[P3].y - 2 * t : p[P3].y;
        dimension(Measured::Thickness, kAligned, {x1, p[P1].y, p[P3].x, lowered}, 10, 0, {tolerance.grade});
        const double coneEnd = assemblyWithSizes ? p[P6].y - 2 * s3 : p[P6].y;
        dimension(Measured::ConeHeight, kVertical, {0, y0, p[P6].x, coneEnd}, -d1 - 10, 0, {});
    }

    double top = y0 + l0;
    if (!single) {
        // For a parallel package with b = 2, l0 = 5 and s3 = 1 this is 3 * 4 + 2 + 0.012 = 14.012;
        // otherwise a = 3 gives 15.
        top = isParallel(r) ? (b + 1) * (l0 - s3) + (l0 - s3) / 2 + 0.012 : a * l0;
    }
    Line height{0, y0, 0, top};
    const auto scheme = assemblySchemeOf(r.assemblyScheme);
    if (scheme == AssemblyScheme::Series1) {
        // Both ends drop by l0, so the measured height stays the same. An even a puts both ends at
        // the x of one point, an odd a at two different ones; Series2 does the same starting from
        // P1.
        height = {p[P4].x, y0 - l0, isEvenPosition(a) ? p[P4].x : p[P1].x, top - l0};
    } else if (scheme == AssemblyScheme::Series2) {
        height = {p[P1].x, y0, isEvenPosition(a) ? p[P1].x : p[P4].x, top};
    }
    // With d1 = 30 the offset is -40 at k = 1 and -30 at k = 2, since only the second form
    // multiplies by the scale.
    dimension(Measured::Height, kVertical, height, k > 1 ? -10 - (d1 / 3) * k : -25 - d1 / 2, 0,
              {tolerance.js, "*"});
}

} // namespace spr
