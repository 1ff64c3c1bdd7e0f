// The NATI methods: the empirical design of an own spring from its stored energy, and the
// verification of a spring of given thickness at the maximum travel of the verification window.
#include "calc/disc_math.h"
#include "calc/disc_record.h"
#include "calc/spring_methods.h"
#include "core/cone_angle.h"
#include "core/number_text.h"

namespace spr {

using disc::power;
using disc::Wide;

namespace {

// The empirical stress-factor curve of small height ratios, written with its three shifted
// arguments so that the fixed point 0.14 can use the literal constants of the method.
Wide stressCurve(Wide shifted005, Wide shifted017, Wide scaled, Wide ratio) {
    // The first product amounts to 2.8 times shifted005 to the power 1.758. shifted017 must be
    // above zero, because its fractional power is divided by. At ratio 2 the exponent of scaled is
    // zero, so that factor is 1 and so is the closing term 3 - ratio.
    return 0.1L * (1 / (power(shifted005, -0.04L) * 2.8L * power(shifted005, 1.798L)) +
                   power(10, 1 / power(shifted017, 0.12L)) * power(scaled, (ratio - 2) / 3) + (3 - ratio));
}

// The value the stress factor takes for height ratio r; `previous` where no rule covers r.
Wide natiStressFactor(Wide r, Wide ratio, Wide previous) {
    // From 0.36 on, the factor is a straight line in the diameter ratio divided by 2 * r^0.7. The
    // lines meet at ratios 2 and 4: the numerator falls from 0.94 at 1.1 to 0.87 at 2 and 0.68 at
    // 4. With r = 1 and ratio 2 the result is 0.87 / 2 = 0.435.
    if (r >= 0.36L) {
        const Wide spread = power(r, 0.7L) * 2;
        if (ratio >= 1.1L && ratio < 2) {
            return ((2 - ratio) * 7 / 90 + 0.87L) / spread;
        }
        if (ratio >= 2 && ratio < 4) {
            return ((4 - ratio) * 0.095L + 0.68L) / spread;
        }
        if (ratio >= 4 && ratio < 5) {
            return ((5 - ratio) * 0.08L + 0.6L) / spread;
        }
        if (ratio >= 5 && ratio < 6) {
            return ((6.6L - ratio) * (-0.075L) + 0.48L) / spread;
        }
        if (ratio >= 6) {
            return 0.48L / spread;
        }
        // Reached for diameter ratios below 1.1, which no line covers.
        return previous;
    }
    // The lower bound is exclusive because r - 0.017 has to stay positive for the curve. At r =
    // 0.14 the three arguments are 0.145, 0.123 and 0.75, the literals of the next rule.
    if (r > 0.017L && r <= 0.14L) {
        return stressCurve(0.005L + r, r - 0.017L, (0.01L + r) * 5, ratio);
    }
    // The curve's arguments stay fixed at their r = 0.14 values here, so r acts through the
    // division alone.
    if (r > 0.14L && r < 0.36L) {
        return 0.1L * stressCurve(0.145L, 0.123L, 0.75L, ratio) / r;
    }
    if (r < 0.005L) {
        return 100;
    }
    // Height ratios from 0.005 up to and including 0.017 end here, as does a NaN.
    return previous;
}

// Bearing flats, shape coefficients, stresses and mass at s2 = h0: every NATI result ends so.
FlattenedDisc evaluateFlattened(const DiscGeometry& disc, const BearingFlats& flats,
                                const DiscMaterial& material, double density) {
    // The order is fixed: the shape coefficients need the flats, and the stresses need both.
    FlattenedDisc out;
    out.flats = bearingFlats(disc, flats);
    out.shape = shapeCoefficients(disc, out.flats);
    out.stresses = discStresses(disc, out.flats, out.shape, plateModulus(material), disc.maxTravel);
    const Wide d1 = disc.outer;
    const Wide d2 = disc.inner;
    // Ring area pi/4 * (D1² - D2²) times thickness times density; the flats do not enter the mass.
    out.mass = static_cast<double>((disc::square(d1) - disc::square(d2)) * (disc::kPi * density / 4) *
                                   disc.thickness);
    return out;
}

void writeFlattened(SpringDesign& design, const FlattenedDisc& disc) {
    writeDiscResults(design, disc.flats, disc.shape, disc.stresses);
    design.paramBlock.mass = disc.mass;
}

} // namespace

// Counting up in steps of 0.5 from 0, taken in one step so that a huge or infinite T cannot spin.
long double roundUpThickness(long double required) {
    if (std::isnan(required)) {
        return required;
    }
    // A negative requirement still gives one step, the same thickness as a requirement of 0.
    if (required < 0) {
        return 0.5L;
    }
    // The result lies strictly above the requirement: 2.3 gives floor(4.6) + 1 = 5 steps, so 2.5,
    // while exactly 2.5 goes on to 3.0. Infinity stays infinity.
    return 0.5L * (std::floor(required / 0.5L) + 1);
}

// Relates stress, size and travel to the stored energy; the energy stands in the denominator, so
// it must not be zero. verifyNati solves the same relation for the energy, with a further factor
// of 1.47.
long double natiLoadParameter(const NatiDesignInputs& in) {
    const Wide outer = in.outer;
    const Wide q = in.ownVariantRatio;
    return (disc::square(in.designStress) / 100 * disc::square(outer) * in.workingTravel) /
           ((4 * q * in.material.elasticModulus / 10) * (in.potentialEnergy / 9.8L) * 1000);
}

// Each step feeds the next: load parameter, height ratio, stress factor, required thickness,
// rounded thickness, then travel and the flattened disc. Intermediate values stay in Wide, and the
// result's fields take rounded doubles.
NatiDesignResult designNati(const NatiDesignInputs& in) {
    const Wide outer = in.outer;
    const Wide inner = in.inner;
    const Wide travel = in.workingTravel;
    const Wide q = in.ownVariantRatio;
    const Wide stress = in.designStress;
    const Wide e = in.material.elasticModulus;
    NatiDesignResult out;

    const Wide x = natiLoadParameter(in);
    out.loadParameter = static_cast<double>(x);
    const Wide dn = outer / inner;
    out.diameterRatio = static_cast<double>(dn);
    // This is the x <= 1 formula below taken at x = 1. The later branches add it to terms in
    // log10(x), which vanish at x = 1, so the height ratio does not jump there. For dn = 2 it is
    // 0.018 * 7.01 = 0.12618.
    const Wide g = (0.02L - 0.001L * dn) * ((9 - dn + 0.01L) + (0.8L - 0.1L * dn) * (dn - 2));

    Wide r = 0;
    if (x <= 1) {
        r = (power(x, 2 - 0.1L * dn) * (0.8L - 0.1L * dn) * (dn - 2) + 0.01L * disc::square(x) +
             (9 - dn) * x) *
            (0.02L - 0.001L * dn);
    } else if (x <= 1.3L) {
        r = power(std::log10(x), 1.6L) * (3.6L - 2 * x) + g;
    } else {
        // x is above 1 here, so the logarithm is positive and its fractional power is defined. For
        // dn = 2 and x = 10 the sum is 0.336 + 0.126 + 0.381, about 0.843.
        r = power(std::log10(x), 2 - 0.1L * dn) * 0.28L * (0.1L * dn + 1) + g +
            0.02L * power(x, 0.3L - 0.01L * dn) * x;
    }
    out.heightRatio = static_cast<double>(r);

    // The factor from the state serves as the fallback for uncovered height ratios.
    // writeNatiDesign stores the new one, so a run can inherit the factor of the run before it.
    const Wide k = natiStressFactor(r, dn, in.stressFactor);
    out.stressFactor = static_cast<double>(k);
    const Wide required = std::sqrt(k * stress / (q * e)) * outer / 2;
    out.requiredThickness = static_cast<double>(required);
    const Wide t = roundUpThickness(required);
    out.thickness = static_cast<double>(t);

    // The travel follows the rounded thickness, not the required one, which keeps h0 / t equal to
    // the height ratio found above.
    const Wide h0 = r * t;
    out.maxTravel = static_cast<double>(h0);
    const Wide alpha = coneAngle(h0, outer, inner);
    out.coneAngle = static_cast<double>(alpha);
    out.freeHeight = static_cast<double>(std::cos(alpha) * t + h0);
    out.seriesCount = packageSeriesCount(in.assemblyScheme, travel / h0);
    out.disc = evaluateFlattened({in.outer, in.inner, out.thickness, out.maxTravel, in.executionType},
                                 in.flats, in.material, in.density);
    return out;
}

// Runs the design chain backwards: thickness and travel are given, the load parameter is derived
// from them, and the energy and force follow from that parameter.
NatiVerificationResult verifyNati(const NatiVerificationInputs& in) {
    const Wide outer = in.outer;
    const Wide inner = in.inner;
    const Wide t = in.thickness;
    const Wide travel = in.workingTravel;
    NatiVerificationResult out;

    const Wide c = outer / inner;
    out.diameterRatio = static_cast<double>(c);
    // Nothing is rounded or calculated here; the given thickness is reported as the required one.
    out.requiredThickness = in.thickness;
    // The package count still uses the travel the state held before the box replaces it.
    out.seriesCount = packageSeriesCount(in.assemblyScheme, travel / static_cast<Wide>(in.previousMaxTravel));

    out.maxTravel = in.maxTravel;
    const Wide h0 = out.maxTravel;
    const Wide alpha = coneAngle(h0, outer, inner);
    out.coneAngle = static_cast<double>(alpha);
    out.freeHeight = static_cast<double>(std::cos(alpha) * t + h0);

    const Wide r = h0 / t;
    out.heightRatio = static_cast<double>(r);
    // Multiplied out, this is 1 + (0.01 + 0.02 * c) * r; for c = 2 and r = 0.5 it is 1.025.
    const Wide shape = (0.01L / c + 0.02L) * c * r + 1;
    // Since r is h0 / t, this quotient reduces to 1 / t, so the first two branches are chosen by
    // thickness: t = 2 gives q = 0.5 and x = 0.5. The branches after them are chosen by r.
    const Wide q = r / h0;
    Wide x = 0;
    if (q < 1) {
        x = q;
    } else if (q < 1.3L) {
        x = r * h0 / shape + 1.014L;
    } else if (r < 0.4L) {
        x = std::exp(r) * (4 + r) * r + 15 * r * h0 / shape;
    } else if (r < 1) {
        x = std::exp(power(r, 0.1L * c)) * (1.8L + r) * r + 15 * r * h0 / shape;
    } else {
        // The exponent now depends on both ratios: for c = 2 and r = 1.2 it is 0.1 * (1 - 1.2 /
        // 1.2) = 0, which makes the exponential simply e.
        const Wide k = 0.1L * ((c - 1) - r / ((3 - c) + 0.1L * c));
        x = std::exp(power(r, k)) * (1.8L + r) * r + 15 * r * h0 / shape;
    }
    // The energy is divided by x, so a negative value would turn the energy and the force
    // negative.
    if (x < 0) {
        x = 0.001L;
    }
    out.loadParameter = static_cast<double>(x);

    const Wide stress = in.designStress;
    Wide energy = (disc::square(stress) / 100) * disc::square(outer) * travel /
                  ((4 * static_cast<Wide>(in.ownVariantRatio) * in.material.elasticModulus / 10) * x);
    energy = 9.8L * energy * 1.47L / 1000;
    out.potentialEnergy = static_cast<double>(energy);
    // Energy is half of force times travel, with 1000 for the length unit, and the force gets 5 %
    // on top: energy 10 at travel 20 gives 1000 * 1.05 = 1050.
    out.ownMaxForce = static_cast<double>(energy * 2000 / travel * 1.05L);

    out.disc = evaluateFlattened({in.outer, in.inner, in.thickness, out.maxTravel, in.executionType},
                                 in.flats, in.material, in.density);
    return out;
}

// Takes a copy of the inputs, so the calculation itself never touches the state. The stress factor
// and the variant ratio come from the design, the rest from its parameter block.
NatiDesignInputs natiDesignOf(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    NatiDesignInputs in;
    in.outer = r.outerDiameter;
    in.inner = r.innerDiameter;
    in.workingTravel = r.workingTravel;
    in.ownVariantRatio = design.ownVariantRatio;
    in.designStress = r.designStress;
    in.potentialEnergy = r.potentialEnergy;
    in.material = discMaterialOf(r);
    in.density = r.density;
    in.executionType = r.executionType;
    in.assemblyScheme = r.assemblyScheme;
    in.stressFactor = design.stressFactor;
    in.flats = bearingFlatsOf(r);
    return in;
}

// Two travels go in: the one the record holds, used for the package count, and the argument, used
// for everything else. When a results row is recomputed, the record already holds that row's
// travel.
NatiVerificationInputs natiVerificationOf(const SpringDesign& design, double maxTravel) {
    const spring_t& r = design.paramBlock;
    NatiVerificationInputs in;
    in.outer = r.outerDiameter;
    in.inner = r.innerDiameter;
    in.thickness = r.thickness;
    in.workingTravel = r.workingTravel;
    in.previousMaxTravel = r.maxTravel;
    in.maxTravel = maxTravel;
    in.ownVariantRatio = design.ownVariantRatio;
    in.designStress = r.designStress;
    in.material = discMaterialOf(r);
    in.density = r.density;
    in.executionType = r.executionType;
    in.assemblyScheme = r.assemblyScheme;
    in.flats = bearingFlatsOf(r);
    return in;
}

// The unrounded thickness goes to the design and the rounded one to the record. Energy and own
// maximum force are left alone, so recomputeRow returns the force copied from the row.
void writeNatiDesign(SpringDesign& design, const NatiDesignResult& result) {
    spring_t& rec = design.paramBlock;
    design.loadParameter = result.loadParameter;
    design.diameterRatio = result.diameterRatio;
    design.heightRatio = result.heightRatio;
    design.stressFactor = result.stressFactor;
    design.requiredThickness = result.requiredThickness;
    rec.thickness = result.thickness;
    rec.maxTravel = result.maxTravel;
    design.coneAngle = result.coneAngle;
    rec.freeHeight = result.freeHeight;
    rec.seriesCount = result.seriesCount;
    rec.workingDeflection = result.maxTravel;
    writeFlattened(design, result.disc);
}

// Unlike the design, this replaces the energy and the own maximum force, and leaves the record's
// thickness and the stress factor as they were.
void writeNatiVerification(SpringDesign& design, const NatiVerificationResult& result) {
    spring_t& rec = design.paramBlock;
    design.diameterRatio = result.diameterRatio;
    design.requiredThickness = result.requiredThickness;
    rec.seriesCount = result.seriesCount;
    rec.maxTravel = result.maxTravel;
    design.coneAngle = result.coneAngle;
    rec.freeHeight = result.freeHeight;
    rec.workingDeflection = result.maxTravel;
    design.heightRatio = result.heightRatio;
    design.loadParameter = result.loadParameter;
    rec.potentialEnergy = result.potentialEnergy;
    rec.ownMaxForce = result.ownMaxForce;
    writeFlattened(design, result.disc);
}

// All inputs are read before the first result is written, so no formula sees a half-updated state.
void computeNatiSpring(SpringDesign& design) {
    writeNatiDesign(design, designNati(natiDesignOf(design)));
}

void computeNatiVerification(SpringDesign& design, double maxTravel) {
    writeNatiVerification(design, verifyNati(natiVerificationOf(design, maxTravel)));
}

} // namespace spr
