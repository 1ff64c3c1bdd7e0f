// The .tlv writer walks its fixed steps with one row buffer; the readers find values by row position.
#include "report/source_data_file.h"

#include "core/cp1251.h"
#include "core/finite_members.h"
#include "core/number_text.h"
#include "core/record_kinds.h"
#include "report/record_text.h"

#include <array>
#include <cmath>
#include <limits>

namespace spr {
namespace {

// A caption with a bar takes 42 characters including the blank after the bar, so 19 are left for
// the value before the closing bar in column 62.
constexpr std::size_t kClosedWidth = 61;

// Captions in UTF-8 as written here; the file gets them in code page 1251.
enum Label : std::size_t {
    kClass,
    kExecution,
    kAccuracy,
    kMaterialIndex,
    kModulus,
    kDensity,
    kRate,
    kMass,
    kOuterDiameter,
    // Written twice, above the outer and the inner bearing width. Like the other header captions
    // it has no bar of its own, so its row has a single piece and valueText returns nothing for
    // it. It still takes up an item number (11 and 14), which the readers count.
    kBearingHeader,
    kOuterBearing,
    kInnerDiameter,
    kInnerBearing,
    kThickness,
    kFreeHeight,
    kMaxTravel,
    kPreloadForce,
    kPreloadDeflection,
    kWorkingForce,
    kWorkingDeflection,
    kMaxForce,
    kMaxDeflection,
    kPackageTravel,
    kHeightHeader,
    kPackageHeight,
    kCount,
    kEdge1,
    kEdge2,
    kEdge3,
    kScheme,
    kMethod,
    kOwnMaxForce,
    kEnergy,
    kGreatestDeflection,
    kStressHeader,
    kStress,
    // The caption is blank but keeps its bar, since the readers take the second piece of a row as
    // its value.
    kMaterialName,
    kLabelCount
};

// The strings must stand in the order of Label, which indexes them. A missing string at the end
// would compile and leave an empty caption. The readers never compare captions, so only the bar
// and the position of a row matter to them.
constexpr std::array<std::string_view, kLabelCount> kLabelsUtf8 = {
    " Класс пружины                          | ",
    " Тип исполнения пружин(ы)               | ",
    " Точность изготовления  пружин(ы)       | ",
    " Материал пружины                       | ",
    " Модуль упругости, МПа                  | ",
    " Плотность материала, кг/м^3            | ",
    " Жесткость пружины, Н/мм                | ",
    " Масса пружины (пакета пружин) , кг     | ",
    " Наружный диаметр пружины, мм           | ",
    " Ширина опорной плоскости по",
    "               наружному диаметру, мм   | ",
    " Внутренный диаметр пружыны, мм         | ",
    "               внутреннему диаметру, мм | ",
    " Толщина одной пружины, мм              | ",
    " Высота одной пружины, мм               | ",
    " Максимальный ход одной пружины, мм     | ",
    " Сила предварительной деформации, Н     | ",
    " Величина пердварительной деформации, мм| ",
    " Сила рабочей деформации, Н             | ",
    " Величина рабочей деформации, мм        | ",
    " Сила максимальной деформации, Н        | ",
    " Величина максимальной деформации, мм   | ",
    " Максильный ход пакета дисков, мм       | ",
    " Высота пакета дисков при рабочей",
    "               деформации, мм           | ",
    " Количество пружин в пакете             | ",
    " Напряжение сжатия в кромке 1, МПа      | ",
    " Напряжение растяжения в кромке 2, МПа  | ",
    " Напряжение растяжения в кромке 3, МПа  | ",
    " Схема сборки                           | ",
    " Методика расчета                       | ",
    " Наиболшая нагрузка, Н                  | ",
    " Потенциальная энергия пружин(ы), Нм    | ",
    " Величина наибольшей деформации, мм     | ",
    " Предварительное напряжение",
    "                          обжатию, МПа  | ",
    "                                        | ",
};

// Converted once, on first use. The padding to kClosedWidth counts bytes, which equals characters
// only in code page 1251: in UTF-8 each Cyrillic letter takes two bytes and the columns would
// shift.
const std::array<std::string, kLabelCount>& labels() {
    static const std::array<std::string, kLabelCount> cp = [] {
        std::array<std::string, kLabelCount> out;
        for (std::size_t i = 0; i < kLabelCount; ++i) {
            out[i] = utf8ToCp1251(kLabelsUtf8[i]);
        }
        return out;
    }();
    return cp;
}

// Both headings also serve as the file's signature: refusedSourceData compares the first line with
// them byte for byte, so a changed wording would make files saved earlier unloadable.
const std::string& headingDesign() {
    static const std::string s = utf8ToCp1251("Проектный расчет");
    return s;
}
const std::string& headingVerify() {
    static const std::string s = utf8ToCp1251("Проверочный расчет");
    return s;
}

// The count the mass row multiplies by, and the reader divides by again.
int massCount(const spring_t& r) {
    // A series count of 2 or more wins over the parallel count; series 1 with parallel 3 gives 3.
    // The result is at least 1, so the reader can divide by it.
    if (r.seriesCount >= 2) {
        return r.seriesCount;
    }
    return r.parallelCount > 1 ? r.parallelCount : 1;
}

// The row buffer of one save: every step either replaces the buffer or keeps it; the closed buffer
// is written unless it equals the row written just before, which drops the steps without a row.
class RowWriter {
public:
    explicit RowWriter(std::string& out) : out_(out) {}

