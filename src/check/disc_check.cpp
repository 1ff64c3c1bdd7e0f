/*
 * Computes the force, stress, fatigue life and tolerance band of a stack of disc springs and words
 * the findings as verdicts. runCheck validates the input, builds one Disc with its Coefficients,
 * turns the two working points into deflections and evaluates discPoint at each deflection of
 * interest. All disc formulas work per single disc on tEff; the package figures follow by
 * multiplying force by the parallel count and travel by the series count. Everything gathers in
 * one CheckResult, which addVerdicts reads last and from which packageCurve and stressCurve later
 * sample. Messages travel as a numbered pattern plus figures, so they can be translated before
 * filling.
 */
#include "check/disc_check.h"

#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace spr::check {

namespace {

constexpr double kPi = std::numbers::pi;

// 4E/(1−μ²)·1/(K1·De²): the factor every force and stress formula starts with.
double leadFactor(const Disc& d, const Coefficients& k) {
    return 4.0 * d.E / (1.0 - d.mu * d.mu) / (k.K1 * d.De * d.De);
}

std::string mm(double v) {
    return formatFixed(v, 0, 3);
}
std::string plain(double v, int decimals) {
    return formatFixed(v, 0, decimals);
}

// The increasing stretches of F over 0…end (in s): F is a cubic in s whose rate has two roots when
// K4·h0′/t′ ≥ √2; between them the force falls.
struct Rising {
    double from;
    double to;
};
// Setting the derivative of discForce to zero gives 1.5x² − 3ax + a² + 1/K4² = 0 with x = s/tEff,
// hence x = a ± √(3a² − 6/K4²)/3. For a = 1.5 and K4 = 1 the root term is √0.75/3 ≈ 0.289, so the
// force peaks at s ≈ 1.211·tEff and bottoms out at 1.789·tEff.
std::vector<Rising> risingStretches(const Disc& d, const Coefficients& k, double end) {
    const double a = (d.l0 - d.tEff) / d.tEff;
    const double disc = 3.0 * a * a - 6.0 / (k.K4 * k.K4);
    // With no root, or a double one, the force never falls, and the whole travel is one stretch.
    if (disc <= 0.0) {
        return {{0.0, end}};
    }
    const double root = std::sqrt(disc) / 3.0;
    const double sMax = (a - root) * d.tEff;
    const double sMin = (a + root) * d.tEff;
    std::vector<Rising> out;
    // The peak may lie beyond the travel, so the stretch is cut at end; the second stretch exists
    // only if the minimum comes before end.
    out.push_back({0.0, std::min(sMax, end)});
    if (sMin < end) {
        out.push_back({sMin, end});
    }
    return out;
}

// Halves the stretch until the deflection is enclosed. It needs F(r.from) ≤ force ≤ F(r.to) and a
// force that rises in between, which deflectionForForce checks before calling; on a falling part
// the halves would be picked the wrong way round.
double bisectRising(const Disc& d, const Coefficients& k, Rising r, double force) {
    double lo = r.from;
    double hi = r.to;
    // The tolerance is relative for large deflections and absolute near zero; the cap of 200
    // halvings ends the loop even if rounding keeps the gap from closing.
    for (int i = 0; i < 200 && hi - lo > 1e-14 * (1.0 + std::abs(hi)); ++i) {
        const double mid = 0.5 * (lo + hi);
        if (discForce(d, k, mid) < force) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

// A message kept as pattern and figures rather than finished text, because runCheck hands out both
// forms.
struct Failure {
    std::string pattern;
    std::vector<std::string> figures;
};

std::optional<Failure> notFinite(std::string_view name, double v) {
    if (std::isfinite(v)) {
        return std::nullopt;
    }
    return Failure{"Значение %1 не является конечным числом.", {std::string(name)}};
}

enum class Unit { None, Mm, MPa };

// Tests for finiteness first, so that NaN and infinity get their own message and only finite
// values reach the comparison with zero.
std::optional<Failure> notPositive(std::string_view name, double v, Unit unit) {
    if (auto f = notFinite(name, v)) {
        return f;
    }
    if (v > 0.0) {
        return std::nullopt;
    }
    // The unit is part of the words, so that a translation can give it in its own language.
    const char* pattern = unit == Unit::Mm ? "Значение %1 = %2 мм должно быть больше нуля."
                          : unit == Unit::MPa ? "Значение %1 = %2 МПа должно быть больше нуля."
                                              : "Значение %1 = %2 должно быть больше нуля.";
    return Failure{pattern, {std::string(name), plain(v, 3)}};
}

// Returns the first failure found, so the order matters: the single values are checked before they
// are compared with each other, and parallelCount before the friction sum that uses it.
std::optional<Failure> validate(const CheckInputs& in) {
    const std::array<std::pair<std::string_view, double>, 4> lengths = {
        {{"De", in.De}, {"Di", in.Di}, {"t", in.t}, {"l0", in.l0}}};
    for (const auto& [name, v] : lengths) {
        if (auto f = notPositive(name, v, Unit::Mm)) {
            return f;
        }
    }
    if (auto f = notPositive("E", in.E, Unit::MPa)) {
        return f;
    }
    if (auto f = notPositive("Rm", in.Rm, Unit::MPa)) {
        return f;
    }
    if (auto f = notFinite("μ", in.mu)) {
        return f;
    }
    if (!(in.mu >= 0.0 && in.mu < 0.5)) {
        return Failure{"Коэффициент Пуассона %2 = %1 должен лежать в пределах 0…0.5.",
                       {plain(in.mu, 3), "μ"}};
    }
    // Di = De would make the logarithm in coefficients zero and divide by it, so the diameter
    // ratio has to stay above 1.
    if (in.Di >= in.De) {
        return Failure{"Внутренний диаметр Di = %1 мм должен быть меньше наружного De = %2 мм.",
                       {mm(in.Di), mm(in.De)}};
    }
    // This keeps h0 = l0 − t above zero; the travel, the height ratio and the working points all
    // rest on it.
    if (in.l0 <= in.t) {
        return Failure{"Высота l0 = %1 мм должна быть больше толщины t = %2 мм: это не тарельчатая пружина.",
                       {mm(in.l0), mm(in.t)}};
    }
    if (in.seriesCount < 1) {
        return Failure{"Число пружин последовательно i = %1 должно быть не меньше 1.",
                       {std::to_string(in.seriesCount)}};
    }
    if (in.parallelCount < 1) {
        return Failure{"Число пружин параллельно n = %1 должно быть не меньше 1.",
                       {std::to_string(in.parallelCount)}};
    }
    if (in.reducedThickness) {
        const double tr = *in.reducedThickness;
        if (auto f = notPositive("t′", tr, Unit::Mm)) {
            return f;
        }
        // tEff may equal t but not exceed it, so h0Eff is never smaller than h0.
        if (tr > in.t) {
            return Failure{"Уменьшенная толщина %3 = %1 мм больше толщины t = %2 мм.",
                           {mm(tr), mm(in.t), "t′"}};
        }
    }
    if (in.friction) {
        const std::array<std::pair<std::string_view, double>, 2> w = {
            {{"wM", in.friction->wM}, {"wR", in.friction->wR}}};
        for (const auto& [name, v] : w) {
            if (auto f = notFinite(name, v)) {
                return f;
            }
            if (v < 0.0) {
                return Failure{"Коэффициент трения %1 = %2 не может быть отрицательным.",
                               {std::string(name), plain(v, 4)}};
            }
        }
        // The sum is the friction loss by which runCheck divides as 1 − loss. At 1 the loading
        // force would be infinite, above 1 negative: wM = 0.03, wR = 0.05 and n = 33 give 0.96 +
        // 0.05 = 1.01 and are refused, while n = 32 gives 0.98 and passes.
        if (in.friction->wM * (in.parallelCount - 1) + in.friction->wR >= 1.0) {
            return Failure{
                "Трение wM = %1, wR = %2 при n = %3 не дает силы нагружения.",
                {plain(in.friction->wM, 4), plain(in.friction->wR, 4), std::to_string(in.parallelCount)}};
        }
    }
    if (in.cycles) {
        if (auto f = notPositive("N", *in.cycles, Unit::None)) {
            return f;
        }
    }
    return std::nullopt;
}

// A working deflection of one disc: given, or found from a force of the package.
std::optional<Failure> workingPoint(const Disc& d, const Coefficients& k, double h0, int n,
                                    std::string_view name, std::string_view forceName,
                                    const std::optional<double>& s, const std::optional<double>& force,
                                    double& out) {
    // A given deflection wins over a given force; the force is then not looked at.
    if (s) {
        if (auto f = notFinite(name, *s)) {
            return f;
        }
        out = *s;
    } else if (force) {
        if (auto f = notFinite(forceName, *force)) {
            return f;
        }
        // Discs in parallel share the load, so 3000 N on n = 3 is looked up as 1000 N per disc.
        // The series count plays no part, since each disc in series carries the full force.
        auto found = deflectionForForce(d, k, *force / n);
        if (!found || *found > h0) {
            return Failure{"Сила %1 = %2 Н не достигается на ходе пружины до h0 = %3 мм.",
                           {std::string(forceName), plain(*force, 1), mm(h0)}};
        }
        out = *found;
    } else {
        return Failure{"Не задана рабочая точка %1.", {std::string(name)}};
    }
    // The small relative slack accepts a deflection typed as h0 that differs from l0 − t only by
    // rounding; the clamp below then brings it back to h0 exactly.
    if (out < 0.0 || out > h0 * (1.0 + 1e-12)) {
        return Failure{"Прогиб %1 = %2 мм лежит вне хода пружины 0…h0 = %3 мм.",
                       {std::string(name), mm(out), mm(h0)}};
    }
    out = std::min(out, h0);
    return std::nullopt;
}

Verdict verdict(std::string check, VerdictKind kind, bool ok, std::string pattern,
                std::vector<std::string> figures) {
    return Verdict{std::move(check), kind, ok, std::move(pattern), std::move(figures)};
}

// Reads finished figures only, so points, life, package, k and guideClearance must be set before
// the call. Check verdicts compare strength and life, while the preload, series and geometry
// findings are added as Warning or Note.
void addVerdicts(CheckResult& r, double s1) {
    // Symbols outside the module's code page (σ, δ, √, superscripts) travel as figures, so that the
    // words of every pattern can be looked up in the interface dictionary.
    const DiscPoint& p2 = r.points[1];
    // discPoint gives σOM a negative sign, so the magnitude is what is compared with Rm.
    const double om = std::abs(p2.sigmaOM);
    const bool staticOk = om <= r.Rm;
    r.verdicts.push_back(verdict("static", VerdictKind::Check, staticOk,
                                 staticOk
                                     ? "Статическая прочность: |%3| = %1 МПа при s2 не больше Rm = %2 МПа."
                                     : "Статическая прочность: |%3| = %1 МПа при s2 больше Rm = %2 МПа.",
                                 {plain(om, 0), plain(r.Rm, 0), "σOM"}));

    // The branches below depend on their order. A missing life is handled first because later ones
    // dereference it; an unlimited life passes without comparison; a life under kLifeMinCycles
    // fails even if fewer cycles were wanted; only what remains is compared with cyclesWanted.
    const LifeFigures& life = r.life;
    // %1 the point, %2 and %3 its lower and upper stress, %4 and %5 their symbols, then the counts.
    std::vector<std::string> stress = {life.governingPoint, plain(life.sigmaU, 0), plain(life.sigmaO, 0),
                                       "σU", "σO"};
    // Appends the counts behind the five shared figures, so they become %6 and %7; changing the
    // length of stress would shift both numbers in every pattern.
    auto with = [&](std::initializer_list<std::string> more) {
        std::vector<std::string> all = stress;
        all.insert(all.end(), more);
        return all;
    };
    // Each pattern is written whole, as the dictionary holds it.
    if (!life.cycles) {
        r.verdicts.push_back(
            verdict("fatigue", VerdictKind::Note, true,
                    "Для группы 3 уравнение долговечности не дано: долговечность не оценивается.", {}));
    } else if (life.unlimited && r.cyclesWanted && *r.cyclesWanted > kLifeMaxCycles) {
        // Beyond 2·10⁶ cycles the data stand for any number wanted; it is named, not compared.
        r.verdicts.push_back(verdict("fatigue", VerdictKind::Check, true,
                                     "Долговечность: %6 циклов и более (точка %1, %4 = %2 МПа, %5 = %3 МПа); "
                                     "требуемые %7 циклов лежат за пределами данных.",
                                     with({"2·10⁶", plain(*r.cyclesWanted, 0)})));
    } else if (life.unlimited) {
        r.verdicts.push_back(verdict("fatigue", VerdictKind::Check, true,
                                     "Долговечность: %6 циклов и более (точка %1, %4 = %2 МПа, %5 = %3 МПа).",
                                     with({"2·10⁶"})));
    } else if (*life.cycles < kLifeMinCycles) {
        r.verdicts.push_back(verdict("fatigue", VerdictKind::Check, false,
                                     "Долговечность: меньше %6 циклов, вне данных о долговечности (точка %1, "
                                     "%4 = %2 МПа, %5 = %3 МПа).",
                                     with({"10⁴"})));
    } else if (r.cyclesWanted) {
        const bool ok = *life.cycles >= *r.cyclesWanted;
        r.verdicts.push_back(
            verdict("fatigue", VerdictKind::Check, ok,
                    ok ? "Долговечность N = %6 циклов (точка %1, %4 = %2 МПа, %5 = %3 МПа) не "
                         "меньше требуемой %7."
                       : "Долговечность N = %6 циклов (точка %1, %4 = %2 МПа, %5 = %3 МПа) "
                         "меньше требуемой %7.",
                    with({plain(*life.cycles, 0), plain(*r.cyclesWanted, 0)})));
    } else {
        r.verdicts.push_back(verdict("fatigue", VerdictKind::Check, true,
                                     "Долговечность N = %6 циклов (точка %1, %4 = %2 МПа, %5 = %3 МПа).",
                                     with({plain(*life.cycles, 0)})));
    }

    // For h0 = 0.8 mm the limit is 0.12 mm; s1 exactly on the limit passes.
    const double limit = 0.15 * r.h0;
    const bool preloadOk = s1 >= limit;
    r.verdicts.push_back(verdict("preload", VerdictKind::Warning, preloadOk,
                                 preloadOk
                                     ? "Предварительный прогиб s1 = %1 мм не меньше 0.15·h0 = %2 мм."
                                     : "Предварительный прогиб s1 = %1 мм меньше 0.15·h0 = %2 мм: возможны "
                                       "трещины в точке I.",
                                 {mm(s1), mm(limit)}));
    const bool seriesOk = r.package.seriesCount <= 10;
    r.verdicts.push_back(
        verdict("seriesCount", VerdictKind::Warning, seriesOk,
                seriesOk ? "Пружин последовательно: %1, не больше 10."
                         : "Пружин последовательно: %1, больше 10: данные о долговечности этого не "
                           "охватывают.",
                {std::to_string(r.package.seriesCount)}));

    const Disc& d = r.disc;
    const double hRatio = r.h0 / d.t;
    const double slender = d.De / d.t;
    // The limits hold the standard sizes on them (series A has h0/t = 0.4): a ratio of two decimal
    // figures is not pushed off its limit by the last bit of its division.
    const auto within = [](double v, double lo, double hi) {
        constexpr double kSlack = 1e-9;
        return v >= lo * (1 - kSlack) && v <= hi * (1 + kSlack);
    };
    const bool deltaOk = within(r.k.delta, 1.75, 2.5);
    r.verdicts.push_back(verdict("diameterRatio", VerdictKind::Note, deltaOk,
                                 deltaOk ? "Отношение диаметров %2 = %1 в пределах 1.75…2.5."
                                         : "Отношение диаметров %2 = %1 вне пределов 1.75…2.5.",
                                 {plain(r.k.delta, 3), "δ"}));
    const bool hOk = within(hRatio, 0.4, 1.3);
    r.verdicts.push_back(
        verdict("heightRatio", VerdictKind::Note, hOk,
                hOk ? "Отношение h0/t = %1 в пределах 0.4…1.3." : "Отношение h0/t = %1 вне пределов 0.4…1.3.",
                {plain(hRatio, 3)}));
    const bool slenderOk = within(slender, 16.0, 40.0);
    r.verdicts.push_back(verdict("slenderness", VerdictKind::Note, slenderOk,
                                 slenderOk ? "Отношение De/t = %1 в пределах 16…40."
                                           : "Отношение De/t = %1 вне пределов 16…40.",
                                 {plain(slender, 2)}));
    // The same product decides in risingStretches whether the force has a peak. It uses the
    // effective thickness, so for a disc with flats it differs from the plain h0/t printed in the
    // text.
    const double aEff = r.k.K4 * r.h0Eff / d.tEff;
    const bool rises = aEff < std::numbers::sqrt2;
    r.verdicts.push_back(verdict("fallingCurve", VerdictKind::Note, rises,
                                 rises ? "Отношение h0/t = %1 не больше %2: сила растет на всем ходе."
                                       : "Отношение h0/t = %1 больше %2: сила падает после максимума.",
                                 {plain(hRatio, 3), "√2"}));
    if (r.guideClearance) {
        r.verdicts.push_back(verdict("guideClearance", VerdictKind::Note, true,
                                     "Зазор по направляющей (на диаметр): %1 мм.",
                                     {plain(*r.guideClearance, 1)}));
    } else {
        r.verdicts.push_back(verdict("guideClearance", VerdictKind::Note, false,
                                     "Зазор по направляющей для Di = %1 мм не установлен (Di больше 250 мм).",
                                     {mm(d.Di)}));
    }
}

// Makes the disc at one end of its thickness and height tolerances; dt and dl0 are signed shifts
// in mm.
Disc cornerDisc(const Disc& d, double dt, double dl0) {
    Disc c = d;
    c.tEff = d.tEff + dt;
    // Without flats tEff and t are the same dimension and must move together. With flats t stays
    // nominal, so the ratio tEff/t changes and K4 with it.
    if (!d.flats) {
        c.t = c.tEff;
    }
    c.l0 = d.l0 + dl0;
    return c;
}

} // namespace

// The question mark is reached only by a value outside the three enumerators.
char seriesLetter(Series series) {
    switch (series) {
    case Series::A:
        return 'A';
    case Series::B:
        return 'B';
    case Series::C:
        return 'C';
    }
    return '?';
}

// Accepts exactly one letter in either case; empty or longer text gives no series.
std::optional<Series> seriesFromLetter(std::string_view letter) {
    if (letter == "A" || letter == "a") {
        return Series::A;
    }
    if (letter == "B" || letter == "b") {
        return Series::B;
    }
    if (letter == "C" || letter == "c") {
        return Series::C;
    }
    return std::nullopt;
}

FrictionRange frictionRange(Series series) {
    switch (series) {
    case Series::A:
        return {{0.005, 0.03}, {0.030, 0.05}};
    case Series::B:
        return {{0.003, 0.02}, {0.020, 0.04}};
    case Series::C:
        return {{0.002, 0.01}, {0.015, 0.03}};
    }
    return {};
}

// Averages the ends of the range, the fallback when no friction is given: series A yields wM =
// 0.0175 and wR = 0.04.
Friction middleFriction(Series series) {
    const FrictionRange r = frictionRange(series);
    return {0.5 * (r.low.wM + r.high.wM), 0.5 * (r.low.wR + r.high.wR)};
}

// Needs De > Di > 0. For De/Di = 2 the results are K1 ≈ 0.694, K2 ≈ 1.220 and K3 ≈ 1.378. They
// depend on the ratio alone; K4 also depends on the thicknesses.
Coefficients coefficients(const Disc& d) {
    Coefficients k;
    const double delta = d.De / d.Di;
    const double ln = std::log(delta);
    k.delta = delta;
    k.K1 = (1.0 / kPi) * std::pow((delta - 1.0) / delta, 2) / ((delta + 1.0) / (delta - 1.0) - 2.0 / ln);
    k.K2 = (6.0 / kPi) * ((delta - 1.0) / ln - 1.0) / ln;
    k.K3 = (3.0 / kPi) * (delta - 1.0) / ln;
    // Without flats C1, C2 and K4 keep the values Coefficients starts with.
    if (d.flats) {
        const double r = d.tEff / d.t;
        const double l = d.l0 / d.t;
        k.C1 = r * r / ((0.25 * l - r + 0.75) * (0.625 * l - r + 0.375));
        k.C2 = k.C1 / (r * r * r) * (5.0 / 32.0 * (l - 1.0) * (l - 1.0) + 1.0);
        // With tEff = t this comes out as exactly K4 = 1, because C2 becomes C1 + 1 and the inner
        // root C1/2 + 1. For tEff/t = 0.94 and l0/t = 1.4, C1 ≈ 17.8 and C2 ≈ 22.0 give K4 ≈
        // 1.077.
        k.K4 = std::sqrt(-k.C1 / 2.0 + std::sqrt(k.C1 * k.C1 / 4.0 + k.C2));
    }
    return k;
}

// Force of one disc at deflection s, without friction. The bracket makes the curve bend: it falls
// from K4²·a² + 1 at s = 0 to 1 at x = a, and may dip below 1 beyond that.
double discForce(const Disc& d, const Coefficients& k, double s) {
    const double t = d.tEff;
    const double a = (d.l0 - t) / t;
    const double x = s / t;
    const double k4 = k.K4 * k.K4;
    return leadFactor(d, k) * t * t * t * t * k4 * x * (k4 * (a - x) * (a - 0.5 * x) + 1.0);
}

// Evaluates all figures of one disc at s. R is the derivative of discForce and W its integral from
// 0 to s, so a change to the force formula has to be carried into both. The label is left for the
// caller.
DiscPoint discPoint(const Disc& d, const Coefficients& k, double s) {
    const double t = d.tEff;
    const double a = (d.l0 - t) / t;
    const double x = s / t;
    const double k4 = k.K4 * k.K4;
    const double lead = leadFactor(d, k);
    DiscPoint p;
    p.s = s;
    p.F = discForce(d, k, s);
    p.R = lead * t * t * t * k4 * (k4 * (a * a - 3.0 * a * x + 1.5 * x * x) + 1.0);
    p.W = 0.5 * lead * std::pow(t, 5) * k4 * x * x * (k4 * (a - 0.5 * x) * (a - 0.5 * x) + 1.0);
    const double base = -lead * t * t * k.K4 * x;
    const double bend = a - 0.5 * x;
    p.sigmaOM = base * 3.0 / kPi;
    p.sigmaI = base * (k.K4 * k.K2 * bend + k.K3);
    p.sigmaII = base * (k.K4 * k.K2 * bend - k.K3);
    p.sigmaIII = base / k.delta * (k.K4 * (k.K2 - 2.0 * k.K3) * bend - k.K3);
    p.sigmaIV = base / k.delta * (k.K4 * (k.K2 - 2.0 * k.K3) * bend + k.K3);
    return p;
}

// Finds the smallest deflection that carries the force, since the rising stretches are tried from
// zero upwards. A negative or non-finite force, or one the travel cannot reach, gives nullopt.
std::optional<double> deflectionForForce(const Disc& d, const Coefficients& k, double force) {
    if (!std::isfinite(force) || force < 0.0) {
        return std::nullopt;
    }
    if (force == 0.0) {
        return 0.0;
    }
    // The travel ends when the disc lies flat at its real thickness t, not at tEff.
    const double h0 = d.l0 - d.t;
    for (const Rising& r : risingStretches(d, k, h0)) {
        const double top = discForce(d, k, r.to);
        // The stretch must start at or below the force, otherwise the bisection has no solution to
        // enclose; an empty stretch is skipped.
        if (r.to > r.from && discForce(d, k, r.from) <= force) {
            if (top >= force) {
                return bisectRising(d, k, r, force);
            }
            // The force at the end of the travel, up to its last bits, is reached there.
            if (force <= top * (1.0 + 1e-12)) {
                return r.to;
            }
        }
    }
    return std::nullopt;
}

// The two numbers are a and b in log10 N = a − b·(σO − σU/2). Group 3 has no law, which leaves
// life.cycles empty and leads to the note in addVerdicts.
std::optional<LifeLaw> lifeLaw(int group) {
    if (group == 1) {
        return LifeLaw{10.29085532, 0.00542096};
    }
    if (group == 2) {
        return LifeLaw{10.10734911, 0.00537616};
    }
    return std::nullopt;
}

// Half the lower stress is credited against the upper one. In group 1, σU = 400 and σO = 1000 give
// 800 MPa, an exponent of about 5.954 and some 900 000 cycles. The result is not capped; the
// caller compares it with the limits.
double lifeCycles(const LifeLaw& law, double sigmaU, double sigmaO) {
    return std::pow(10.0, law.a - law.b * (sigmaO - 0.5 * sigmaU));
}

// Inverts lifeCycles for σO, and cycles must be above zero for the logarithm. In group 1, 2 000
// 000 cycles from σU = 0 allow about 736 MPa.
double permissibleUpperStress(const LifeLaw& law, double cycles, double sigmaU) {
    return (law.a - std::log10(cycles)) / law.b + 0.5 * sigmaU;
}

// The boundaries fall unevenly: 1.25 mm already belongs to group 2, and 6.0 mm still does.
int groupOf(double t) {
    if (t < 1.25) {
        return 1;
    }
    return t <= 6.0 ? 2 : 3;
}

Series seriesFromHeightRatio(double h0OverT) {
    const std::array<std::pair<Series, double>, 3> typical = {
        {{Series::A, 0.4}, {Series::B, 0.75}, {Series::C, 1.3}}};
    Series best = Series::A;
    double gap = INFINITY;
    for (const auto& [series, ratio] : typical) {
        // The strict comparison keeps the earlier series on a tie.
        if (std::abs(h0OverT - ratio) < gap) {
            gap = std::abs(h0OverT - ratio);
            best = series;
        }
    }
    return best;
}

// For t = 8 mm this gives 7.68 mm in series C and 7.52 mm in A and B.
double defaultReducedThickness(double t, Series series) {
    return (series == Series::C ? 0.96 : 0.94) * t;
}

// Deviations in mm, chosen by group first and then by tEff, which runCheck keeps equal to t in
// groups 1 and 2.
Tolerance thicknessTolerance(int group, double tEff) {
    if (group == 1) {
        return tEff <= 0.6 ? Tolerance{0.06, 0.02} : Tolerance{0.09, 0.03};
    }
    if (group == 2) {
        return tEff <= 3.8 ? Tolerance{0.12, 0.04} : Tolerance{0.15, 0.05};
    }
    return {0.10, 0.10};
}

// Deviations of l0 in mm. The group is asked first, so the thickness steps below apply to groups 1
// and 2 only.
Tolerance freeHeightTolerance(int group, double t) {
    if (group == 3) {
        return {0.30, 0.30};
    }
    if (t < 1.25) {
        return {0.05, 0.10};
    }
    if (t <= 2.0) {
        return {0.08, 0.15};
    }
    if (t <= 3.0) {
        return {0.10, 0.20};
    }
    return {0.15, 0.30};
}

// These are fractions of the force, not newtons: runCheck multiplies by 1 − minus and 1 + plus.
Tolerance forceDeviation(int group, double t) {
    if (group == 1) {
        return {0.075, 0.25};
    }
    if (group == 2) {
        return t <= 3.0 ? Tolerance{0.075, 0.15} : Tolerance{0.05, 0.10};
    }
    return {0.05, 0.05};
}

// The first step whose upper bound holds Di wins, so the table must stay in ascending order. Di =
// 16 gives 0.2 mm, 16.1 gives 0.3, and above 250 there is no value.
std::optional<double> guideClearance(double Di) {
    const std::array<std::pair<double, double>, 8> steps = {
        {{16, 0.2}, {20, 0.3}, {26, 0.4}, {31.5, 0.5}, {50, 0.6}, {80, 0.8}, {140, 1.0}, {250, 1.6}}};
    for (const auto& [upTo, clearance] : steps) {
        if (Di <= upTo) {
            return clearance;
        }
    }
    return std::nullopt;
}

// Replaces %1 to %9 in a single pass, so a percent sign inside a figure is not expanded again and
// a translation may reorder the figures. Scanning bytes works on UTF-8, as no part of a multi-byte
// character equals '%'.
std::string fillPattern(std::string_view pattern, const std::vector<std::string>& figures) {
    std::string out;
    out.reserve(pattern.size() + 16 * figures.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder without a figure vanishes from the text; a '%' not followed by 1…9 is
            // copied as it stands.
            if (index < figures.size()) {
                out += figures[index];
            }
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Each step uses what earlier ones stored: group and series settle tEff, tEff settles the
// coefficients, and these settle the working points. The first failure ends the run with the error
// fields filled and no result.
CheckOutcome runCheck(const CheckInputs& in) {
    CheckOutcome outcome;
    auto fail = [&](const Failure& f) {
        outcome.error = fillPattern(f.pattern, f.figures);
        outcome.errorPattern = f.pattern;
        outcome.errorFigures = f.figures;
        return outcome;
    };
    if (auto f = validate(in)) {
        return fail(*f);
    }
    CheckResult r;
    r.group = groupOf(in.t);
    r.h0 = in.l0 - in.t;
    // Judged on the nominal h0/t and kept beside the series in use, so a series chosen by the user
    // can differ from what the shape suggests.
    r.seriesFromShape = seriesFromHeightRatio(r.h0 / in.t);
    r.series = in.series.value_or(r.seriesFromShape);
    r.Rm = in.Rm;
    r.cyclesWanted = in.cycles;

    Disc& d = r.disc;
    d.De = in.De;
    d.Di = in.Di;
    d.t = in.t;
    d.l0 = in.l0;
    d.E = in.E;
    d.mu = in.mu;
    d.flats = r.group == 3;
    // A given reduced thickness takes effect only in group 3; otherwise tEff is t.
    d.tEff = d.flats ? in.reducedThickness.value_or(defaultReducedThickness(in.t, r.series)) : in.t;
    r.h0Eff = d.l0 - d.tEff;
    r.k = coefficients(d);

    const int n = in.parallelCount;
    const int i = in.seriesCount;
    double s1 = 0.0;
    double s2 = 0.0;
    if (auto f = workingPoint(d, r.k, r.h0, n, "s1", "F1", in.s1, in.F1, s1)) {
        return fail(*f);
    }
    if (auto f = workingPoint(d, r.k, r.h0, n, "s2", "F2", in.s2, in.F2, s2)) {
        return fail(*f);
    }
    if (s1 > s2) {
        return fail({"Прогиб s1 = %1 мм больше рабочего прогиба s2 = %2 мм.", {mm(s1), mm(s2)}});
    }
    for (double s : in.extraDeflections) {
        if (auto f = notFinite("s", s)) {
            return fail(*f);
        }
        if (s < 0.0 || s > r.h0) {
            return fail({"Прогиб s = %1 мм лежит вне хода пружины 0…h0 = %2 мм.", {mm(s), mm(r.h0)}});
        }
    }

    // The order is relied on by index: addVerdicts and the figures below read points[0] as s1,
    // points[1] as s2 and points[2] as 0.75·h0. Extra deflections may therefore only follow these
    // four.
    const std::array<std::pair<const char*, double>, 4> fixed = {
        {{"s1", s1}, {"s2", s2}, {"0.75h0", 0.75 * r.h0}, {"h0", r.h0}}};
    r.points.reserve(fixed.size() + in.extraDeflections.size());
    for (const auto& [label, s] : fixed) {
        r.points.push_back(discPoint(d, r.k, s));
        r.points.back().label = label;
    }
    for (double s : in.extraDeflections) {
        r.points.push_back(discPoint(d, r.k, s));
        r.points.back().label = "s=" + formatShort(s);
    }

    r.frictionRange = frictionRange(r.series);
    r.friction = in.friction.value_or(middleFriction(r.series));
    PackageFigures& p = r.package;
    p.seriesCount = i;
    p.parallelCount = n;
    // Each parallel packet adds n − 1 thicknesses to one free height. For i = 4, n = 2, l0 = 3 and
    // t = 2, L0 = 4·(3 + 2) = 20 and Lc = 16, and their difference is the travel of 4.
    p.L0 = i * (d.l0 + (n - 1) * d.t);
    p.Lc = i * n * d.t;
    p.travel = i * r.h0;
    p.s2 = i * s2;
    // wM counts once per contact between parallel discs, hence n − 1, and wR once. With n = 3, wM
    // = 0.0175 and wR = 0.04 the loss is 0.075, so 1000 N nominal becomes about 1081 N loading and
    // 930 N unloading.
    const double loss = r.friction.wM * (n - 1) + r.friction.wR;
    p.nominalForce = n * r.points[1].F;
    p.loadingForce = p.nominalForce / (1.0 - loss);
    p.unloadingForce = p.nominalForce / (1.0 + loss);
    const double lossLow = r.frictionRange.low.wM * (n - 1) + r.frictionRange.low.wR;
    const double lossHigh = r.frictionRange.high.wM * (n - 1) + r.frictionRange.high.wR;
    p.loadingForceLow = p.nominalForce / (1.0 - lossLow);
    p.loadingForceHigh = p.nominalForce / (1.0 - lossHigh);
    // Unloading crosses over: the larger loss gives the lower force.
    p.unloadingForceLow = p.nominalForce / (1.0 + lossHigh);
    p.unloadingForceHigh = p.nominalForce / (1.0 + lossLow);
    // Parallel discs add their rates, series discs divide the rate.
    p.rate = n * r.points[1].R / i;

    // The governing point of the cycle is the tensile edge with the larger stress range.
    const DiscPoint& lower = r.points[0];
    const DiscPoint& upper = r.points[1];
    const double rangeII = upper.sigmaII - lower.sigmaII;
    const double rangeIII = upper.sigmaIII - lower.sigmaIII;
    LifeFigures& life = r.life;
    // Equal ranges go to II.
    if (rangeII >= rangeIII) {
        life = {"II", lower.sigmaII, upper.sigmaII, rangeII, std::nullopt, false};
    } else {
        life = {"III", lower.sigmaIII, upper.sigmaIII, rangeIII, std::nullopt, false};
    }
    if (auto law = lifeLaw(r.group)) {
        life.cycles = lifeCycles(*law, life.sigmaU, life.sigmaO);
        life.unlimited = *life.cycles > kLifeMaxCycles;
    }

    r.thicknessTolerance = thicknessTolerance(r.group, d.tEff);
    r.freeHeightTolerance = freeHeightTolerance(r.group, d.t);
    // Four corners arise, each end of the thickness tolerance paired with each end of the height
    // tolerance.
    for (double dt : {-r.thicknessTolerance.minus, r.thicknessTolerance.plus}) {
        for (double dl : {-r.freeHeightTolerance.minus, r.freeHeightTolerance.plus}) {
            Disc c = cornerDisc(d, dt, dl);
            // Coefficients are worked out again for each corner because K4 shifts with the
            // thickness and height of a disc with flats.
            r.corners.push_back({c, coefficients(c)});
        }
    }
    BandFigures& b = r.band;
    // All corners are compared at this one nominal deflection, not at 0.75 of their own h0.
    b.s = 0.75 * r.h0;
    b.F = r.points[2].F;
    // The infinite seeds let the first corner set both bounds.
    b.Flow = INFINITY;
    b.Fhigh = -INFINITY;
    for (const auto& c : r.corners) {
        const double f = discForce(c.disc, c.k, b.s);
        b.Flow = std::min(b.Flow, f);
        b.Fhigh = std::max(b.Fhigh, f);
    }
    b.deviation = forceDeviation(r.group, d.t);
    b.permittedLow = b.F * (1.0 - b.deviation.minus);
    b.permittedHigh = b.F * (1.0 + b.deviation.plus);

    r.guideClearance = guideClearance(d.Di);
    addVerdicts(r, s1);
    outcome.result = std::move(r);
    return outcome;
}

// Samples the package from 0 to full travel, both ends included, reusing the friction and corners
// stored in the result. Fewer than 2 points would divide by zero below, so that, like a count
// above kMaxCurvePoints, returns an empty curve.
std::vector<CurvePoint> packageCurve(const CheckResult& r, int points) {
    std::vector<CurvePoint> out;
    if (points < 2 || points > kMaxCurvePoints) {
        return out;
    }
    out.reserve(static_cast<std::size_t>(points));
    const int i = r.package.seriesCount;
    const int n = r.package.parallelCount;
    const double loss = r.friction.wM * (n - 1) + r.friction.wR;
    for (int j = 0; j < points; ++j) {
        // Multiplying by h0 first keeps the division in floating point; j / (points − 1) alone
        // would truncate to 0 for all but the last point. With h0 = 0.8 and 5 points the step is
        // 0.2 mm.
        const double sDisc = r.h0 * j / (points - 1);
        CurvePoint c;
        c.s = i * sDisc;
        c.F = n * discForce(r.disc, r.k, sDisc);
        c.Floading = c.F / (1.0 - loss);
        c.Funloading = c.F / (1.0 + loss);
        c.Flow = INFINITY;
        c.Fhigh = -INFINITY;
        for (const auto& corner : r.corners) {
            const double f = n * discForce(corner.disc, corner.k, sDisc);
            c.Flow = std::min(c.Flow, f);
            c.Fhigh = std::max(c.Fhigh, f);
        }
        out.push_back(c);
    }
    return out;
}

// Uses the same point limits and spacing as packageCurve, but s and F here belong to a single
// disc, not to the package.
std::vector<DiscPoint> stressCurve(const CheckResult& r, int points) {
    std::vector<DiscPoint> out;
    if (points < 2 || points > kMaxCurvePoints) {
        return out;
    }
    out.reserve(static_cast<std::size_t>(points));
    for (int j = 0; j < points; ++j) {
        out.push_back(discPoint(r.disc, r.k, r.h0 * j / (points - 1)));
    }
    return out;
}

} // namespace spr::check
