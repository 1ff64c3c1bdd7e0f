// Listing, copying, accepting and detailing rows of the results window, on the design state.
#include "calc/results_table.h"

#include "calc/spring_methods.h"
#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace spr {
namespace {

constexpr std::string_view kGost = "GOST";
constexpr std::string_view kNati = "NATI";
constexpr std::string_view kNothingQualifies =
    "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные.";
constexpr std::string_view kNothingChosen = "Не выбрана пружина из списка!";

// Stress limits of a listed spring, MPa: the compressive edge by magnitude, the others signed.
constexpr float kCompressiveLimit = 2940.0F;
constexpr float kTensileLimit = 1760.0F;

// Columns of the reference table.
constexpr int kNumberColumn = 0;
constexpr int kForceColumn = 1;
constexpr int kOuterColumn = 2;
constexpr int kInnerColumn = 3;
constexpr int kThicknessColumn = 4;
constexpr int kTravelColumn = 5;
constexpr int kHeightColumn = 6;

// The usual workbook cell: blanks, a sign, at most 15 digits around one comma or point, and
// nothing after them that could continue a number. Such a text is read exactly as readNumber
// reads it: both the digits and the power of ten are exact doubles, so one division rounds
// correctly. Returns false for anything else.
bool readPlainCell(std::string_view cell, double& value) {
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    while (i < cell.size() && cell[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+')) {
        negative = cell[i] == '-';
        ++i;
    }
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool separator = false;
    for (; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15) {
                return false;
            }
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            decimals += separator ? 1 : 0;
        } else if ((c == ',' || c == '.') && !separator) {
            separator = true;
        } else if (c == 'e' || c == 'E' || c == ',' || c == '.') {
            return false;
        } else {
            break;
        }
    }
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    value = count == 0 ? 0.0 : (negative ? -magnitude : magnitude);
    return true;
}

// A text of a listed row read as a number: the plain form straight away, the rest by readNumber.
double fieldNumber(std::string_view text) {
    double value = 0.0;
    if (text.find(',') == std::string_view::npos && readPlainCell(text, value)) {
        return value;
    }
    return readNumber(text);
}

// The first 20 characters of a cell as a field holds them; a UTF-8 sequence is never cut.
std::string fieldCut(std::string_view cell) {
    std::size_t end = cell.size() <= kResultsFieldCapacity ? cell.size() : 0;
    std::size_t characters = 0;
    while (end < cell.size() && characters < kResultsFieldCapacity) {
        ++end;
        while (end < cell.size() && (static_cast<unsigned char>(cell[end]) & 0xC0U) == 0x80U) {
            ++end;
        }
        ++characters;
    }
    return std::string(cell.substr(0, end));
}

// A value field: the cut cell with its decimal commas turned into points.
std::string fieldText(std::string_view cell) {
    std::string field = fieldCut(cell);
    std::replace(field.begin(), field.end(), ',', '.');
    return field;
}

std::int32_t rowNumber(std::string_view text) {
    const std::int64_t wide = readInteger(text);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Data rows run from row 1 to the first row whose number cell is empty.
int countListedRows(const ReferenceTable& table) {
    int row = 1;
    while (!table.get(kNumberColumn, row).empty()) {
        ++row;
    }
    return row - 1;
}

void appendReferenceRow(ResultsTable& results, const ReferenceTable& table, int row) {
    results.rows.emplace_back(
        // The number cell goes in unchanged; only the values get points for commas.
        ResultsRow{fieldCut(table.get(kNumberColumn, row)), fieldText(table.get(kForceColumn, row)),
                   fieldText(table.get(kOuterColumn, row)), fieldText(table.get(kInnerColumn, row)),
                   fieldText(table.get(kThicknessColumn, row)), fieldText(table.get(kTravelColumn, row)),
                   fieldText(table.get(kHeightColumn, row)), std::string(kGost)});
}

// Room for every row up front: growing a long listing row by row would move it again and again.
void resetTable(ResultsTable& results, int expectedRows = 0) {
    results.rows.clear();
    results.rows.reserve(static_cast<std::size_t>(expectedRows));
    results.current = 0;
}

FillOutcome finishFill(SpringDesign& design, ResultsTable& results) {
    FillOutcome outcome;
    outcome.ownVariantEnabled = design.paramBlock.assemblyScheme != 2;
    results.current = results.rows.empty() ? 0 : results.rows.size() - 1;
    const ResultsRow* last = results.currentRow();
    if (last != nullptr && !last->F3.empty()) {
        outcome.rowButtonsEnabled = true;
        return outcome;
    }
    outcome.message = design.translate(kNothingQualifies);
    design.paramBlock.freeHeight = 0.0;
    return outcome;
}

// Steps shared by acceptance and details: the method name, the forces and the geometry of the row.
void copyRowForRecompute(SpringDesign& design, const ResultsRow& row, bool rowNumberOnlyWithHeight) {
    spring_t& r = design.paramBlock;
    setRecordText(r.methodName, row.Da_No);
    if (!row.lo.empty()) {
        const double force = readNumber(row.F3);
        if (row.Da_No == kGost) {
            r.maxForce = force;
        } else if (row.Da_No == kNati) {
            r.ownMaxForce = force;
            r.potentialEnergy = force * r.workingTravel / 2000.0;
        }
    } else {
        r.ownMaxForce = 0.0;
        r.maxForce = 0.0;
    }
    if (!rowNumberOnlyWithHeight || !row.lo.empty()) {
        r.selectedRowNumber = rowNumber(row.numer);
    }
    r.outerDiameter = readNumber(row.D1);
    r.innerDiameter = readNumber(row.D2);
    r.thickness = readNumber(row.t);
    r.maxTravel = readNumber(row.S3);
    r.freeHeight = readNumber(row.lo);
}

// Recomputes the row by its method and calculation kind; returns the force the question names.
double recomputeRow(SpringDesign& design, std::string_view maxTravelText) {
    spring_t& r = design.paramBlock;
    const std::string method = recordText(r.methodName);
    if (method == kNati) {
        if (r.calcKind == 1) {
            computeNatiSpring(design);
        } else if (r.calcKind == 2) {
            computeNatiVerification(design, maxTravelText);
        }
        return r.ownMaxForce;
    }
    if (method == kGost) {
        computeGostSpring(design);
    }
    return r.maxForce;
}

void setVerificationForces(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    if (r.calcKind == 2) {
        r.preloadForce = r.maxForce * r.preloadRatio;
        r.workingForce = r.maxForce * r.workingRatio;
    }
}

double cellNumber(std::string_view cell) {
    return readCellNumber(cell);
}

} // namespace

