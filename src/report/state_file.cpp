// State-file writer and stream reader.
#include "report/state_file.h"

#include "core/cp1251.h"
#include "core/finite_members.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "report/record_text.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>

namespace spr {
namespace {

// Turns a spring design into the text of the state file and reads such a text back. The lines
// carry no labels, so the order of writing in stateFileText and the order of reading in readValues
// are the format itself and must change together. Saving first refuses values that are not finite,
// then builds the text and replaces the file. Loading checks that the bytes look like a state
// file, takes the first line as the material name and pulls the rest through NumberStream. A
// number too large for its member makes readStateFile put the previous state back.
int packageCount(const spring_t& r) {
    return isParallel(r) ? r.parallelCount : r.seriesCount;
}

void line(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

// Control bytes count as separators along with the space. The cast matters where char is signed:
// letters of code page 1251 lie above 0x7f, would compare as negative and be taken for separators.
bool isSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Numbers separated by blanks and line ends. A token must be a number as a whole, as the platform's
// text reader demands; the end of the file reads as 0.
class NumberStream {
public:
    // Both the bytes and the source name are kept by reference, so they must outlive the stream.
    // Reading starts at the end of the first line, which is why line_ begins at 1 and the first
    // line feed moves it to 2.
    NumberStream(std::string_view bytes, std::size_t start, const std::string& source)
        : bytes_(bytes), pos_(start), source_(source) {}

    bool real(double& value, const char* member) {
        const std::string_view t = token();
        // Remembered for realAsFloat, which may find the number too large after this call has
        // accepted it.
        last_ = t;
        // A token is empty only at the end of the bytes. A blank line in between is skipped, not
        // read as 0.
        if (t.empty()) {
            value = 0.0;
            return true;
        }
        if (!isReal(t)) {
            return fail(t);
        }
        const double read = readNumber(t);
        if (!std::isfinite(read)) {
            return outOfRange(t, member);
        }
        value = read;
        return true;
    }

    // A kind the state keeps as a number: the number as it stands, as the record keeps its kinds.
    template <typename Kind>
    requires std::is_enum_v<Kind>
    bool integer(Kind& value) {
        // Read through the enum's underlying type, so the range check uses that type's limits. A
        // number without a named enumerator is still stored.
        std::underlying_type_t<Kind> number{};
        if (!integer(number)) {
            return false;
        }
        value = static_cast<Kind>(number);
        return true;
    }

    template <typename Int>
    requires std::is_integral_v<Int>
    bool integer(Int& value) {
        const std::string_view t = token();
        if (t.empty()) {
            value = 0;
            return true;
        }
        if (!isInteger(t)) {
            return fail(t);
        }
        const std::int64_t v = readInteger(t);
        // The limits come from the member's own type, so the cast below cannot change the number:
        // 3000000000 is refused for a 32-bit signed member. The member keeps its old value on a
        // refusal.
        constexpr std::int64_t lo = std::numeric_limits<Int>::min();
        constexpr std::int64_t hi = std::numeric_limits<Int>::max();
        if (v < lo || v > hi) {
            return fail(t);
        }
        value = static_cast<Int>(v);
        return true;
    }

    bool realAsFloat(float& value, const char* member) {
        double v = 0.0;
        if (!real(v, member)) {
            return false;
        }
        // A number can fit a double and still not a float: 1e39 passes real() but exceeds the
        // float limit of about 3.4e38. It is refused here, before the member is touched.
        if (!std::isfinite(recordFloat(v))) {
            return outOfRange(last_, member);
        }
        value = recordFloat(v);
        return true;
    }

    const FileResult& result() const { return result_; }
    // A number too large for its member: the state is to be left as it was.
    bool overflowed() const { return overflowed_; }

private:
    // Skips separators, counting line feeds for the error messages, then returns the run of bytes
    // up to the next separator. The result is a view into bytes_, not a copy.
    std::string_view token() {
        while (pos_ < bytes_.size() && isSeparator(bytes_[pos_])) {
            if (bytes_[pos_] == '\n') {
                ++line_;
            }
            ++pos_;
        }
        const std::size_t begin = pos_;
        while (pos_ < bytes_.size() && !isSeparator(bytes_[pos_])) {
            ++pos_;
        }
        return bytes_.substr(begin, pos_ - begin);
    }

    // Returns the index after the run of digits. A result equal to the start means there were
    // none, which is how the callers detect a missing part.
    static std::size_t digits(std::string_view t, std::size_t i) {
        while (i < t.size() && isDigit(t[i])) {
            ++i;
        }
        return i;
    }
    static std::size_t sign(std::string_view t, std::size_t i) {
        return i < t.size() && (t[i] == '+' || t[i] == '-') ? i + 1 : i;
    }
    // An optional sign and at least one digit, with nothing after them: '+5' passes, '-' and '5.0'
    // do not.
    static bool isInteger(std::string_view t) {
        const std::size_t s = sign(t, 0);
        const std::size_t e = digits(t, s);
        return e > s && e == t.size();
    }
    // Accepts an optional sign, digits with an optional point, and an optional exponent. Digits on
    // one side of the point are enough, so '5.' and '.5' pass while '.' does not. Words such as
    // 'nan' and 'inf' fail for lack of digits.
    static bool isReal(std::string_view t) {
        std::size_t i = sign(t, 0);
        const std::size_t intEnd = digits(t, i);
        bool any = intEnd > i;
        i = intEnd;
        if (i < t.size() && t[i] == '.') {
            const std::size_t fracEnd = digits(t, i + 1);
            any = any || fracEnd > i + 1;
            i = fracEnd;
        }
        if (!any) {
            return false;
        }
        if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            const std::size_t s = sign(t, i + 1);
            const std::size_t e = digits(t, s);
            // An exponent mark needs digits of its own: '1e5' and '1e-5' pass, '1e' and '1e+' do
            // not.
            if (e == s) {
                return false;
            }
            i = e;
        }
        return i == t.size();
    }

    static std::string shown(std::string_view t) {
        constexpr std::size_t kShown = 20;
        // The file is in code page 1251 and the message in UTF-8: its letters are shown as letters,
        // control bytes as '?'.
        std::string s(t.substr(0, kShown));
        // The bytes are cleaned and cut before the conversion. One byte is one letter in code page
        // 1251, so cutting at 20 bytes cannot split a letter, as it could in UTF-8.
        for (char& c : s) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                c = '?';
            }
        }
        return "'" + cp1251ToUtf8(s) + (t.size() > kShown ? "...'" : "'");
    }
    bool fail(std::string_view t) {
        result_.error =
            "file '" + source_ + "': line " + std::to_string(line_) + ": " + shown(t) + " is not a number";
        return false;
    }
    bool outOfRange(std::string_view t, const char* member) {
        // This flag, not the error text, is what makes readStateFile restore the old state. A
        // plain fail() leaves it unset.
        overflowed_ = true;
        result_.error = "file '" + source_ + "': line " + std::to_string(line_) + " (" + member +
                        "): " + shown(t) + " is out of range";
        return false;
    }

