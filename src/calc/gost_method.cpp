// The GOST evaluation of a disc spring of known geometry and the disc formulas every method shares.
#include "calc/disc_math.h"
#include "calc/spring_methods.h"
#include "core/cone_angle.h"
#include "core/record_kinds.h"

#include <charconv>
#include <limits>
#include <optional>

namespace spr {

using disc::Wide;

void computeBearingFlats(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    const std::int32_t type = r.executionType;
    if (hasPlainEdges(type)) {
        r.outerBearingWidth = 0.0;
        r.innerBearingWidth = 0.0;
    }
    if (r.thickness < 1.0) {
        r.outerBearingWidth = 0.0;
        r.innerBearingWidth = 0.0;
        return;
    }
    if (!hasBearingFlats(type)) {
        return;
    }
    const double d1 = r.outerDiameter;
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
    r.outerBearingWidth = base / 2.0;
    r.innerBearingWidth = r.outerBearingWidth / 2.0;
}

void computeShapeCoefficients(SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    const std::int32_t type = r.executionType;
    const Wide d1 = r.outerDiameter;
    const Wide d2 = r.innerDiameter;
    const Wide ratio = hasPlainEdges(type) ? d1 / d2
                                           : (d1 - 2 * static_cast<Wide>(r.outerBearingWidth)) /
                                                 (d2 + 2 * static_cast<Wide>(r.innerBearingWidth));
    design.effectiveRatio = disc::toFloat(ratio);

    // Everything below reads δ as stored, so the coefficients agree with what the record shows.
    const Wide delta = design.effectiveRatio;
    const Wide logDelta = std::log(delta);
    constexpr Wide kSixOverPi = 6 / disc::kPi;
    design.coefM = disc::toFloat(kSixOverPi / logDelta * disc::square((delta - 1) / delta));
    design.coefC1 = disc::toFloat(((delta - 1) / logDelta - 1) * kSixOverPi / logDelta);
    design.coefC2 = disc::toFloat(3 * (delta - 1) / (logDelta * disc::kPi));
}

namespace {

// What the stresses, the rate and the force law share: whether the disc bears on its edges (types 1
// and 3) or on its flats (2 and 4), the outer diameter the load acts on and the plate modulus.
// Nothing for an execution type no window writes.
struct DiscLaw {
    bool plain;
    Wide outer;
    Wide modulus;
};

std::optional<DiscLaw> discLawOf(const spring_t& r) {
    const std::int32_t type = r.executionType;
    const bool plain = hasPlainEdges(type);
    if (!plain && !hasBearingFlats(type)) {
        return std::nullopt;
    }
    // Types 2 and 4 bear on their flats, so the load acts on the reduced diameter D′.
    const Wide outer = plain ? static_cast<Wide>(r.outerDiameter)
                             : r.outerDiameter - 2 * static_cast<Wide>(r.outerBearingWidth);
    const Wide modulus = 4 * static_cast<Wide>(r.elasticModulus) / (1 - disc::square(r.poissonRatio));
    return DiscLaw{plain, outer, modulus};
}

} // namespace

void computeStressesAndRate(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    const std::optional<DiscLaw> law = discLawOf(r);
    if (!law) {
        return;
    }
    const bool plain = law->plain;
    const Wide s = r.workingDeflection;
    const Wide h0 = r.maxTravel;
    const Wide t = r.thickness;
    const Wide m = design.coefM;
    const Wide c1 = design.coefC1;
    const Wide c2 = design.coefC2;
    const Wide outer = law->outer;
    // On the flats the inner edge is the reduced d′ as well.
    const Wide inner = plain ? static_cast<Wide>(r.innerDiameter)
                             : r.innerDiameter + 2 * static_cast<Wide>(r.innerBearingWidth);

    const Wide a = h0 - s / 2;
    const Wide modulus = law->modulus;
    const Wide outerSquared = disc::square(outer);
    const Wide k = modulus * s / (m * outerSquared);
    r.stressEdge1 = disc::toFloat(k * (-a * c1 - c2 * t));
    r.stressEdge2 = disc::toFloat(k * (-a * c1 + c2 * t));
    const Wide sign3 = plain ? -1 : 1;
    r.stressEdge3 = disc::toFloat(k * (inner / outer) * (sign3 * (2 * c2 - c1) * a + c2 * t));

    // The stiffness is dF/ds of the force law F(s) that the stresses rest on.
    const Wide hr = h0 / t;
    const Wide sr = s / t;
    r.springRate = static_cast<double>(disc::cube(t) * modulus / (m * outerSquared) *
                                       (disc::square(hr) - 3 * hr * sr + 1.5L * disc::square(sr) + 1));
}

long double forceAtDeflection(const SpringDesign& design, long double s) {
    const spring_t& r = design.paramBlock;
    const std::optional<DiscLaw> law = discLawOf(r);
    if (!law) {
        return std::numeric_limits<long double>::quiet_NaN();
    }
    const Wide t = r.thickness;
    const Wide hr = r.maxTravel / t;
    const Wide sr = s / t;
    return disc::square(disc::square(t)) * law->modulus / (design.coefM * disc::square(law->outer)) * sr *
           ((hr - sr) * (hr - sr / 2) + 1);
}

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

std::int32_t packageSeriesCount(const spring_t& record, long double ratio) {
    const std::int32_t count = roundSeriesCount(ratio);
    const auto scheme = assemblySchemeOf(record.assemblyScheme);
    const bool series = scheme == AssemblyScheme::Series1 || scheme == AssemblyScheme::Series2;
    return series && count == 0 ? 1 : count;
}

void computeGostStresses(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    char classText[16];
    const auto written = std::to_chars(classText, classText + sizeof classText, r.springClass);
    const char classDigit = written.ptr == classText ? '\0' : classText[0];

    const Wide h0 = r.maxTravel;
    if (r.workingRatio != 0.0) {
        r.workingDeflection = static_cast<double>(r.workingRatio * h0);
    } else if (classDigit == '1') {
        r.workingDeflection = static_cast<double>(0.6L * h0);
    } else if (classDigit == '2') {
        r.workingDeflection = static_cast<double>(0.8L * h0);
    }
    if (r.preloadRatio != 0.0) {
        r.preloadDeflection = static_cast<double>(r.preloadRatio * h0);
    } else if (classDigit == '1') {
        r.preloadDeflection = static_cast<double>(0.4L * h0);
    } else if (classDigit == '2') {
        r.preloadDeflection = 0.0;
    }

    computeBearingFlats(design);
    computeShapeCoefficients(design);
    computeBearingFlats(design);
    computeStressesAndRate(design);
}

void computeGostProportions(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    const Wide h0 = r.maxTravel;
    const Wide d1 = r.outerDiameter;
    const Wide d2 = r.innerDiameter;
    design.coneAngle = static_cast<double>(coneAngle(h0, d1, d2));
    r.mass = static_cast<double>((disc::square(d1) - disc::square(d2)) * (disc::kPi * r.density / 4) *
                                 r.thickness);
    r.seriesCount = packageSeriesCount(r, r.workingTravel / h0);
}

void computeGostSpring(SpringDesign& design) {
    computeGostStresses(design);
    computeGostProportions(design);
}

} // namespace spr
