// The disc-spring calculation methods: the GOST evaluation of a spring of known geometry, the NATI
// design of an own spring and the NATI verification of a given one. Each is a function from the
// values it reads to the results it gives; the adapters at the end read them from the record and
// write the results back into it, for the windows and the command that keep a record.
#pragma once

#include "core/spring_design.h"

#include <cstdint>
#include <optional>

namespace spr {

// The disc as the formulas see it: D1, D2, t and h0 (the travel to flat), mm, and its execution type.
struct DiscGeometry {
    double outer = 0;
    double inner = 0;
    double thickness = 0;
    double maxTravel = 0;
    std::int32_t executionType = 0;
};

// Bearing flats b1 (outer edge) and b2 (inner edge), mm.
struct BearingFlats {
    double outer = 0;
    double inner = 0;
};

// δ, M, C1, C2, each kept in single precision as the later steps read them (and the record holds them).
struct ShapeCoefficients {
    float ratio = 0;
    float m = 0;
    float c1 = 0;
    float c2 = 0;
};

// σ1, σ2, σ3 (MPa) and the stiffness (N/mm) at one deflection.
struct DiscStresses {
    float edge1 = 0;
    float edge2 = 0;
    float edge3 = 0;
    double rate = 0;
};

// E (MPa) and μ.
struct DiscMaterial {
    double elasticModulus = 0;
    double poissonRatio = 0;
};

// s1 and s2, mm.
struct Deflections {
    double preload = 0;
    double working = 0;
};

// Bearing flats of execution types 2 and 4 from D1 and t; none on plain edges or below 1 mm. An
// execution type without a rule keeps the flats it had (`current`).
BearingFlats bearingFlats(const DiscGeometry& disc, const BearingFlats& current);
ShapeCoefficients shapeCoefficients(const DiscGeometry& disc, const BearingFlats& flats);
// The plate modulus 4E/(1−μ²) the stresses, the stiffness and the force law are scaled by.
long double plateModulus(const DiscMaterial& material);
// σ1, σ2, σ3 and the stiffness at deflection s; nothing for an execution type the formulas do not
// know. `modulus` is plateModulus of the material.
std::optional<DiscStresses> discStresses(const DiscGeometry& disc, const BearingFlats& flats,
                                         const ShapeCoefficients& shape, long double modulus, double s);
// The force of the disc at deflection s by the force law the stresses and the stiffness rest on
// (the stiffness is its derivative at s2). NaN for an execution type the formulas do not know.
long double forceAtDeflection(const DiscGeometry& disc, const BearingFlats& flats, float m,
                              long double modulus, long double s);

// What the GOST evaluation of one spring reads.
struct GostSpring {
    DiscGeometry disc;
    DiscMaterial material;
    double density = 0; // as the record holds it, the mass in kg from mm³
    std::int32_t springClass = 0;
    double preloadRatio = 0; // s1/h0; 0 takes the class's
    double workingRatio = 0; // s2/h0; 0 takes the class's
    // The deflections and flats as they stand: kept where neither a ratio nor the class gives a
    // deflection, and for an execution type without a flats rule.
    Deflections deflections;
    BearingFlats flats;
    double workingTravel = 0; // W, mm: the package count
    std::int32_t assemblyScheme = 0;
};

// The first half: the deflections, flats, coefficients, stresses and stiffness.
struct GostStresses {
    Deflections deflections;
    BearingFlats flats;
    ShapeCoefficients shape;
    std::optional<DiscStresses> stresses; // none for an execution type the formulas do not know
};

// The second half, which nothing of the first reads: cone angle, mass, package count.
struct GostProportions {
    double coneAngle = 0;
    double mass = 0;
    std::int32_t seriesCount = 0;
};

struct GostResult {
    GostStresses stresses;
    GostProportions proportions;
};

// The GOST evaluation of springs that differ in their geometry only, as the rows of a listing do:
// what the rest of the spring gives (the plate modulus, the class's deflection rules) is worked out
// once. Its results are those of evaluateGost for the spring with that geometry.
class GostEvaluator {
public:
    explicit GostEvaluator(const GostSpring& spring);
    // `flats` are the flats as they stand before this disc (see GostSpring::flats).
    GostStresses stresses(const DiscGeometry& disc, const BearingFlats& flats) const;
    GostProportions proportions(const DiscGeometry& disc) const;

private:
    GostSpring spring_;
    long double modulus_;
    char classDigit_;
};

GostResult evaluateGost(const GostSpring& spring);

// What the NATI design of an own spring reads.
struct NatiDesignInputs {
    double outer = 0;           // D1, mm
    double inner = 0;           // D2, mm
    double workingTravel = 0;   // W, mm
    double ownVariantRatio = 0; // q
    double designStress = 0;    // σ, MPa
    double potentialEnergy = 0; // A, N·mm
    DiscMaterial material;
    double density = 0;
    std::int32_t executionType = 0;
    std::int32_t assemblyScheme = 0;
    double stressFactor = 0; // k as it stands: kept where no rule covers the height ratio
    BearingFlats flats;      // as they stand (see GostSpring::flats)
};

// Every NATI result ends with the disc evaluated flattened (s2 = h0).
struct FlattenedDisc {
    BearingFlats flats;
    ShapeCoefficients shape;
    std::optional<DiscStresses> stresses;
    double mass = 0;
};

struct NatiDesignResult {
    double loadParameter = 0; // x
    double diameterRatio = 0; // D1/D2
    double heightRatio = 0;   // h0/t
    double stressFactor = 0;  // k
    double requiredThickness = 0;
    double thickness = 0;
    double maxTravel = 0; // h0 = s2
    double coneAngle = 0;
    double freeHeight = 0;
    std::int32_t seriesCount = 0;
    FlattenedDisc disc;
};

// The load parameter x the design starts from; its logarithms need x above 0.
long double natiLoadParameter(const NatiDesignInputs& in);
NatiDesignResult designNati(const NatiDesignInputs& in);

// What the NATI verification of a spring of given thickness reads.
struct NatiVerificationInputs {
    double outer = 0;
    double inner = 0;
    double thickness = 0;
    double workingTravel = 0;
    double previousMaxTravel = 0; // the travel held before: the package count is taken with it
    double maxTravel = 0;         // h0 of one spring the verification is given
    double ownVariantRatio = 0;
    double designStress = 0;
    DiscMaterial material;
    double density = 0;
    std::int32_t executionType = 0;
    std::int32_t assemblyScheme = 0;
    BearingFlats flats;
};

struct NatiVerificationResult {
    double diameterRatio = 0;
    double requiredThickness = 0;
    std::int32_t seriesCount = 0;
    double maxTravel = 0; // = s2
    double coneAngle = 0;
    double freeHeight = 0;
    double heightRatio = 0;
    double loadParameter = 0;
    double potentialEnergy = 0;
    double ownMaxForce = 0;
    FlattenedDisc disc;
};

NatiVerificationResult verifyNati(const NatiVerificationInputs& in);

// W / h0 to the nearest integer, a half to the even neighbour; NaN gives 0 and values beyond the
// 32-bit range give its limits, so that nonsense input cannot overflow the record's count.
std::int32_t roundSeriesCount(long double ratio);
// The count of a package: W / h0 rounded as above, but a series package (schemes 0 and 1) of a
// working travel below half a spring's travel still has the one spring it is made of.
std::int32_t packageSeriesCount(std::int32_t assemblyScheme, long double ratio);

// The NATI thickness: the first multiple of 0.5 mm above the required thickness T (1.0 gives 1.5).
long double roundUpThickness(long double required);

// The record's side. The readers take the method's inputs from the state; the writers put a result
// into it, the record and the shared intermediates the report and the windows show.
DiscGeometry discGeometryOf(const spring_t& r);
BearingFlats bearingFlatsOf(const spring_t& r);
DiscMaterial discMaterialOf(const spring_t& r);
GostSpring gostSpringOf(const spring_t& r);
NatiDesignInputs natiDesignOf(const SpringDesign& design);
NatiVerificationInputs natiVerificationOf(const SpringDesign& design, double maxTravel);

void writeGostStresses(SpringDesign& design, const GostStresses& result);
void writeGostProportions(SpringDesign& design, const GostProportions& result);
void writeNatiDesign(SpringDesign& design, const NatiDesignResult& result);
void writeNatiVerification(SpringDesign& design, const NatiVerificationResult& result);

// The evaluations of the spring the state holds, written into it.
void computeGostSpring(SpringDesign& design);
void computeNatiSpring(SpringDesign& design);
// `maxTravel` is the maximum travel of one spring the verification is given (h0, mm).
void computeNatiVerification(SpringDesign& design, double maxTravel);

} // namespace spr