double readCellNumber(std::string_view cell) {
    double value = 0.0;
    if (readPlainCell(cell, value)) {
        return value;
    }
    return readNumber(commasToPoints(cell));
}

FillOutcome fillDesignResults(SpringDesign& design, ResultsTable& results) {
    spring_t& r = design.paramBlock;
    const ReferenceTable& table = design.referenceTable;
    const int count = countListedRows(table);
    if (r.springClass == 1) {
        design.requiredMaxForce = r.workingForce / 0.6;
    } else if (r.springClass == 2) {
        design.requiredMaxForce = r.workingForce / 0.8;
    }
    resetTable(results, count);
    bool examined = false;
    for (int row = 1; row <= count; ++row) {
        const double outer = cellNumber(table.get(kOuterColumn, row));
        const double inner = cellNumber(table.get(kInnerColumn, row));
        const double force = cellNumber(table.get(kForceColumn, row));
        if (outer < design.outerDiameterLimit || inner > design.innerDiameterLimit ||
            force < design.requiredMaxForce) {
            continue;
        }
        r.maxForce = force;
        r.outerDiameter = outer;
        r.innerDiameter = inner;
        r.thickness = cellNumber(table.get(kThicknessColumn, row));
        r.maxTravel = cellNumber(table.get(kTravelColumn, row));
        r.freeHeight = cellNumber(table.get(kHeightColumn, row));
        computeGostStresses(design);
        examined = true;
        if (std::fabs(r.stressEdge1) > kCompressiveLimit || r.stressEdge2 > kTensileLimit ||
            r.stressEdge3 > kTensileLimit) {
            continue;
        }
        appendReferenceRow(results, table, row);
    }
    // The proportions of every examined row but the last are overwritten unread.
    if (examined) {
        computeGostProportions(design);
    }
    return finishFill(design, results);
}

FillOutcome fillVerificationResults(SpringDesign& design, ResultsTable& results) {
    spring_t& r = design.paramBlock;
    const ReferenceTable& table = design.referenceTable;
    const int count = countListedRows(table);
    resetTable(results, count);
    // The travel entered in the verification window; every listed row overwrites maxTravel.
    const double enteredTravel = r.maxTravel;
    bool examined = false;
    for (int row = 1; row <= count; ++row) {
        const double outer = cellNumber(table.get(kOuterColumn, row));
        const double inner = cellNumber(table.get(kInnerColumn, row));
        const double travel = cellNumber(table.get(kTravelColumn, row));
        if (outer < design.outerDiameterLimit || inner > design.innerDiameterLimit ||
            travel < enteredTravel) {
            continue;
        }
        appendReferenceRow(results, table, row);
        const ResultsRow& listed = results.rows.back();
        // The row is read back as listed; a cell that fits a field whole reads the same from the
        // cell, which spares parsing the texts just made from it.
        const auto readBack = [&](int column, const std::string& field, const double* known) {
            const std::string& cell = table.get(column, row);
            if (cell.size() > kResultsFieldCapacity) {
                return fieldNumber(field);
            }
            return known != nullptr ? *known : cellNumber(cell);
        };
        r.selectedRowNumber = rowNumber(listed.numer);
        r.maxForce = readBack(kForceColumn, listed.F3, nullptr);
        r.outerDiameter = readBack(kOuterColumn, listed.D1, &outer);
        r.innerDiameter = readBack(kInnerColumn, listed.D2, &inner);
        r.thickness = readBack(kThicknessColumn, listed.t, nullptr);
        r.maxTravel = readBack(kTravelColumn, listed.S3, &travel);
        r.freeHeight = readBack(kHeightColumn, listed.lo, nullptr);
        computeGostStresses(design);
        examined = true;
    }
    if (examined) {
        computeGostProportions(design);
    }
    return finishFill(design, results);
}