    std::string_view bytes_;
    std::size_t pos_;
    const std::string& source_;
    int line_ = 1;
    FileResult result_;
    bool overflowed_ = false;
    std::string_view last_;
};

} // namespace

std::string stateFileText(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    const bool nati = isNatiMethod(r);
    const int count = packageCount(r);
    std::string out;
    out.reserve(512);
    line(out, fieldBytes(r.materialName));
    line(out, formatInteger(r.calcKind, 3));
    line(out, formatInteger(r.springClass));
    line(out, formatInteger(r.executionType));
    line(out, formatInteger(r.accuracyGroup));
    line(out, formatInteger(r.materialIndex));
    line(out, formatFixed(r.elasticModulus, 5, 2));
    line(out, formatFixed(r.density, 9, 9));
    line(out, formatFixed(r.springRate, 5, 2));
    line(out, formatInteger(r.assemblyScheme));
    // The file carries the mass of the whole package: a spring of 0.25 with a count of 4 is
    // written as 1. readValues divides by the count again.
    line(out, formatFixed(r.mass * count, 5, 5));
    line(out, formatFixed(r.outerDiameter, 4, 2));
    line(out, formatFixed(r.innerDiameter, 4, 2));
    line(out, formatFixed(r.preloadForce, 6, 2));
    line(out, formatFixed(r.workingForce, 4, 2));
    line(out, formatFixed(r.maxForce, 6, 2));
    line(out, formatFixed(r.outerBearingWidth, 4, 2));
    line(out, formatFixed(r.innerBearingWidth, 4, 2));
    line(out, formatInteger(count, 5));
    line(out, formatFixed(r.preloadDeflection, 4, 2));
    line(out, formatFixed(r.workingDeflection, 4, 2));
    line(out, formatFixed(r.maxTravel, 4, 2));
    line(out, formatFixed(r.freeHeight, 4, 2));
    line(out, formatFixed(r.thickness, 4, 2));
    // The reader decides by this code which of the later values to expect, so it has to come
    // before them.
    line(out, nati ? "2" : "1");
    // An empty value still takes its line, which keeps the total at 35. The number stream skips
    // blank lines, so readValues must not ask for a value that was left empty here.
    line(out, nati ? std::string() : formatInteger(r.selectedRowNumber, 3));
    line(out, formatFixed(r.stressEdge1, 6, 2));
    line(out, formatFixed(r.stressEdge2, 6, 2));
    line(out, formatFixed(r.stressEdge3, 6, 2));
    // Scaled by 9.8 on writing and divided by 9.8 in readValues: 100 in the record is 980 in the
    // file. Changing one side alone would alter the value at each save and load.
    line(out, nati ? formatFixed(r.ownMaxForce * 9.8, 5, 2) : std::string());
    line(out, nati ? formatFixed(r.potentialEnergy, 5, 2) : std::string());
    line(out, nati ? formatFixed(r.workingTravel, 5, 2) : std::string());
    line(out, formatFixed(r.designStress, 5, 2));
    line(out, formatInteger(recordValue(design.entryMode)));
    line(out, formatShortScientific(design.coneAngle));
    return out;
}

