// The NATI methods: the empirical design of an own spring from its stored energy, and the
// verification of a spring of given thickness at the maximum travel of the verification window.
#include "calc/disc_math.h"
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
    return 0.1L * (1 / (power(shifted005, -0.04L) * 2.8L * power(shifted005, 1.798L)) +
                   power(10, 1 / power(shifted017, 0.12L)) * power(scaled, (ratio - 2) / 3) + (3 - ratio));
}

// The value the stress factor takes for height ratio r; `previous` where no rule covers r.
Wide natiStressFactor(Wide r, Wide ratio, Wide previous) {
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
        return previous;
    }
    if (r > 0.017L && r <= 0.14L) {
        return stressCurve(0.005L + r, r - 0.017L, (0.01L + r) * 5, ratio);
    }
    if (r > 0.14L && r < 0.36L) {
        return 0.1L * stressCurve(0.145L, 0.123L, 0.75L, ratio) / r;
    }
    if (r < 0.005L) {
        return 100;
    }
    return previous;
}

// Bearing flats, shape coefficients, stresses and mass at s2 = h0: every NATI result ends so.
void evaluateFlattened(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    computeBearingFlats(design);
    computeShapeCoefficients(design);
    computeStressesAndRate(design);
    const Wide d1 = r.outerDiameter;
    const Wide d2 = r.innerDiameter;
    r.mass = static_cast<double>((disc::square(d1) - disc::square(d2)) * (disc::kPi * r.density / 4) *
                                 r.thickness);
}

} // namespace

// Counting up in steps of 0.5 from 0, taken in one step so that a huge or infinite T cannot spin.
long double roundUpThickness(long double required) {
    if (std::isnan(required)) {
        return required;
    }
    if (required < 0) {
        return 0.5L;
    }
    return 0.5L * (std::floor(required / 0.5L) + 1);
}

long double natiLoadParameter(const SpringDesign& design) {
    const spring_t& rec = design.paramBlock;
    const Wide outer = rec.outerDiameter;
    const Wide q = design.ownVariantRatio;
    return (disc::square(rec.designStress) / 100 * disc::square(outer) * rec.workingTravel) /
           ((4 * q * rec.elasticModulus / 10) * (rec.potentialEnergy / 9.8L) * 1000);
}

void computeNatiSpring(SpringDesign& design) {
    spring_t& rec = design.paramBlock;
    const Wide outer = rec.outerDiameter;
    const Wide inner = rec.innerDiameter;
    const Wide travel = rec.workingTravel;
    const Wide q = design.ownVariantRatio;
    const Wide stress = rec.designStress;
    const Wide e = rec.elasticModulus;

    const Wide x = natiLoadParameter(design);
    design.loadParameter = static_cast<double>(x);
    const Wide dn = outer / inner;
    design.diameterRatio = static_cast<double>(dn);
    const Wide g = (0.02L - 0.001L * dn) * ((9 - dn + 0.01L) + (0.8L - 0.1L * dn) * (dn - 2));

    Wide r = 0;
    if (x <= 1) {
        r = (power(x, 2 - 0.1L * dn) * (0.8L - 0.1L * dn) * (dn - 2) + 0.01L * disc::square(x) +
             (9 - dn) * x) *
            (0.02L - 0.001L * dn);
    } else if (x <= 1.3L) {
        r = power(std::log10(x), 1.6L) * (3.6L - 2 * x) + g;
    } else {
        r = power(std::log10(x), 2 - 0.1L * dn) * 0.28L * (0.1L * dn + 1) + g +
            0.02L * power(x, 0.3L - 0.01L * dn) * x;
    }
    design.heightRatio = static_cast<double>(r);

    const Wide k = natiStressFactor(r, dn, design.stressFactor);
    design.stressFactor = static_cast<double>(k);
    const Wide required = std::sqrt(k * stress / (q * e)) * outer / 2;
    design.requiredThickness = static_cast<double>(required);
    const Wide t = roundUpThickness(required);
    rec.thickness = static_cast<double>(t);

    const Wide h0 = r * t;
    rec.maxTravel = static_cast<double>(h0);
    const Wide alpha = coneAngle(h0, outer, inner);
    design.coneAngle = static_cast<double>(alpha);
    rec.freeHeight = static_cast<double>(std::cos(alpha) * t + h0);
    rec.seriesCount = packageSeriesCount(rec, travel / h0);
    rec.workingDeflection = rec.maxTravel;
    evaluateFlattened(design);
}

void computeNatiVerification(SpringDesign& design, double maxTravel) {
    spring_t& rec = design.paramBlock;
    const Wide outer = rec.outerDiameter;
    const Wide inner = rec.innerDiameter;
    const Wide t = rec.thickness;
    const Wide travel = rec.workingTravel;

    const Wide c = outer / inner;
    design.diameterRatio = static_cast<double>(c);
    design.requiredThickness = rec.thickness;
    // The package count still uses the travel the state held before the box replaces it.
    rec.seriesCount = packageSeriesCount(rec, travel / static_cast<Wide>(rec.maxTravel));

    rec.maxTravel = maxTravel;
    const Wide h0 = rec.maxTravel;
    const Wide alpha = coneAngle(h0, outer, inner);
    design.coneAngle = static_cast<double>(alpha);
    rec.freeHeight = static_cast<double>(std::cos(alpha) * t + h0);
    rec.workingDeflection = rec.maxTravel;

    const Wide r = h0 / t;
    design.heightRatio = static_cast<double>(r);
    const Wide shape = (0.01L / c + 0.02L) * c * r + 1;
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
        const Wide k = 0.1L * ((c - 1) - r / ((3 - c) + 0.1L * c));
        x = std::exp(power(r, k)) * (1.8L + r) * r + 15 * r * h0 / shape;
    }
    if (x < 0) {
        x = 0.001L;
    }
    design.loadParameter = static_cast<double>(x);

    const Wide stress = rec.designStress;
    Wide energy = (disc::square(stress) / 100) * disc::square(outer) * travel /
                  ((4 * static_cast<Wide>(design.ownVariantRatio) * rec.elasticModulus / 10) * x);
    energy = 9.8L * energy * 1.47L / 1000;
    rec.potentialEnergy = static_cast<double>(energy);
    rec.ownMaxForce = static_cast<double>(energy * 2000 / travel * 1.05L);

    evaluateFlattened(design);
}

} // namespace spr
