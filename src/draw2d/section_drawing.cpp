// The spring or the package drawn as a view, a section or a cross-section inside the macro object.
#include "draw2d/drawing_operations.h"
#include "draw2d/section_points.h"
#include "host/vapi2d5.h"

#include <algorithm>
#include <cmath>

namespace spr {
namespace {

// Draws points of one point set turned by s and lifted by h; the left half is the mirror x -> -x.
class Pen {
public:
    // Draws the spring or package as host line segments and hatches from the points stored in the
    // design. drawSpringSection refreshes those points and then branches: a parallel package has
    // one point set per disc, while a series package reuses set 0, turned and lifted for each
    // position. Pen applies that turn and lift and mirrors the right half to the left. The axis
    // comes last, if it was chosen. Everything is added to the object the caller has open.
    Pen(const SectionPointSet& points, double s, double h) : p_(points), s_(s), h_(h) {}

    // With s = -1 and h = 10 a point at height 2 lands at 8. Only y is turned, because the disc is
    // symmetric about the axis.
    double y(std::size_t i) const { return s_ * p_[i].y + h_; }

    // One edge of the right half and its mirror.
    void pair(std::size_t a, std::size_t b) const {
        LineSeg(p_[a].x, y(a), p_[b].x, y(b), VL_STYLE_MAIN);
        LineSeg(-p_[a].x, y(a), -p_[b].x, y(b), VL_STYLE_MAIN);
    }
    // An edge from a point of this set to a point of another set drawn the same way.
    void pairTo(std::size_t a, const Pen& other, std::size_t b) const {
        LineSeg(p_[a].x, y(a), other.p_[b].x, other.y(b), VL_STYLE_MAIN);
        LineSeg(-p_[a].x, y(a), -other.p_[b].x, other.y(b), VL_STYLE_MAIN);
    }
    void across(std::size_t i) const { LineSeg(-p_[i].x, y(i), p_[i].x, y(i), VL_STYLE_MAIN); }
    void acrossAt(double halfWidth, double atY) const {
        LineSeg(-halfWidth, atY, halfWidth, atY, VL_STYLE_MAIN);
    }

