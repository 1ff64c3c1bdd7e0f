// The check of a disc spring and its package by the formulas of DIN EN 16984: the single disc
// (Almen–László with the group-3 correction K4), the package with friction, the tolerance band, the
// fatigue life and the limits of the formulas. A second opinion beside the GOST and NATI methods,
// which keep deciding the listing: everything here is a function of values, nothing touches the
// design state.
//
// Units: mm, N, MPa; the work W in N·mm. Deflections s of one disc are measured from the free
// height against h0 = l0 − t, also for discs with contact flats.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spr::check {

enum class Series { A, B, C };
char seriesLetter(Series series);
std::optional<Series> seriesFromLetter(std::string_view letter);

// Coefficients of friction of one series: wM between the discs of a parallel set, wR at the edges
// against the seats.
struct Friction {
    double wM = 0.0;
    double wR = 0.0;
};
// The published range of each series; the middle is what the check takes unless told otherwise.
struct FrictionRange {
    Friction low;
    Friction high;
};
FrictionRange frictionRange(Series series);
Friction middleFriction(Series series);

// One disc's shape.
struct Disc {
    double De = 0.0;
    double Di = 0.0;
    double t = 0.0;  // nominal thickness
    double l0 = 0.0; // free height
    double E = 206000.0;
    double mu = 0.3;
    // The thickness the formulas use: t′ for a disc with contact flats (group 3), else t.
    double tEff = 0.0;
    bool flats = false; // group 3: contact flats, K4 from t′/t
};

// The coefficients of the formulas.
struct Coefficients {
    double delta = 0.0; // De / Di
    double K1 = 0.0;
    double K2 = 0.0;
    double K3 = 0.0;
    double K4 = 1.0;
    double C1 = 0.0; // group 3 only, 0 otherwise
    double C2 = 0.0;
};
Coefficients coefficients(const Disc& disc);

// F, R, W and the five stresses of one disc at deflection s (positive stress is tension).
struct DiscPoint {
    std::string label;
    double s = 0.0;
    double F = 0.0;
    double R = 0.0;
    double W = 0.0;
    double sigmaOM = 0.0;
    double sigmaI = 0.0;
    double sigmaII = 0.0;
    double sigmaIII = 0.0;
    double sigmaIV = 0.0;
};
DiscPoint discPoint(const Disc& disc, const Coefficients& k, double s);
double discForce(const Disc& disc, const Coefficients& k, double s);

// The deflection at which the disc carries `force`: the first s in 0…h0 where F(s) reaches it;
// nothing where the force is negative or above the curve's maximum over that travel.
std::optional<double> deflectionForForce(const Disc& disc, const Coefficients& k, double force);

// The fatigue-life equations of groups 1 and 2: log₁₀N = a − b·(σO − 0.5·σU), with σU, σO the
// lower and upper stress of the cycle at the governing point. Valid from 10⁴ to 2·10⁶ cycles.
inline constexpr double kLifeMinCycles = 1e4;
inline constexpr double kLifeMaxCycles = 2e6;
struct LifeLaw {
    double a = 0.0;
    double b = 0.0;
};
// Nothing for group 3, for which no life equation is published.
std::optional<LifeLaw> lifeLaw(int group);
double lifeCycles(const LifeLaw& law, double sigmaU, double sigmaO);
// The inverse: the upper stress the disc may reach from σU for a life of N cycles.
double permissibleUpperStress(const LifeLaw& law, double cycles, double sigmaU);

// Group by thickness: 1 below 1.25 mm, 2 up to 6 mm, 3 above.
int groupOf(double t);
// The series whose h0/t (0.4, 0.75, 1.3) lies nearest.
Series seriesFromHeightRatio(double h0OverT);
// t′ of a group-3 disc when none is given: 0.94·t for series A and B, 0.96·t for C.
double defaultReducedThickness(double t, Series series);

// Tolerances of the thickness (t′ for group 3) and of the free height, mm.
struct Tolerance {
    double minus = 0.0; // subtracted, ≥ 0
    double plus = 0.0;
};
Tolerance thicknessTolerance(int group, double tEff);
Tolerance freeHeightTolerance(int group, double t);
// The permitted deviation of F at 0.75·h0, as fractions (0.075 for −7.5 %).
Tolerance forceDeviation(int group, double t);
// The total diametral clearance of the guide for inner diameter Di; nothing above 250 mm.
std::optional<double> guideClearance(double Di);