FillOutcome fillResultsTable(SpringDesign& design, ResultsTable& results) {
    switch (design.paramBlock.calcKind) {
    case 1:
        return fillDesignResults(design, results);
    case 2:
        return fillVerificationResults(design, results);
    default:
        resetTable(results);
        return finishFill(design, results);
    }
}

void copyClickedRow(SpringDesign& design, const ResultsRow& row) {
    spring_t& r = design.paramBlock;
    setRecordText(r.methodName, row.Da_No);
    if (row.Da_No.empty()) {
        r.ownMaxForce = 0.0;
        r.maxForce = 0.0;
        return;
    }
    r.selectedRowNumber = rowNumber(row.numer);
    const double force = readNumber(row.F3);
    if (row.Da_No == kGost) {
        r.maxForce = force;
    } else if (row.Da_No == kNati) {
        r.ownMaxForce = force;
    }
    r.outerDiameter = readNumber(row.D1);
    r.innerDiameter = readNumber(row.D2);
    r.thickness = readNumber(row.t);
    r.maxTravel = readNumber(row.S3);
    r.freeHeight = readNumber(row.lo);
}

AcceptOutcome acceptRow(SpringDesign& design, const ResultsRow& row, std::string_view maxTravelText) {
    spring_t& r = design.paramBlock;
    copyRowForRecompute(design, row, false);
    AcceptOutcome outcome;
    if (r.maxForce == 0.0 && r.ownMaxForce == 0.0) {
        outcome.message = design.translate(kNothingChosen);
        return outcome;
    }
    const double force = recomputeRow(design, maxTravelText);
    setVerificationForces(design);

    // The question's lines end in LF CR, in that order.
    constexpr std::string_view kLineEnd = "\n\r";
    const std::int32_t count = r.seriesCount != 0 ? r.seriesCount : r.parallelCount;
    std::string text;
    text.reserve(200);
    text.append("Максимальная нагрузка F3=").append(formatFixed(force, 0, 2)).append(" H;").append(kLineEnd);
    text.append("наружный диаметр D1=")
        .append(formatFixed(r.outerDiameter, 0, 2))
        .append(" мм;")
        .append(kLineEnd);
    text.append("внутренний диаметр D2=")
        .append(formatFixed(r.innerDiameter, 0, 2))
        .append(" мм;")
        .append(kLineEnd);
    text.append("число пружин n=").append(formatInteger(count)).append(kLineEnd);
    text.append(kLineEnd);
    text.append("Закончить расчет?");
    outcome.confirmation = design.translate(text);
    return outcome;
}

AcceptOutcome acceptCurrentRow(SpringDesign& design, const ResultsTable& table,
                               std::string_view maxTravelText) {
    static const ResultsRow kEmptyRow;
    const ResultsRow* row = table.currentRow();
    return acceptRow(design, row != nullptr ? *row : kEmptyRow, maxTravelText);
}

bool answerAcceptance(SpringDesign& design, std::int16_t answer) {
    design.lastAnswer = answer;
    if (answer != kAnswerYes) {
        return false;
    }
    design.entryMode = 1;
    return true;
}

DetailsOutcome prepareRowDetails(SpringDesign& design, const ResultsRow& row,
                                 std::string_view maxTravelText) {
    copyRowForRecompute(design, row, true);
    recomputeRow(design, maxTravelText);
    DetailsOutcome outcome;
    outcome.reportTemplate =
        reportTemplateFor(design.paramBlock.calcKind, recordText(design.paramBlock.methodName));
    setVerificationForces(design);
    return outcome;
}

std::string reportTemplateFor(std::int32_t calcKind, std::string_view methodName) {
    const bool gost = methodName == kGost;
    const bool nati = methodName == kNati;
    if (calcKind == 1 && gost) {
        return "Forms\\Report\\spr_tlv_pj.frf";
    }
    if (calcKind == 1 && nati) {
        return "Forms\\Report\\spr_tlv_tr.frf";
    }
    if (calcKind == 2 && gost) {
        return "Forms\\Report\\spr_tlv_pv.frf";
    }
    if (calcKind == 2 && nati) {
        return "Forms\\Report\\spr_tlv_tv.frf";
    }
    return {};
}

} // namespace spr
