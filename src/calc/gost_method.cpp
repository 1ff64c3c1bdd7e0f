// The GOST evaluation of a disc spring of known geometry and the disc formulas every method shares.
#include "calc/disc_math.h"
#include "calc/disc_record.h"
#include "calc/spring_methods.h"
#include "core/cone_angle.h"
#include "core/record_kinds.h"

#include <charconv>
#include <limits>
#include <optional>

namespace spr {

using disc::Wide;

// The plain-edge and thickness tests come first, so a disc thinner than 1.0 gets the default flats
// even when its type has flats or is unknown. The widths in `current` come back only for a thicker
// disc of a type that is neither plain nor flat-bearing.
BearingFlats bearingFlats(const DiscGeometry& disc, const BearingFlats& current) {
    const std::int32_t type = disc.executionType;
    if (hasPlainEdges(type) || disc.thickness < 1.0) {
        return {};
    }
    if (!hasBearingFlats(type)) {
        return current;
    }
    // Each upper bound belongs to its own step: 50.0 still takes 0.65, and anything just above it
    // takes 0.8. Beyond 250 the initial 1.9 stands.
    const double d1 = disc.outer;
    double base = 1.9;
    if (d1 <= 10.0) {
        base = 0.4;
    } else if (d1 <= 50.0) {
        base = 0.65;
    } else if (d1 <= 80.0) {
        base = 0.8;
    } else if (d1 <= 125.0) {
        base = 1.05;
    } else if (d1 <= 180.0) {
        base = 1.3;
    } else if (d1 <= 250.0) {
        base = 1.65;
    }
    // The step value is halved for the outer flat and halved again for the inner one: an outer
    // diameter of 100 picks 1.05, giving 0.525 and 0.2625.
    const double outer = base / 2.0;
    return {outer, outer / 2.0};
}

ShapeCoefficients shapeCoefficients(const DiscGeometry& disc, const BearingFlats& flats) {
    const Wide d1 = disc.outer;
    const Wide d2 = disc.inner;
    const Wide ratio = hasPlainEdges(disc.executionType) ? d1 / d2
                                                         : (d1 - 2 * static_cast<Wide>(flats.outer)) /
                                                               (d2 + 2 * static_cast<Wide>(flats.inner));
    ShapeCoefficients shape;
    shape.ratio = disc::toFloat(ratio);

    // Everything below reads δ as stored, so the coefficients agree with what the record shows.
    const Wide delta = shape.ratio;
    // A ratio of exactly 1 makes this logarithm zero and all three coefficients NaN. For a ratio
    // of 2 they come out as about m 0.689, c1 1.220 and c2 1.378.
    const Wide logDelta = std::log(delta);
    constexpr Wide kSixOverPi = 6 / disc::kPi;
    shape.m = disc::toFloat(kSixOverPi / logDelta * disc::square((delta - 1) / delta));
    shape.c1 = disc::toFloat(((delta - 1) / logDelta - 1) * kSixOverPi / logDelta);
    shape.c2 = disc::toFloat(3 * (delta - 1) / (logDelta * disc::kPi));
    return shape;
}

// The factor 4E/(1 − μ²) common to the stress, stiffness and force formulas; it depends on the
// material alone, so one value serves any number of geometries. With E 206000 and μ 0.3 it is
// about 905495.
long double plateModulus(const DiscMaterial& material) {
    return 4 * static_cast<Wide>(material.elasticModulus) / (1 - disc::square(material.poissonRatio));
}

namespace {

// Types 2 and 4 bear on their flats, so the load acts on the reduced diameter D′.
Wide loadedOuter(const DiscGeometry& disc, const BearingFlats& flats, bool plain) {
    return plain ? static_cast<Wide>(disc.outer) : disc.outer - 2 * static_cast<Wide>(flats.outer);
}

// Whether the formulas know the execution type: plain edges (1 and 3) or bearing flats (2 and 4).
bool knownType(std::int32_t type) {
    return hasPlainEdges(type) || hasBearingFlats(type);
}

} // namespace

// An unknown execution type yields no result rather than zeros, which lets the writer tell "not
// computed" from a real zero. At zero deflection the three stresses are zero, but the stiffness
// still has its initial value.
std::optional<DiscStresses> discStresses(const DiscGeometry& disc, const BearingFlats& flats,
                                         const ShapeCoefficients& shape, long double modulus, double s2) {
    if (!knownType(disc.executionType)) {
        return std::nullopt;
    }
    const bool plain = hasPlainEdges(disc.executionType);
    const Wide s = s2;
    const Wide h0 = disc.maxTravel;
    const Wide t = disc.thickness;
    const Wide m = shape.m;
    const Wide c1 = shape.c1;
    const Wide c2 = shape.c2;
    const Wide outer = loadedOuter(disc, flats, plain);
    // On the flats the inner edge is the reduced d′ as well.
    const Wide inner =
        plain ? static_cast<Wide>(disc.inner) : disc.inner + 2 * static_cast<Wide>(flats.inner);

    const Wide a = h0 - s / 2;
    const Wide outerSquared = disc::square(outer);
    const Wide k = modulus * s / (m * outerSquared);
    DiscStresses out;
    // Edges 1 and 2 share the term in c1 and differ only in the sign of the thickness term.
    out.edge1 = disc::toFloat(k * (-a * c1 - c2 * t));
    out.edge2 = disc::toFloat(k * (-a * c1 + c2 * t));
    // The sign depends on the edge form: with plain edges the term in a is subtracted from c2·t,
    // with flats it is added.
    const Wide sign3 = plain ? -1 : 1;
    out.edge3 = disc::toFloat(k * (inner / outer) * (sign3 * (2 * c2 - c1) * a + c2 * t));

    // The stiffness is dF/ds of the force law F(s) that the stresses rest on.
    const Wide hr = h0 / t;
    const Wide sr = s / t;
    // Differentiating by s instead of s/t takes one power of t away, hence the cube here against
    // the fourth power in forceAtDeflection; the two must change together. With h0/t = 1 and s/t =
    // 0.5 the bracket is 1 − 1.5 + 0.375 + 1 = 0.875. It can turn negative for tall discs: 2 and 2
    // give −1.
    out.rate = static_cast<double>(disc::cube(t) * modulus / (m * outerSquared) *
                                   (disc::square(hr) - 3 * hr * sr + 1.5L * disc::square(sr) + 1));
    return out;
}

// The coefficient m must come from shapeCoefficients for the same disc and flats, since it is not
// recomputed here. At s = h0 the product of differences vanishes and only the linear part of the
// force remains.
long double forceAtDeflection(const DiscGeometry& disc, const BearingFlats& flats, float m,
                              long double modulus, long double s) {
    if (!knownType(disc.executionType)) {
        return std::numeric_limits<long double>::quiet_NaN();
    }
    const Wide outer = loadedOuter(disc, flats, hasPlainEdges(disc.executionType));
    const Wide t = disc.thickness;
    const Wide hr = disc.maxTravel / t;
    const Wide sr = s / t;
    return disc::square(disc::square(t)) * modulus / (m * disc::square(outer)) * sr *
           ((hr - sr) * (hr - sr / 2) + 1);
}

// NaN becomes 0 and values outside the 32-bit range, infinities included, stop at its ends,
// because converting them directly would be undefined. Halves go to the even neighbour: 2.5 gives
// 2, 3.5 gives 4.
std::int32_t roundSeriesCount(long double ratio) {
    if (std::isnan(ratio)) {
        return 0;
    }
    constexpr Wide kLow = std::numeric_limits<std::int32_t>::min();
    constexpr Wide kHigh = std::numeric_limits<std::int32_t>::max();
    if (ratio <= kLow) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (ratio >= kHigh) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // rint rounds in the current mode, to the nearest and a half to the even neighbour unless a
    // caller changed it, which nothing in this module does; it is far cheaper than floor and fmod.
    return static_cast<std::int32_t>(std::rint(ratio));
}

std::int32_t packageSeriesCount(std::int32_t assemblyScheme, long double ratio) {
    const std::int32_t count = roundSeriesCount(ratio);
    const auto scheme = assemblySchemeOf(assemblyScheme);
    const bool series = scheme == AssemblyScheme::Series1 || scheme == AssemblyScheme::Series2;
    // A series scheme has at least one disc, so a ratio of 0.3, which rounds to 0, counts as 1;
    // the other schemes keep the 0.
    return series && count == 0 ? 1 : count;
}

namespace {

// The first character of the class as a number text: the class rules look at that digit only.
char classDigitOf(std::int32_t springClass) {
    // Sixteen characters hold any 32-bit number with its sign. Class 12 yields '1', and a negative
    // class yields '-', which matches no class rule.
    char classText[16];
    const auto written = std::to_chars(classText, classText + sizeof classText, springClass);
    return written.ptr == classText ? '\0' : classText[0];
}

} // namespace

GostEvaluator::GostEvaluator(const GostSpring& spring)
    : spring_(spring), modulus_(plateModulus(spring.material)),
      classDigit_(classDigitOf(spring.springClass)) {}

// One body for the listing's hot path: the steps inlined keep their wide values in registers.
[[gnu::flatten]] GostStresses GostEvaluator::stresses(const DiscGeometry& disc,
                                                      const BearingFlats& flats) const {
    GostStresses out;
    out.deflections = spring_.deflections;
    const Wide h0 = disc.maxTravel;
    // A non-zero ratio wins over the class, and zero means none was given. With h0 = 2, class 1
    // gives 1.2 and class 2 gives 1.6; any other class keeps the deflection copied from the spring
    // above.
    if (spring_.workingRatio != 0.0) {
        out.deflections.working = static_cast<double>(spring_.workingRatio * h0);
    } else if (classDigit_ == '1') {
        out.deflections.working = static_cast<double>(0.6L * h0);
    } else if (classDigit_ == '2') {
        out.deflections.working = static_cast<double>(0.8L * h0);
    }
    if (spring_.preloadRatio != 0.0) {
        out.deflections.preload = static_cast<double>(spring_.preloadRatio * h0);
    } else if (classDigit_ == '1') {
        out.deflections.preload = static_cast<double>(0.4L * h0);
    } else if (classDigit_ == '2') {
        out.deflections.preload = 0.0;
    }
    // From here each step needs the one before: the ratio uses the new flats, not the ones passed
    // in, and the stresses use both along with the working deflection.
    out.flats = bearingFlats(disc, flats);
    out.shape = shapeCoefficients(disc, out.flats);
    out.stresses = discStresses(disc, out.flats, out.shape, modulus_, out.deflections.working);
    return out;
}

GostProportions GostEvaluator::proportions(const DiscGeometry& disc) const {
    const Wide h0 = disc.maxTravel;
    const Wide d1 = disc.outer;
    const Wide d2 = disc.inner;
    GostProportions out;
    out.coneAngle = static_cast<double>(coneAngle(h0, d1, d2));
    // The mass is that of a flat ring: area times density times thickness, with no unit
    // conversion.
    out.mass = static_cast<double>((disc::square(d1) - disc::square(d2)) * (disc::kPi * spring_.density / 4) *
                                   disc.thickness);
    // The travel of the package is divided by the full travel of one disc: 10 over 2 gives 5. A
    // zero h0 with positive travel ends at the largest 32-bit count.
    out.seriesCount = packageSeriesCount(spring_.assemblyScheme, spring_.workingTravel / h0);
    return out;
}

GostResult evaluateGost(const GostSpring& spring) {
    const GostEvaluator evaluator(spring);
    return {evaluator.stresses(spring.disc, spring.flats), evaluator.proportions(spring.disc)};
}

DiscGeometry discGeometryOf(const spring_t& r) {
    // The braces fill the members by position, so this order must follow the struct's declaration.
    return {r.outerDiameter, r.innerDiameter, r.thickness, r.maxTravel, r.executionType};
}

BearingFlats bearingFlatsOf(const spring_t& r) {
    return {r.outerBearingWidth, r.innerBearingWidth};
}

DiscMaterial discMaterialOf(const spring_t& r) {
    return {r.elasticModulus, r.poissonRatio};
}

GostSpring gostSpringOf(const spring_t& r) {
    GostSpring g;
    g.disc = discGeometryOf(r);
    g.material = discMaterialOf(r);
    g.density = r.density;
    g.springClass = r.springClass;
    g.preloadRatio = r.preloadRatio;
    g.workingRatio = r.workingRatio;
    // The stored deflections and flats go in as fallbacks, returned unchanged where neither a
    // ratio, a class nor the execution type decides them.
    g.deflections = {r.preloadDeflection, r.workingDeflection};
    g.flats = bearingFlatsOf(r);
    g.workingTravel = r.workingTravel;
    g.assemblyScheme = r.assemblyScheme;
    return g;
}

namespace {

void writeShape(SpringDesign& design, const ShapeCoefficients& shape) {
    design.effectiveRatio = shape.ratio;
    design.coefM = shape.m;
    design.coefC1 = shape.c1;
    design.coefC2 = shape.c2;
}

} // namespace

void writeDiscResults(SpringDesign& design, const BearingFlats& flats, const ShapeCoefficients& shape,
                      const std::optional<DiscStresses>& stresses) {
    spring_t& r = design.paramBlock;
    r.outerBearingWidth = flats.outer;
    r.innerBearingWidth = flats.inner;
    writeShape(design, shape);
    // An execution type the formulas do not know keeps the stresses and the stiffness it had.
    if (stresses) {
        r.stressEdge1 = stresses->edge1;
        r.stressEdge2 = stresses->edge2;
        r.stressEdge3 = stresses->edge3;
        r.springRate = stresses->rate;
    }
}

void writeGostStresses(SpringDesign& design, const GostStresses& result) {
    spring_t& r = design.paramBlock;
    // These values are the fallbacks of the next evaluation, so a deflection set by class 1 stays
    // if the class then changes to one without a rule.
    r.preloadDeflection = result.deflections.preload;
    r.workingDeflection = result.deflections.working;
    writeDiscResults(design, result.flats, result.shape, result.stresses);
}

void writeGostProportions(SpringDesign& design, const GostProportions& result) {
    design.coneAngle = result.coneAngle;
    design.paramBlock.mass = result.mass;
    design.paramBlock.seriesCount = result.seriesCount;
}

void computeGostSpring(SpringDesign& design) {
    // The whole result is computed before the first write, so no formula reads a half-updated
    // record.
    const GostResult result = evaluateGost(gostSpringOf(design.paramBlock));
    writeGostStresses(design, result.stresses);
    writeGostProportions(design, result.proportions);
}

} // namespace spr