    // Offers the unchanged buffer again. After a put or clear that row was the last one written,
    // so flush drops it; only before the first put does it produce a row.
    void keep() { flush(); }
    void put(Label label, std::string_view value = {}) {
        buffer_.assign(labels()[label]);
        buffer_.append(value);
        flush();
    }
    // Writes a blank row, which holds the place of an item without a value so that the items after
    // it keep their numbers.
    void clear() {
        buffer_.clear();
        flush();
    }

private:
    void flush() {
        // Padding works on a copy, because buffer_ must stay as it was for a later keep.
        closed_ = buffer_;
        if (closed_.size() < kClosedWidth) {
            closed_.append(kClosedWidth - closed_.size(), ' ');
        }
        // A value of up to 19 characters ends with the bar in column 62. A longer one is neither
        // cut nor closed: valueText then takes the end of the line as the end of the piece.
        if (closed_.size() == kClosedWidth) {
            closed_.push_back('|');
        }
        // The comparison is made on the closed row. last_ starts as an empty string, which differs
        // from a padded blank row, so the very first keep does get written.
        if (closed_ == last_) {
            return;
        }
        out_.append(closed_);
        out_.append("\r\n");
        last_.swap(closed_);
    }

    std::string& out_;
    std::string buffer_;
    std::string closed_;
    std::string last_;
};

double packageHeight(const spring_t& r) {
    if (r.parallelCount > 1) {
        return r.parallelCount * r.freeHeight + (r.freeHeight - r.maxTravel) * r.parallelCount;
    }
    if (r.seriesCount > 1) {
        return r.seriesCount * r.freeHeight;
    }
    return r.freeHeight;
}

// --- reading ---

// Lines end at CR LF, a lone CR or a lone LF, as the platform's text reader takes them.
class LineReader {
public:
    // The lines handed out are views into `bytes`, which must outlive them.
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
    // The next line, or an empty one past the end of the file.
    std::string_view next() {
        if (pos_ >= bytes_.size()) {
            return {};
        }
        const std::size_t end = bytes_.find_first_of("\r\n", pos_);
        const std::size_t stop = end == std::string_view::npos ? bytes_.size() : end;
        const std::string_view line = bytes_.substr(pos_, stop - pos_);
        pos_ = stop;
        // CR is tested before LF so that the pair counts as one line end. "a\r\n\r\nb" gives "a",
        // an empty line and "b"; keeping the empty line matters because items are found by
        // counting lines.
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
            ++pos_;
        }
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
            ++pos_;
        }
        return line;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The second non-empty piece between bars, blanks trimmed at both ends.
std::string_view valueText(std::string_view line) {
    int piece = 0;
    std::size_t pos = 0;
    while (pos <= line.size()) {
        std::size_t bar = line.find('|', pos);
        if (bar == std::string_view::npos) {
            bar = line.size();
        }
        // Only a piece of zero length is skipped; one made of blanks counts. In " caption | 2.50
        // |" piece 1 is the caption and piece 2 trims to "2.50". A row whose value is all blanks
        // gives an empty view.
        if (bar > pos && ++piece == 2) {
            std::string_view v = line.substr(pos, bar - pos);
            const std::size_t first = v.find_first_not_of(' ');
            if (first == std::string_view::npos) {
                return {};
            }
            v.remove_prefix(first);
            v.remove_suffix(v.size() - 1 - v.find_last_not_of(' '));
            return v;
        }
        pos = bar + 1;
    }
    return {};
}

// Values beyond 32 bits stop at the nearest limit instead of wrapping: 3000000000 becomes
// 2147483647. This is why refusedSourceData has no range test for the integer items.
std::int32_t toInt32(std::string_view text) {
    const std::int64_t v = readInteger(text);
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

} // namespace

std::string sourceDataFileText(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    const bool nati = isNatiMethod(r);
    std::string out;
    // A normal row is 62 bytes plus CR LF. With the longer heading, 39 rows come to 2516 bytes and
    // 34 rows to 2196, so the text normally fits without growing.
    out.reserve(nati ? 2600 : 2300);
    out.append(calcKindOf(r) == CalcKind::Design ? headingDesign() : headingVerify());
    out.append("\r\n");

    RowWriter w(out);
    w.keep(); // 1: the buffer is still empty, which gives the blank first row
    w.put(kClass, formatInteger(r.springClass));
    w.put(kExecution, formatInteger(r.executionType));
    w.put(kAccuracy, formatInteger(r.accuracyGroup));
    w.keep();
    w.put(kMaterialIndex, formatInteger(r.materialIndex));
    w.put(kModulus, formatFixed(r.elasticModulus, 5, 0));
    // Shown per cubic metre but stored per cubic millimetre: 7.85e-6 becomes 7850. readSourceData
    // divides by the same 1e9.
    w.put(kDensity, formatFixed(r.density * 1e9, 5, 2));
    w.put(kRate, formatFixed(r.springRate, 5, 2));
    w.put(kMass, formatFixed(r.mass * massCount(r), 5, 5));
    w.keep();
    w.put(kOuterDiameter, formatFixed(r.outerDiameter, 4, 2));
    w.put(kBearingHeader);
    w.put(kOuterBearing, formatFixed(r.outerBearingWidth, 4, 2));
    w.put(kInnerDiameter, formatFixed(r.innerDiameter, 4, 2));
    w.put(kBearingHeader);
    w.put(kInnerBearing, formatFixed(r.innerBearingWidth, 4, 2));
    w.put(kThickness, formatFixed(r.thickness, 4, 2));
    w.put(kFreeHeight, formatFixed(r.freeHeight, 4, 2));
    w.put(kMaxTravel, formatFixed(r.maxTravel, 4, 2));
    w.keep();
    w.put(kPreloadForce, formatFixed(r.preloadForce, 6, 2));
    w.put(kPreloadDeflection, formatFixed(r.preloadDeflection, 4, 2));
    w.put(kWorkingForce, formatFixed(r.workingForce, 4, 2));
    w.put(kWorkingDeflection, formatFixed(r.workingDeflection, 4, 2));
    w.put(kMaxForce, formatShortScientific(r.maxForce));
    // Item 24 must exist for both methods. A NATI file gets a blank row here, and the reader
    // leaves that item out for NATI.
    if (nati) {
        w.clear();
    } else {
        w.put(kMaxDeflection, formatFixed(r.maxTravel, 4, 2));
    }
    w.keep();
    w.put(kPackageTravel, formatFixed(r.seriesCount < 2 ? r.maxTravel : r.seriesCount * r.maxTravel, 4, 2));
    w.put(kHeightHeader);
    w.put(kPackageHeight, formatFixed(packageHeight(r), 4, 4));
    // One row carries either count, and item 32 tells the reader which it was. The choice must
    // agree with the switch on assemblyScheme in readSourceData.
    w.put(kCount, formatInteger(r.assemblyScheme >= 2 ? r.parallelCount : r.seriesCount, 4));
    w.keep();
    w.put(kEdge1, formatFixed(r.stressEdge1, 6, 2));
    w.put(kEdge2, formatFixed(r.stressEdge2, 6, 2));
    w.put(kEdge3, formatFixed(r.stressEdge3, 6, 2));
    w.keep();
    w.put(kScheme, formatInteger(r.assemblyScheme));
    w.keep();
    w.put(kMethod, fieldBytes(r.methodName));
    w.keep();
    if (nati) {
        w.put(kOwnMaxForce, formatFixed(r.ownMaxForce * 9.8, 5, 2));
        w.put(kEnergy, formatFixed(r.potentialEnergy, 5, 2));
        w.put(kGreatestDeflection, formatFixed(r.workingTravel, 5, 2));
        w.put(kStressHeader);
        w.put(kStress, formatFixed(r.designStress, 5, 2));
    } else {
        // These steps add no rows, since the method row is still in the buffer. The material name
        // therefore follows directly as item 34, against item 39 in a NATI file.
        for (int i = 0; i < 5; ++i) {
            w.keep();
        }
    }
    w.put(kMaterialName, fieldBytes(r.materialName));
    return out;
}

std::optional<std::string> refusedSourceDataFile(const SpringDesign& design, const std::string& path) {
    if (auto refused = refusedForWriting(design.paramBlock, path)) {
        return refused;
    }
    const spring_t& r = design.paramBlock;
    // A finite member can still overflow once scaled: a density of 1e300 times 1e9 is infinite.
    // The expressions repeat those of sourceDataFileText and must change together with them.
    return refusedDerived({{"density", r.density * 1e9},
                           {"mass", r.mass * massCount(r)},
                           {"ownMaxForce", r.ownMaxForce * 9.8},
                           {"maxTravel", r.seriesCount * r.maxTravel},
                           {"freeHeight", packageHeight(r)}},
                          path);
}

FileResult saveSourceDataFile(const SpringDesign& design, const std::string& path) {
    if (path.empty()) {
        return {};
    }
    // Checked before replaceFile is called, so a refused state leaves an existing file untouched.
    if (auto refused = refusedSourceDataFile(design, path)) {
        return FileResult{std::move(*refused)};
    }
    return replaceFile(path, sourceDataFileText(design));
}

namespace {

// The items the readers take as numbers, with the member each sets: a number text that overflows
// is refused before anything is stored, rather than read as an infinity.
struct NumberItem {
    int item;
    const char* member;
    bool single = false; // stored in one of the record's 32-bit stresses
    bool natiOnly = false;
};
// Item numbers are row positions in sourceDataFileText; a row added or dropped there shifts these
// and the indexes in readSourceData. Item 24 is read for GOST only, although its entry has no flag
// for that: refusedSourceData skips it by number.
constexpr NumberItem kNumberItems[] = {
    {6, "elasticModulus"},
    {7, "density"},
    {8, "springRate"},
    {9, "mass"},
    {10, "outerDiameter"},
    {12, "outerBearingWidth"},
    {13, "innerDiameter"},
    {15, "innerBearingWidth"},
    {16, "thickness"},
    {17, "freeHeight"},
    {18, "maxTravel"},
    {19, "preloadForce"},
    {20, "preloadDeflection"},
    {21, "workingForce"},
    {22, "workingDeflection"},
    {23, "maxForce"},
    {24, "maxTravel"},
    {25, "workingTravel"},
    {29, "stressEdge1", true},
    {30, "stressEdge2", true},
    {31, "stressEdge3", true},
    {34, "ownMaxForce", false, true},
    {35, "potentialEnergy", false, true},
    {36, "workingTravel", false, true},
    {38, "designStress", false, true},
};

constexpr int kItemsRead = 39;

// Slot k holds item k, so slot 0 stays empty. A GOST file ends at item 34, and the slots after it
// are empty because LineReader returns empty lines past the end. The views point into `bytes`.
std::array<std::string_view, kItemsRead + 1> itemValues(std::string_view bytes) {
    std::array<std::string_view, kItemsRead + 1> v{};
    LineReader lines(bytes);
    lines.next(); // the heading
    for (int k = 1; k <= kItemsRead; ++k) {
        v[static_cast<std::size_t>(k)] = valueText(lines.next());
    }
    return v;
}

// Short and printable, for a message about a value of the file.
std::string shownText(std::string_view text) {
    constexpr std::size_t kShown = 20;
    std::string shown(text.substr(0, kShown));
    for (char& c : shown) {
        // The file's bytes are code page 1251 while the message is UTF-8, so bytes from 0x80 up
        // would garble it. The cast is needed because plain char may be signed.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) {
            c = '?';
        }
    }
    return shown + (text.size() > kShown ? "..." : "");
}

} // namespace

std::optional<std::string> refusedSourceData(std::string_view bytes, const std::string& source) {
    const std::string file = "file '" + source + "': ";
    if (bytes.find('\0') != std::string_view::npos) {
        return file + "holds zero bytes: not a source-data file";
    }
    const std::string_view heading = LineReader(bytes).next();
    // The match is exact, so an empty file or a heading with a trailing blank is refused. Either
    // heading passes, whichever form is loading.
    if (heading != headingDesign() && heading != headingVerify()) {
        return file +
               "line 1 is neither \"Проектный расчет\" nor \"Проверочный расчет\": not a source-data file";
    }
    const auto v = itemValues(bytes);
    // Decided from item 33 just as in readSourceData, so the numbers tested here are those that
    // will be stored.
    const bool nati = methodOf(v[33]) == Method::Nati;
    for (const NumberItem& n : kNumberItems) {
        if ((n.natiOnly && !nati) || (n.item == 24 && nati)) {
            continue;
        }
        const std::string_view text = v[static_cast<std::size_t>(n.item)];
        const double value = readNumber(text);
        // The second test catches numbers that fit a double but not a 32-bit stress: 1e39 is
        // finite as a double, yet above the float limit of about 3.4e38.
        if (!std::isfinite(value) || (n.single && !std::isfinite(recordFloat(value)))) {
            return file + "line " + std::to_string(n.item + 1) + " (" + n.member + "): '" + shownText(text) +
                   "' is out of range";
        }
    }
    return std::nullopt;
}

SourceDataForm readSourceData(SpringDesign& design, std::string_view bytes) {
    // Item k is line k + 1; a NATI file's material name is item 39.
    const auto v = itemValues(bytes);
    // Nothing is checked here: a caller must have asked refusedSourceData first, or an overflowing
    // number would reach the state.
    auto real = [&](int k) { return readNumber(v[static_cast<std::size_t>(k)]); };
    auto integer = [&](int k) { return toInt32(v[static_cast<std::size_t>(k)]); };
    auto utf8 = [&](int k) { return cp1251ToUtf8(v[static_cast<std::size_t>(k)]); };

    spring_t& r = design.paramBlock;
    SourceDataForm form;
    r.springClass = integer(2);
    form.classText = utf8(2);
    r.executionType = integer(3);
    form.executionTypeText = utf8(3);
    r.accuracyGroup = integer(4);
    form.accuracyText = utf8(4);
    r.materialIndex = integer(5);
    form.materialIndex = r.materialIndex;
    r.elasticModulus = real(6);
    r.density = real(7) / 1e9;
    r.springRate = real(8);
    // Still the package mass at this point. The division by massCount comes last because it needs
    // the counts set from items 28 and 32: a parallel package of 3 with mass 6 ends as 2.
    r.mass = real(9);
    r.outerDiameter = real(10);
    form.outerDiameterText = utf8(10);
    r.outerBearingWidth = real(12);
    r.innerDiameter = real(13);
    form.innerDiameterText = utf8(13);
    r.innerBearingWidth = real(15);
    r.thickness = real(16);
    r.freeHeight = real(17);
    r.maxTravel = real(18);
    r.preloadForce = real(19);
    r.preloadDeflection = real(20);
    r.workingForce = real(21);
    r.workingDeflection = real(22);
    r.maxForce = real(23);
    const bool nati = methodOf(v[33]) == Method::Nati;
    // The writer puts maxTravel into both item 18 and item 24 for GOST, and the later one stands.
    // In a NATI file item 24 is blank, so the value from item 18 must be kept.
    if (!nati) {
        r.maxTravel = real(24);
    }
    // Item 25 is the package travel that the writer derives from maxTravel and the series count.
    // The workingTravel of a NATI state is written as item 36 and comes back through
    // form.ownVariant.
    r.workingTravel = real(25);
    r.seriesCount = integer(28);
    r.stressEdge1 = recordFloat(real(29));
    r.stressEdge2 = recordFloat(real(30));
    r.stressEdge3 = recordFloat(real(31));
    r.assemblyScheme = integer(32);
    switch (r.assemblyScheme) {
    case 0:
    case 1:
        form.schemePicture = r.assemblyScheme;
        break;
    case 2: {
        // For this scheme the writer stored the parallel count in item 28. seriesCount keeps the
        // same number, so massCount returns it as well.
        r.parallelCount = r.seriesCount;
        // Only the form's value and picture are limited to 1 to 4: a count of 6 shows picture 4,
        // while parallelCount stays 6.
        const int pace = r.parallelCount < 1 ? 1 : (r.parallelCount > 4 ? 4 : r.parallelCount);
        form.paceValue = pace;
        form.schemePicture = pace;
        break;
    }
    default:
        break;
    }
    form.schemeIndex = r.assemblyScheme;
    // Both names are passed on as the file's own bytes, just as the writer takes them from the
    // record; only the form's texts are converted to UTF-8.
    setFieldBytes(r.methodName, v[33]);
    setFieldBytes(r.materialName, v[nati ? 39 : 34]);
    if (nati) {
        // These values go to the form and not into the record here. Dividing by 9.8 undoes the
        // writer's factor: 980 in the file gives 100.
        form.ownVariant = OwnVariantInputs{real(34) / 9.8, real(35), real(36), real(38)};
    }
    // The file carries the package mass; the state holds one spring's, as every calculation sets it.
    r.mass /= massCount(r);
    return form;
}

namespace {

// Shared by both loaders, which differ only in `update`. The order protects the state: read the
// whole file, test it, and only then let readSourceData change `design`. The update runs last
// because it works on the freshly read state and form.
SourceDataLoad loadInto(SpringDesign& design, const std::string& path,
                        void (*update)(SpringDesign&, SourceDataForm&)) {
    SourceDataLoad load;
    std::string bytes;
    load.result = readWholeFile(path, bytes);
    if (load.result.ok()) {
        if (auto refused = refusedSourceData(bytes, path)) {
            load.result.error = std::move(*refused);
            return load;
        }
        load.form = readSourceData(design, bytes);
        update(design, load.form);
    }
    return load;
}

} // namespace

SourceDataLoad loadSourceDataDesign(SpringDesign& design, const std::string& path) {
    return loadInto(design, path, updateDesignFormAfterLoad);
}

SourceDataLoad loadSourceDataVerify(SpringDesign& design, const std::string& path) {
    return loadInto(design, path, updateVerifyFormAfterLoad);
}

} // namespace spr