// Checks the record's members first, then the cone angle, which lies outside the record, and last
// the products the file carries. Returns nothing when the file may be written.
std::optional<std::string> refusedStateFile(const SpringDesign& design, const std::string& path) {
    if (auto refused = refusedForWriting(design.paramBlock, path)) {
        return refused;
    }
    if (!std::isfinite(design.coneAngle)) {
        return "file '" + path + "': member 'coneAngle' is not a finite number; nothing is written";
    }
    const spring_t& r = design.paramBlock;
    // Finite members can still give an infinite product, for example a mass of 1e308 times a count
    // of 4, so the written values are checked themselves.
    return refusedDerived({{"mass", r.mass * packageCount(r)}, {"ownMaxForce", r.ownMaxForce * 9.8}}, path);
}

FileResult saveStateFile(const SpringDesign& design, const std::string& path) {
    // Asked before the text is built and the file replaced, so a refusal leaves an existing file
    // as it is.
    if (auto refused = refusedStateFile(design, path)) {
        return FileResult{std::move(*refused)};
    }
    return replaceFile(path, stateFileText(design));
}

// Lines end at CR LF, a lone CR or a lone LF; a last line without an end counts too.
namespace {

FileResult failed(const NumberStream& in, bool& overflowed) {
    overflowed = in.overflowed();
    return in.result();
}

std::size_t lineCount(std::string_view bytes) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR directly before an LF is not counted, because the LF counts for the pair. For 'a',
        // CR, LF, 'b' the loop finds one line end and the unfinished last line adds one, giving 2.
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            ++lines;
        }
    }
    // Empty input is treated as if it ended in a line feed, so it has 0 lines and not 1.
    const char last = bytes.empty() ? '\n' : bytes.back();
    return lines + (last == '\n' || last == '\r' ? 0 : 1);
}

// Equals the number of line() calls in stateFileText. A value added there must raise this too.
constexpr std::size_t kStateFileLines = 35;

FileResult readValues(SpringDesign& design, const Dictionary& words, std::string_view bytes,
                      const std::string& source, bool& overflowed);

} // namespace

FileResult readStateFile(SpringDesign& design, const Dictionary& words, std::string_view bytes,
                         const std::string& source) {
    // Lenient as the format is (a short value list reads as zeros), a file must still look like one.
    if (bytes.find('\0') != std::string_view::npos) {
        return FileResult{"file '" + source + "': holds zero bytes: not a state file"};
    }
    if (const std::size_t lines = lineCount(bytes); lines < kStateFileLines) {
        return FileResult{"file '" + source + "': has " + std::to_string(lines) +
                          " lines, a state file has " + std::to_string(kStateFileLines) +
                          ": not a state file"};
    }
    // What the reading may change, kept for a number that overflows its member.
    const spring_t record = design.paramBlock;
    const EntryMode entryMode = design.entryMode;
    const double coneAngle = design.coneAngle;
    const std::string schemeText = design.schemeText;
    bool overflowed = false;
    FileResult result = readValues(design, words, bytes, source, overflowed);
    // The four copies cover what readValues writes: the record, the entry mode, the cone angle and
    // the scheme text. A new member read there needs a copy here as well.
    if (overflowed) {
        design.paramBlock = record;
        design.entryMode = entryMode;
        design.coneAngle = coneAngle;
        design.schemeText = schemeText;
    }
    return result;
}

namespace {

FileResult readValues(SpringDesign& design, const Dictionary& words, std::string_view bytes,
                      const std::string& source, bool& overflowed) {
    spring_t& r = design.paramBlock;
    // The material name is taken as the whole first line and not as a token, since a name may
    // contain spaces. Its bytes stay in the file's code page.
    std::size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        end = bytes.size();
    }
    setFieldBytes(r.materialName, bytes.substr(0, end));