struct CheckInputs {
    double De = 0.0;
    double Di = 0.0;
    double t = 0.0;
    double l0 = 0.0;
    double E = 206000.0;
    double mu = 0.3;
    double Rm = 1600.0;
    int seriesCount = 1;   // i: discs (or parallel sets) stacked in series
    int parallelCount = 1; // n: discs nested in each set
    // The working points of one disc; a force (of the package, without friction) is turned into its
    // deflection when the deflection is not given.
    std::optional<double> s1;
    std::optional<double> s2;
    std::optional<double> F1;
    std::optional<double> F2;
    std::vector<double> extraDeflections; // further points of one disc to report
    std::optional<double> reducedThickness;
    std::optional<Series> series;
    std::optional<Friction> friction;
    std::optional<double> cycles; // load cycles the spring has to stand
};

struct PackageFigures {
    int seriesCount = 1;
    int parallelCount = 1;
    double L0 = 0.0;     // free length
    double Lc = 0.0;     // length flat
    double travel = 0.0; // i·h0
    double s2 = 0.0;     // package deflection at the working point
    double nominalForce = 0.0;
    double loadingForce = 0.0;
    double unloadingForce = 0.0;
    // The same at the ends of the series' friction range: the band of the hysteresis.
    double loadingForceLow = 0.0;
    double loadingForceHigh = 0.0;
    double unloadingForceLow = 0.0;
    double unloadingForceHigh = 0.0;
    double rate = 0.0; // at s2, without friction
};

struct LifeFigures {
    std::string governingPoint; // "II" or "III"
    double sigmaU = 0.0;
    double sigmaO = 0.0;
    double range = 0.0;
    std::optional<double> cycles; // nothing for group 3
    bool unlimited = false;       // 2·10⁶ and more
};

struct BandFigures {
    double s = 0.0; // 0.75·h0
    double F = 0.0; // nominal at s
    double Flow = 0.0;
    double Fhigh = 0.0;
    Tolerance deviation; // fractions
    double permittedLow = 0.0;
    double permittedHigh = 0.0;
};

enum class VerdictKind { Check, Warning, Note };
// A verdict's text is a pattern of the module's own words with %1, %2, … for its figures, so that
// the window can translate the words and keep the figures.
struct Verdict {
    std::string check;
    VerdictKind kind = VerdictKind::Check;
    bool ok = true;
    std::string pattern;
    std::vector<std::string> figures;
};
std::string fillPattern(std::string_view pattern, const std::vector<std::string>& figures);
inline std::string verdictText(const Verdict& v) {
    return fillPattern(v.pattern, v.figures);
}

struct CheckResult {
    int group = 0;
    Series series = Series::A;
    Series seriesFromShape = Series::A;
    Disc disc;
    double h0 = 0.0;    // l0 − t
    double h0Eff = 0.0; // l0 − t′ (= h0 below group 3)
    Coefficients k;
    double Rm = 0.0;
    Friction friction;
    FrictionRange frictionRange;
    std::optional<double> cyclesWanted;
    std::vector<DiscPoint> points; // s1, s2, 0.75·h0, h0, then the extra deflections
    PackageFigures package;
    LifeFigures life;
    BandFigures band;
    Tolerance thicknessTolerance;
    Tolerance freeHeightTolerance;
    std::optional<double> guideClearance;
    std::vector<Verdict> verdicts;
    // The discs at the corners of the tolerances, whose lowest and highest forces make the band.
    struct Corner {
        Disc disc;
        Coefficients k;
    };
    std::vector<Corner> corners;
};

// What the check gives back: the figures, or a message naming the value that made it impossible.
struct CheckOutcome {
    std::optional<CheckResult> result;
    std::string error; // the message with its figures
    std::string errorPattern;
    std::vector<std::string> errorFigures;
};
CheckOutcome runCheck(const CheckInputs& in);

// One row of the package's characteristic: deflection of the package, force without friction, on
// loading and unloading, and the tolerance band.
struct CurvePoint {
    double s = 0.0;
    double F = 0.0;
    double Floading = 0.0;
    double Funloading = 0.0;
    double Flow = 0.0;
    double Fhigh = 0.0;
};
inline constexpr int kMaxCurvePoints = 100000;
// `points` rows from 0 to the package's travel to flat (2 … kMaxCurvePoints).
std::vector<CurvePoint> packageCurve(const CheckResult& r, int points);

// The stresses of one disc at `points` deflections from 0 to h0.
std::vector<DiscPoint> stressCurve(const CheckResult& r, int points);

} // namespace spr::check