    // The closed outline of one half as a hatch object.
    void hatch(const std::size_t* outline, std::size_t count, double angle, double step,
               bool mirrored) const {
        const double m = mirrored ? -1.0 : 1.0;
        // The segments up to EndObj are the hatch boundary, so they must follow one another and
        // close; the % count below joins the last point to the first.
        Hatch(0, angle, step, 0, 0, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t a = outline[i];
            const std::size_t b = outline[(i + 1) % count];
            LineSeg(m * p_[a].x, y(a), m * p_[b].x, y(b), VL_STYLE_MAIN);
        }
        EndObj();
    }
    // The halves are two separate hatch objects with the same angle; just the outline is mirrored.
    void hatchBoth(const std::size_t* outline, std::size_t count, double angle, double step) const {
        hatch(outline, count, angle, step, false);
        hatch(outline, count, angle, step, true);
    }
    void outline(const std::size_t* points, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) {
            pair(points[i], points[(i + 1) % count]);
        }
    }

private:
    // Held by reference, so a Pen must not outlive its point set.
    const SectionPointSet& p_;
    double s_;
    double h_;
};

struct Outline {
    std::size_t points[6];
    std::size_t count;
};

Outline sectionOutline(const SpringDesign& design) {
    if (hasBearingFlats(design.paramBlock.executionType)) {
        return {{P1, P2, P3, P4, P5, P6}, 6};
    }
    // Without bearing flats four corners are enough. The two trailing zeros are filler that count
    // = 4 keeps from being read.
    return {{outerLowerCorner(design), P3, P4, P6, 0, 0}, 4};
}

void drawSeriesSpring(const SpringDesign& design, ImageKind image, int n, bool first, double step) {
    const spring_t& r = design.paramBlock;
    const bool turned = isEvenPosition(n);
    const double s = turned ? -1.0 : 1.0;
    // Neighbours share a contact height. With freeHeight 5 and the origin at 0, position 1 spans 0
    // to 5; position 2 is turned with h = 10, so its P4 also lands at 5 and its outer edge at 10;
    // position 3, again with h = 10, starts there.
    const double h = turned ? n * r.freeHeight : (n - 1) * r.freeHeight;
    const Pen pen(design.sectionPoints[0], s, h);
    const std::size_t q = outerLowerCorner(design);
    switch (image) {
    case ImageKind::View:
        pen.pair(q, P3);
        pen.pair(P3, P4);
        pen.across(P3);
        // Each disc draws its upper contact line: the outer edge if turned, P4 if not. The lower
        // one coincides with the upper line of the disc beneath, so just the first disc adds it.
        if (turned || first) {
            pen.across(q);
        }
        if (!turned || first) {
            pen.across(P4);
        }
        return;
    case ImageKind::Section:
    case ImageKind::CrossSection: {
        const Outline o = sectionOutline(design);
        if (o.count == 4) {
            pen.outline(o.points, o.count);
        } else {
            pen.pair(P2, P3);
            pen.pair(P3, P4);
            pen.pair(P5, P6);
            pen.pair(P6, P1);
            // In a Section the flat P4-P5 lies on the full-width line through P4, as both points
            // have one height. A CrossSection has no such lines, so the flats are drawn as edges.
            if (image == ImageKind::CrossSection) {
                pen.pair(P1, P2);
                pen.pair(P4, P5);
            }
        }
        // A turned disc gets -45 degrees, so touching discs are hatched in opposite directions.
        pen.hatchBoth(o.points, o.count, 45.0 * s, step);
        if (image == ImageKind::Section) {
            pen.across(P4);
            pen.across(P6);
            pen.across(q);
        }
        return;
    }
    }
}

void drawParallelView(const SpringDesign& design, int count) {
    const spring_t& r = design.paramBlock;
    const std::size_t q = outerLowerCorner(design);
    // With a series count set, the loop skips every disc but the last.
    const bool drawMiddle = r.seriesCount == 0;
    const Pen firstPen(design.sectionPoints[0], 1.0, 0.0);
    for (int i = 1; i <= count; ++i) {
        const Pen pen(design.sectionPoints[static_cast<std::size_t>(i - 1)], 1.0, 0.0);
        const bool last = i == count;
        if (!last && !drawMiddle) {
            continue;
        }
        if (hasBearingFlats(r.executionType)) {
            pen.across(P2);
            pen.across(P3);
            pen.pair(P2, P3);
            // The upper inner edge shows on the top disc alone; on the others the next disc covers
            // it.
            if (last) {
                pen.pair(P3, P4);
                pen.across(P4);
            }
        } else if (!last) {
            // Index i is the disc above, since i counts from 1. It stays in range because this
            // branch runs only while i < count.
            const Pen next(design.sectionPoints[static_cast<std::size_t>(i)], 1.0, 0.0);
            pen.pair(q, P3);
            pen.pairTo(P3, next, q);
            pen.across(P3);
            next.across(q);
        } else {
            pen.pair(q, P3);
            pen.pair(P3, P4);
            pen.across(P4);
            pen.across(P3);
            // The lower edge of the first disc is drawn here, once: next.across(q) above starts
            // with the second disc.
            pen.acrossAt(design.sectionPoints[0][q].x, firstPen.y(q));
        }
    }
}

void drawParallelSection(const SpringDesign& design, ImageKind image, int count, double step) {
    const spring_t& r = design.paramBlock;
    if (r.seriesCount != 0) {
        return;
    }
    const std::size_t q = outerLowerCorner(design);
    const bool six = hasBearingFlats(r.executionType);
    const Outline o = sectionOutline(design);
    for (int i = 1; i <= count; ++i) {
        const Pen pen(design.sectionPoints[static_cast<std::size_t>(i - 1)], 1.0, 0.0);
        if (image == ImageKind::Section) {
            if (i == 1) {
                pen.across(six ? P2 : P4);
                pen.across(six ? P4 : q);
                pen.across(P6);
            } else {
                pen.across(P4);
                if (six) {
                    pen.across(P6);
                }
            }
        }
        // Parallel discs all lie the same way round, so the hatch direction alternates by index to
        // tell neighbours apart.
        pen.hatchBoth(o.points, o.count, i % 2 == 1 ? -45.0 : 45.0, step);
        if (six) {
            pen.outline(o.points, o.count);
        } else {
            pen.pair(q, P3);
            pen.pair(P3, P4);
            pen.pair(P4, P6);
            // The lower face is drawn as an edge on the lowest disc alone; the hatch boundary is
            // still closed for each disc.
            if (i == 1) {
                pen.pair(P6, q);
            }
        }
    }
}

void drawAxis(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    const double l0 = r.freeHeight;
    const double s3 = r.maxTravel;
    const int a = r.seriesCount;
    if (a > 0) {
        const auto scheme = assemblySchemeOf(r.assemblyScheme);
        // The axis reaches maxTravel past both ends. For 3 discs with freeHeight 5 and maxTravel
        // 2, Series2 fills 0 to 15 and gets -2 to 17; Series1 starts one position lower, fills -5
        // to 10 and gets -7 to 12.
        if (scheme == AssemblyScheme::Series1) {
            LineSeg(0, -s3 - l0, 0, a * l0 + s3 - l0, VL_STYLE_AXIS);
        } else if (scheme == AssemblyScheme::Series2) {
            LineSeg(0, -s3, 0, a * l0 + s3, VL_STYLE_AXIS);
        }
        return;
    }
    if (r.parallelCount > 0) {
        // Taken from the points, not assumed 0, because sectionPoints lifts even the lowest
        // parallel disc by one packageStep.
        const double y0 = design.sectionPoints[0][P1].y;
        LineSeg(0, y0 - s3, 0, r.parallelCount * l0 + y0 + s3, VL_STYLE_AXIS);
    }
}

} // namespace