    NumberStream in(bytes, end, source);
    // Every step stops at the first value that is not a number; what was read before stays.
    bool ok = in.integer(r.calcKind) && in.integer(r.springClass) && in.integer(r.executionType) &&
              in.integer(r.accuracyGroup) && in.integer(r.materialIndex) &&
              in.real(r.elasticModulus, "elasticModulus") && in.real(r.density, "density") &&
              in.real(r.springRate, "springRate") && in.integer(r.assemblyScheme) &&
              in.real(r.mass, "mass") && in.real(r.outerDiameter, "outerDiameter") &&
              in.real(r.innerDiameter, "innerDiameter") && in.real(r.preloadForce, "preloadForce") &&
              in.real(r.workingForce, "workingForce") && in.real(r.maxForce, "maxForce") &&
              in.real(r.outerBearingWidth, "outerBearingWidth") &&
              in.real(r.innerBearingWidth, "innerBearingWidth");
    if (!ok) {
        return failed(in, overflowed);
    }
    // Chosen only now, because isParallel looks at the record and the assembly scheme was read
    // just above. Choosing earlier would judge the scheme of the previous state.
    std::int32_t& count = isParallel(r) ? r.parallelCount : r.seriesCount;
    int methodCode = 0;
    ok = in.integer(count) && in.real(r.preloadDeflection, "preloadDeflection") &&
         in.real(r.workingDeflection, "workingDeflection") && in.real(r.maxTravel, "maxTravel") &&
         in.real(r.freeHeight, "freeHeight") && in.real(r.thickness, "thickness") && in.integer(methodCode);
    if (!ok) {
        return failed(in, overflowed);
    }
    // The file carries the package mass; the state holds one spring's, as every calculation sets it.
    if (count > 0) {
        r.mass /= count;
    }
    // The row number is present only under code 1. Asking for it under another code would skip the
    // blank line and take the first edge stress instead, shifting the values that follow.
    if (methodCode == 1 && !in.integer(r.selectedRowNumber)) {
        return failed(in, overflowed);
    }
    // A code other than 1 selects Nati, including the 0 that stands for a value past the end of
    // the file.
    setMethod(r, methodCode == 1 ? Method::Gost : Method::Nati);
    ok = in.realAsFloat(r.stressEdge1, "stressEdge1") && in.realAsFloat(r.stressEdge2, "stressEdge2") &&
         in.realAsFloat(r.stressEdge3, "stressEdge3");
    // These three values are filled in only when the method is not Gost; otherwise their lines are
    // blank and the next number is the design stress.
    if (ok && methodCode != 1) {
        double force = 0.0;
        ok = in.real(force, "ownMaxForce") && in.real(r.potentialEnergy, "potentialEnergy") &&
             in.real(r.workingTravel, "workingTravel");
        if (ok) {
            r.ownMaxForce = force / 9.8;
        }
    }
    ok = ok && in.real(r.designStress, "designStress") && in.integer(design.entryMode) &&
         in.real(design.coneAngle, "coneAngle");
    if (!ok) {
        return failed(in, overflowed);
    }
    // Runs after the reading, since it needs both the count and the maximum travel. For the series
    // schemes the working travel is computed, replacing one read from the file: 4 springs of 2.5
    // give 10. An unknown scheme number leaves the scheme text unchanged.
    if (const auto scheme = assemblySchemeOf(r.assemblyScheme)) {
        std::string_view text;
        switch (*scheme) {
        case AssemblyScheme::Series1:
            r.workingTravel = r.seriesCount * r.maxTravel;
            text = "последовательная 1";
            break;
        case AssemblyScheme::Series2:
            r.workingTravel = r.seriesCount * r.maxTravel;
            text = "последовательная 2";
            break;
        case AssemblyScheme::Parallel:
            text = "параллельная";
            break;
        }
        design.schemeText = words.translate(text);
    }
    return {};
}

} // namespace

StateFileLoad loadStateFile(SpringDesign& design, const Dictionary& words, const std::string& path) {
    StateFileLoad load;
    std::error_code ec;
    // The overload with an error code does not throw. A path that cannot be examined also answers
    // false and is treated as no file, with no error reported.
    if (!std::filesystem::exists(filePath(path), ec)) {
        return load;
    }
    std::string bytes;
    load.result = readWholeFile(path, bytes);
    if (!load.result.ok()) {
        return load;
    }
    // Set before the contents are read, so a file with bad contents is reported as found together
    // with its error.
    load.found = true;
    load.result = readStateFile(design, words, bytes, path);
    return load;
}

} // namespace spr