double hatchStep(const SpringDesign& design) {
    // An inner diameter of 10 at viewScale 0.5 gives 2.5 * 0.5 = 1.25; from 12 upwards the cap of
    // 3 applies.
    return std::min(design.paramBlock.innerDiameter / 4.0, 3.0) * design.paramBlock.viewScale;
}

void drawSpringSection(SpringDesign& design, const BuildChoices& choices) {
    // Must come first: it also undoes the P1 shift that an earlier call may have made below.
    computeSectionPoints(design);
    const double step = hatchStep(design);
    const spring_t& r = design.paramBlock;
    const ImageKind image = imageKindFromRecord(r.imageKind);
    if (isParallel(r)) {
        // The capped number of filled sets, not parallelCount itself, has to bound the loops that
        // index sectionPoints.
        const int count = filledSectionSets(design);
        if (r.parallelCount >= 1) {
            if (image == ImageKind::View) {
                drawParallelView(design, count);
            } else {
                drawParallelSection(design, image, count, step);
            }
        }
    } else {
        if (image != ImageKind::View && r.executionType == 3) {
            // The section of type 3 starts its bearing flat at the outer corner; the dimensions
            // read the moved point too.
            design.sectionPoints[0][P1].x = design.sectionPoints[0][P2].x;
        }
        // Series2 begins at position 1, an upright disc standing on the origin. Otherwise the
        // stack begins at position 0, a turned disc hanging below it.
        const int first = assemblySchemeOf(r.assemblyScheme) == AssemblyScheme::Series2 ? 1 : 0;
        // Counted from 0 so that the largest count a record can hold does not overflow the bound.
        for (int i = 0; i < r.seriesCount; ++i) {
            drawSeriesSpring(design, image, first + i, i == 0, step);
        }
    }
    if (choices.axialLine) {
        drawAxis(design);
    }
}

} // namespace spr
