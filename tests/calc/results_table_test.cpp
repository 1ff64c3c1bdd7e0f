// The results listing of design and verification runs, and copying, accepting and detailing a row.
#include "calc/reference_workbooks.h"
#include "calc/results_table.h"
#include "calc/spring_methods.h"
#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace spr {
namespace {

using Cells = std::vector<std::string>; // number, F3, D1, D2, t, S3, l0

void putRows(LoadedData& data, const std::vector<Cells>& rows) {
    data.referenceTable.clear();
    data.referenceTable.set(0, 0, "№");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t c = 0; c < rows[i].size(); ++c) {
            data.referenceTable.set(static_cast<int>(c), static_cast<int>(i) + 1, rows[i][c]);
        }
    }
}

// A design run for D1 ≥ 40, D2 ≤ 20.4 and F3 ≥ 1500 / 0.6 = 2500.
void designRun(SpringDesign& d) {
    spring_t& r = d.paramBlock;
    r.calcKind = 1;
    r.springClass = 1;
    r.executionType = 1;
    r.elasticModulus = 213000;
    r.poissonRatio = 0.3;
    r.workingTravel = 5;
    r.workingForce = 1500;
    d.outerDiameterLimit = 40;
    d.innerDiameterLimit = 20.4;
}

std::vector<std::string> numbers(const ResultsTable& t) {
    std::vector<std::string> out;
    for (const auto& row : t.rows) {
        out.push_back(row.numer);
    }
    return out;
}

std::string shortest(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    for (char& c : s) {
        if (c == '.') {
            c = ',';
        }
    }
    return s;
}

TEST(DesignListing, KeepsTheQualifyingRowsInTableOrder) {
    SpringDesign d;
    LoadedData data;
    designRun(d);
    putRows(data,
            {
                {"1", "2500", "40", "20,4", "2", "0,9", "2,9"},     // every limit met with equality
                {"2", "2600", "39,9", "20", "2", "0,9", "2,9"},     // D1 below the entered outer diameter
                {"3", "2600", "45", "20,5", "2", "0,9", "2,9"},     // D2 above the entered inner diameter
                {"4", "2499,9", "45", "20", "2", "0,9", "2,9"},     // F3 below the required force
                {"5,1", "3000", "50", "20,4", "2,5", "1,1", "3,6"}, // a second one; its number kept as it is
                {"6", "9000", "40", "20,4", "2", "2,5", "4,5"},     // stressed far beyond the limits
            });
    ResultsTable table;
    const FillOutcome outcome = fillResultsTable(d, data, table);

    EXPECT_EQ(d.requiredMaxForce, 2500);
    EXPECT_EQ(numbers(table), (std::vector<std::string>{"1", "5,1"}));
    const ResultsRow& first = table.rows[0];
    EXPECT_EQ(first.F3, "2500");
    EXPECT_EQ(first.D2, "20.4");
    EXPECT_EQ(first.S3, "0.9");
    EXPECT_EQ(first.lo, "2.9");
    EXPECT_EQ(first.Da_No, "GOST");
    EXPECT_EQ(table.current, 1U);
    EXPECT_TRUE(outcome.rowButtonsEnabled);
    EXPECT_TRUE(outcome.ownVariantEnabled);
    EXPECT_EQ(outcome.message, "");
    // The state holds the last row examined, the rejected row 6, with its GOST results.
    EXPECT_EQ(d.paramBlock.maxForce, 9000);
    EXPECT_EQ(d.paramBlock.maxTravel, 2.5);
    EXPECT_EQ(d.paramBlock.freeHeight, 4.5);
    EXPECT_DOUBLE_EQ(d.paramBlock.workingDeflection, 1.5);
    EXPECT_LT(d.paramBlock.stressEdge1, -2940.0F);
}

TEST(DesignListing, RequiredForceFollowsTheClass) {
    SpringDesign d;
    LoadedData data;
    designRun(d);
    d.paramBlock.springClass = 2;
    putRows(data,
            {{"1", "1875", "40", "20,4", "2", "0,9", "2,9"}, {"2", "1874", "40", "20,4", "2", "0,9", "2,9"}});
    ResultsTable table;
    fillResultsTable(d, data, table);
    EXPECT_EQ(d.requiredMaxForce, 1875);
    EXPECT_EQ(numbers(table), (std::vector<std::string>{"1"}));
}

// Finds the travel at which one edge stress of the 40 × 20.4 spring of thickness t crosses `limit`:
// `at` gets the stress exactly at the limit, `beyond` the next travel found past it.
struct Crossing {
    double at = 0;
    double beyond = 0;
};

Crossing findCrossing(double thickness, double low, double high, float limit,
                      float (*edge)(const SpringDesign&)) {
    const auto stressAt = [&](double travel) {
        SpringDesign d;
        designRun(d);
        d.paramBlock.outerDiameter = 40;
        d.paramBlock.innerDiameter = 20.4;
        d.paramBlock.thickness = thickness;
        d.paramBlock.maxTravel = travel;
        computeGostSpring(d);
        EXPECT_LE(d.paramBlock.stressEdge3, 1760.0F);
        return edge(d);
    };
    // The edge stress grows in magnitude with the travel over the bracket.
    while (true) {
        const double mid = low + (high - low) / 2;
        if (mid == low || mid == high) {
            break;
        }
        (std::fabs(stressAt(mid)) <= std::fabs(limit) ? low : high) = mid;
    }
    EXPECT_EQ(stressAt(low), limit) << "no travel gives the limit exactly";
    EXPECT_GT(std::fabs(stressAt(high)), std::fabs(limit));
    return {low, high};
}

TEST(DesignListing, StressLimitsPassEqualValues) {
    const Crossing tensile =
        findCrossing(3, 0.5, 1.2, 1760.0F, [](const SpringDesign& d) { return d.paramBlock.stressEdge2; });
    const Crossing compressive =
        findCrossing(2, 1.2, 1.6, -2940.0F, [](const SpringDesign& d) { return d.paramBlock.stressEdge1; });
    SpringDesign d;
    LoadedData data;
    designRun(d);
    putRows(data, {
                      {"1", "2500", "40", "20,4", "3", shortest(tensile.at), "4"},
                      {"2", "2500", "40", "20,4", "3", shortest(tensile.beyond), "4"},
                      {"3", "2500", "40", "20,4", "2", shortest(compressive.at), "4"},
                      {"4", "2500", "40", "20,4", "2", shortest(compressive.beyond), "4"},
                      {"5", "2500", "40", "20,4", "2", "1,47", "4"}, // σ1 about −3010
                  });
    ResultsTable table;
    fillResultsTable(d, data, table);
    EXPECT_EQ(numbers(table), (std::vector<std::string>{"1", "3"}));
}

// A design run of a parallel package over a table where no row qualifies, the results table holding
// an earlier own variant.
FillOutcome listNothing(SpringDesign& d, LoadedData& data, ResultsTable& table) {
    designRun(d);
    d.paramBlock.assemblyScheme = 2;
    d.paramBlock.freeHeight = 7;
    putRows(data, {{"1", "100", "40", "20,4", "2", "0,9", "2,9"}});
    table.rows.push_back(
        {"", "1.00", "2.00", "1.00", "0.50", "0.10", "0.60", "NATI"}); // an earlier own variant
    return fillResultsTable(d, data, table);
}

TEST(DesignListing, NothingQualifyingSaysSo) {
    SpringDesign d;
    LoadedData data;
    ResultsTable table;
    const FillOutcome outcome = listNothing(d, data, table);
    EXPECT_TRUE(table.rows.empty());
    EXPECT_EQ(table.currentRow(), nullptr);
    EXPECT_EQ(outcome.message,
              "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные.");
    EXPECT_FALSE(outcome.rowButtonsEnabled);
    EXPECT_FALSE(outcome.ownVariantEnabled);
}

TEST(DesignListing, NothingQualifyingClearsTheFreeHeight) {
    SpringDesign d;
    LoadedData data;
    ResultsTable table;
    listNothing(d, data, table);
    EXPECT_EQ(d.paramBlock.freeHeight, 0);
}

// A table whose second row has no number and whose first row's F3 is longer than a cell.
ResultsTable listUnnumberedSecondRow() {
    SpringDesign d;
    LoadedData data;
    designRun(d);
    putRows(data, {
                      {"1", "2500,000000000000000001", "40", "20,4", "2", "0,9", "2,9"},
                      {"", "2500", "40", "20,4", "2", "0,9", "2,9"},
                      {"3", "2500", "40", "20,4", "2", "0,9", "2,9"},
                  });
    ResultsTable table;
    fillResultsTable(d, data, table);
    return table;
}

TEST(Listing, StopsAtTheFirstRowWithoutANumber) {
    EXPECT_EQ(numbers(listUnnumberedSecondRow()), (std::vector<std::string>{"1"}));
}

TEST(Listing, TrimsCellsToTwentyCharacters) {
    const ResultsTable table = listUnnumberedSecondRow();
    ASSERT_FALSE(table.rows.empty());
    EXPECT_EQ(table.rows[0].F3, "2500.000000000000000");
}

// A verification run for D1 ≥ 40, D2 ≤ 20.4 and an entered maximum travel of 0.5.
void verificationRun(SpringDesign& d) {
    designRun(d);
    d.paramBlock.calcKind = 2;
    d.paramBlock.maxTravel = 0.5;
}

// A verification over rows that pass or fail by their diameters and travels.
FillOutcome listForVerification(SpringDesign& d, LoadedData& data, ResultsTable& table) {
    verificationRun(d);
    putRows(data,
            {
                {"11", "2500", "40", "20,4", "2", "0,8", "2,8"},
                {"12", "100", "45", "20", "2", "0,6", "2,6"},    // smaller travel than row 11, still enough
                {"13", "100", "45", "20", "2", "0,4", "2,4"},    // less than the entered travel
                {"14", "100", "39", "20", "2", "0,9", "2,9"},    // D1 too small
                {"15", "100", "45", "21", "2", "0,9", "2,9"},    // D2 too large
                {"16", "9000", "40", "20,4", "2", "0,5", "2,5"}, // equal travel; its stresses do not count
            });
    return fillResultsTable(d, data, table);
}

TEST(VerificationListing, KeepsRowsByDiametersAndTravel) {
    SpringDesign d;
    LoadedData data;
    ResultsTable table;
    listForVerification(d, data, table);
    EXPECT_EQ(numbers(table), (std::vector<std::string>{"11", "12", "16"}));
}

TEST(VerificationListing, HoldsTheLastRow) {
    SpringDesign d;
    LoadedData data;
    ResultsTable table;
    const FillOutcome outcome = listForVerification(d, data, table);
    EXPECT_EQ(table.current, 2U);
    EXPECT_TRUE(outcome.rowButtonsEnabled);
    EXPECT_EQ(d.paramBlock.selectedRowNumber, 16);
    EXPECT_EQ(d.paramBlock.maxForce, 9000);
    EXPECT_EQ(d.paramBlock.maxTravel, 0.5);
    EXPECT_EQ(d.paramBlock.freeHeight, 2.5);
    EXPECT_DOUBLE_EQ(d.paramBlock.workingDeflection, 0.3);
}

// The state takes the listed row as the grid holds it: a cell longer than a field reads as its
// first twenty characters.
TEST(VerificationListing, ReadsTheListedRowBackAsTheGridHoldsIt) {
    SpringDesign d;
    LoadedData data;
    verificationRun(d);
    putRows(data, {{"1", "1234567890123456789012", "40", "20,4", "2", "0,8", "2,8"}});
    ResultsTable table;
    fillResultsTable(d, data, table);
    ASSERT_EQ(table.rows.size(), 1U);
    EXPECT_EQ(table.rows[0].F3, "12345678901234567890");
    EXPECT_EQ(d.paramBlock.maxForce, 12345678901234567890.0);
    EXPECT_EQ(d.paramBlock.freeHeight, 2.8);
    EXPECT_EQ(d.paramBlock.maxTravel, 0.8);
}

TEST(VerificationListing, ACurrentRowWithoutForceCountsAsNothingListed) {
    SpringDesign d;
    LoadedData data;
    verificationRun(d);
    putRows(data, {{"1", "", "40", "20,4", "2", "0,8", "2,8"}});
    ResultsTable table;
    const FillOutcome outcome = fillResultsTable(d, data, table);
    EXPECT_EQ(table.rows.size(), 1U);
    EXPECT_FALSE(outcome.rowButtonsEnabled);
    EXPECT_FALSE(outcome.message.empty());
    EXPECT_EQ(d.paramBlock.freeHeight, 0);
}

// Rows the GOST formulas cannot evaluate (s3 = 0, D1 = D2, t = 0, D2 = 0, a t that is no number,
// results beyond a float) between two good ones: neither listing offers them, so none can be
// accepted, and the state keeps the last good row rather than the NaN of the last evaluated one.
TEST(Listing, RowsTheGostMethodCannotEvaluateAreNeitherListedNorKept) {
    for (const std::int32_t kind : {1, 2}) {
        SpringDesign d;
        LoadedData data;
        designRun(d);
        d.paramBlock.calcKind = kind;
        d.paramBlock.maxTravel = 0; // a verification takes every travel, also s3 = 0
        d.outerDiameterLimit = 1;
        d.innerDiameterLimit = 300;
        ASSERT_FALSE(loadReferenceTableFrom(
            d, data, std::string(SPR_SOURCE_DIR) + "/tests/workbook/fixtures/unusable_rows.xls"));
        ASSERT_EQ(d.tableRowCount, 9);
        ResultsTable table;
        const FillOutcome outcome = fillResultsTable(d, data, table);
        EXPECT_EQ(numbers(table), (std::vector<std::string>{"1", "8"})) << "calcKind " << kind;
        EXPECT_TRUE(outcome.rowButtonsEnabled);
        const spring_t& r = d.paramBlock;
        EXPECT_EQ(r.thickness, 2) << kind;
        EXPECT_EQ(r.maxTravel, 0.9) << kind;
        EXPECT_TRUE(std::isfinite(r.stressEdge1) && std::isfinite(r.springRate)) << kind;
        EXPECT_EQ(r.seriesCount, 6) << kind;
        if (kind == 2) {
            EXPECT_EQ(r.selectedRowNumber, 8);
        }
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            table.current = i;
            const AcceptOutcome accepted = acceptCurrentRow(d, data.dictionary, table, 0.9);
            EXPECT_NE(accepted.confirmation.find("число пружин n=6"), std::string::npos)
                << accepted.confirmation;
        }
    }
}

// Every field of every listed row.
std::vector<std::vector<std::string>> fieldsOf(const ResultsTable& t) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : t.rows) {
        out.push_back({row.numer, row.F3, row.D1, row.D2, row.t, row.S3, row.lo, row.Da_No});
    }
    return out;
}

// A long table made of one block of rows over and over: `copies` blocks, the number cell of the first
// row of block `unnumberedCopy` (if any) left empty, then `tail` rows whose results are beyond a float.
struct LongTable {
    int copies = 0;
    int unnumberedCopy = -1;
    int tail = 0;
};

void putLongTable(const ReferenceTable& block, int blockRows, const LongTable& shape, LoadedData& data) {
    ReferenceTable& table = data.referenceTable;
    table.clear();
    table.set(0, 0, "№");
    int at = 1;
    const auto put = [&](int from, bool numbered) {
        for (int c = 0; c < 7; ++c) {
            table.set(c, at, c == 0 && !numbered ? std::string_view() : block.get(c, from));
        }
        ++at;
    };
    for (int copy = 0; copy < shape.copies; ++copy) {
        for (int row = 1; row <= blockRows; ++row) {
            put(row, !(copy == shape.unnumberedCopy && row == 1));
        }
    }
    for (int i = 0; i < shape.tail; ++i) {
        const Cells beyondAFloat{"9", "2500", "40", "20,4", "1E300", "0,9", "2,9"};
        for (int c = 0; c < 7; ++c) {
            table.set(c, at, beyondAFloat[static_cast<std::size_t>(c)]);
        }
        ++at;
    }
}

// A table long enough to be listed on several threads lists as one pass over it would. Made of one
// block again and again, it lists the block's rows as many times over, up to a row without a number
// wherever that falls, and leaves the state byte for byte as the block alone does: the block's last
// good row with its results, evaluated again when rows that give no numbers follow it (the unusable
// rows end with one; a long tail of them fills whole runs of rows).
TEST(Listing, ALongTableListsAsOnePassOverItWould) {
    struct Block {
        const char* name;
        bool standard; // the standard-size table, or the unusable rows' fixture
    };
    for (const Block block : {Block{"standard sizes", true}, Block{"unusable rows", false}}) {
        for (const std::int32_t kind : {1, 2}) {
            SpringDesign start;
            designRun(start);
            start.paramBlock.calcKind = kind;
            start.paramBlock.maxTravel = 0;
            start.outerDiameterLimit = 1;
            start.innerDiameterLimit = 300;
            LoadedData blockData;
            blockData.libraryDir = std::string(SPR_SOURCE_DIR) + "/data/";
            SpringDesign blockRun = start;
            ASSERT_FALSE(block.standard
                             ? loadReferenceTable(blockRun, blockData)
                             : loadReferenceTableFrom(blockRun, blockData,
                                                      std::string(SPR_SOURCE_DIR) +
                                                          "/tests/workbook/fixtures/unusable_rows.xls"));
            const int blockRows = blockRun.tableRowCount;
            ResultsTable blockTable;
            fillResultsTable(blockRun, blockData, blockTable);
            const auto blockFields = fieldsOf(blockTable);
            ASSERT_FALSE(blockFields.empty());
            const int copies = 20000 / blockRows + 1;
            for (const LongTable shape : {LongTable{copies}, LongTable{copies, 5},
                                          LongTable{copies, copies * 7 / 10}, LongTable{copies, -1, 8000}}) {
                const std::string what = std::string(block.name) + ", calcKind " + std::to_string(kind) +
                                         ", unnumbered copy " + std::to_string(shape.unnumberedCopy) +
                                         ", tail " + std::to_string(shape.tail);
                LoadedData data;
                putLongTable(blockData.referenceTable, blockRows, shape, data);
                SpringDesign d = start;
                ResultsTable table;
                const FillOutcome outcome = fillResultsTable(d, data, table);
                std::vector<std::vector<std::string>> expected;
                const int listedCopies = shape.unnumberedCopy >= 0 ? shape.unnumberedCopy : shape.copies;
                for (int copy = 0; copy < listedCopies; ++copy) {
                    expected.insert(expected.end(), blockFields.begin(), blockFields.end());
                }
                EXPECT_TRUE(fieldsOf(table) == expected)
                    << what << ": " << table.rows.size() << " rows listed";
                EXPECT_EQ(table.current, expected.size() - 1) << what;
                EXPECT_TRUE(outcome.rowButtonsEnabled) << what;
                EXPECT_EQ(std::memcmp(&d.paramBlock, &blockRun.paramBlock, sizeof(spring_t)), 0) << what;
                EXPECT_EQ(d.coneAngle, blockRun.coneAngle) << what;
                EXPECT_EQ(d.effectiveRatio, blockRun.effectiveRatio) << what;
                EXPECT_EQ(d.coefM, blockRun.coefM) << what;
                EXPECT_EQ(d.coefC1, blockRun.coefC1) << what;
                EXPECT_EQ(d.coefC2, blockRun.coefC2) << what;
            }
        }
    }
}

// The listed rows keep their fields side by side and give them back with points for commas in the
// values only; own-variant rows come back as they went in.
TEST(Listing, RowsGiveBackTheirFieldsWithPointsForCommas) {
    ResultsRows rows;
    rows.appendGost({"1,5", "2,5,0", ",", "12345678", "1,2345,6", "7,", "0,5"});
    rows.push_back({"", "10.00", "40.00", "20.00", "2.00", "1.00", "3.00", "NATI"});
    rows.appendGost({"", "", "12,345678901234,5", "x,y", "", "ж,1", ",,,,,,,,"});
    ASSERT_EQ(rows.size(), 3U);
    const ResultsRow first = rows[0];
    EXPECT_EQ(first.numer, "1,5");
    EXPECT_EQ(
        std::vector<std::string>({first.F3, first.D1, first.D2, first.t, first.S3, first.lo, first.Da_No}),
        (std::vector<std::string>{"2.5.0", ".", "12345678", "1.2345.6", "7.", "0.5", "GOST"}));
    EXPECT_EQ(rows[1].Da_No, "NATI");
    EXPECT_EQ(rows[1].F3, "10.00");
    const ResultsRow last = rows.back();
    EXPECT_EQ(std::vector<std::string>({last.F3, last.D1, last.D2, last.t, last.S3, last.lo}),
              (std::vector<std::string>{"", "12.345678901234.5", "x.y", "", "ж.1", "........"}));
    std::size_t seen = 0;
    for (const auto& row : rows) {
        seen += row.Da_No.empty() ? 0 : 1;
    }
    EXPECT_EQ(seen, 3U);
}

const ResultsRow kGostRow{"7", "2500", "40", "20.4", "2", "0.9", "2.9", "GOST"};

TEST(Accepting, AGostRowIsRecomputedForItsConfirmation) {
    SpringDesign d;
    LoadedData data;
    designRun(d);
    const AcceptOutcome outcome = acceptRow(d, data.dictionary, kGostRow, 0.0);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(outcome.confirmation, "Максимальная нагрузка F3=2500.00 Н;\n\r"
                                    "наружный диаметр D1=40.00 мм;\n\r"
                                    "внутренний диаметр D2=20.40 мм;\n\r"
                                    "число пружин n=6\n\r"
                                    "\n\r"
                                    "Закончить расчет?");
    const spring_t& r = d.paramBlock;
    EXPECT_EQ(recordText(r.methodName), "GOST");
    EXPECT_EQ(r.selectedRowNumber, 7);
    EXPECT_EQ(r.maxForce, 2500);
    EXPECT_EQ(r.freeHeight, 2.9);
    EXPECT_NEAR(r.stressEdge1, -1618.4F, 0.05F);
    EXPECT_EQ(r.preloadForce, 0); // forces of a verification only
}

TEST(Accepting, CountsParallelSpringsWhenThereIsNoSeriesCount) {
    SpringDesign d;
    LoadedData data;
    designRun(d);
    d.paramBlock.assemblyScheme = 2;
    d.paramBlock.workingTravel = 0;
    d.paramBlock.parallelCount = 3;
    const AcceptOutcome outcome = acceptRow(d, data.dictionary, kGostRow, 0.0);
    EXPECT_NE(outcome.confirmation.find("число пружин n=3\n\r"), std::string::npos);
}

// A working travel below half a spring's travel rounded the series count to 0: the record then
// held a package of no springs (mass 0 in the state file, no segment in the assembly drawing).
TEST(Accepting, ASeriesPackageCountsAtLeastOneSpring) {
    for (const std::int32_t scheme : {0, 1}) {
        SCOPED_TRACE(scheme);
        SpringDesign d;
        LoadedData data;
        designRun(d);
        d.paramBlock.assemblyScheme = scheme;
        d.paramBlock.parallelCount = 3;
        d.paramBlock.workingTravel = 0.3; // h0 of the row is 0.9
        const AcceptOutcome outcome = acceptRow(d, data.dictionary, kGostRow, 0.0);
        EXPECT_EQ(d.paramBlock.seriesCount, 1);
        EXPECT_NE(outcome.confirmation.find("число пружин n=1\n\r"), std::string::npos)
            << outcome.confirmation;
    }
}

TEST(Accepting, AVerificationSetsThePackageForcesFromTheMaximumForce) {
    SpringDesign d;
    LoadedData data;
    verificationRun(d);
    d.paramBlock.preloadRatio = 0.25;
    d.paramBlock.workingRatio = 0.5;
    acceptRow(d, data.dictionary, kGostRow, 0.0);
    EXPECT_EQ(d.paramBlock.preloadForce, 625);
    EXPECT_EQ(d.paramBlock.workingForce, 1250);
}

TEST(Accepting, NothingToAcceptLeavesTheWindowOpenWithAMessage) {
    struct Case {
        const char* name;
        ResultsRow row;
    };
    const Case cases[] = {
        {"emptyTable", ResultsRow{}},
        {"rowWithoutHeight", ResultsRow{"4", "2500", "40", "20.4", "2", "0.9", "", "GOST"}},
    };
    for (const auto& c : cases) {
        SpringDesign d;
        LoadedData data;
        designRun(d);
        d.paramBlock.maxForce = 200;
        d.paramBlock.ownMaxForce = 300;
        d.paramBlock.stressEdge1 = 123;
        const AcceptOutcome outcome = acceptRow(d, data.dictionary, c.row, 0.0);
        EXPECT_EQ(outcome.message, "Не выбрана пружина из списка!") << c.name;
        EXPECT_EQ(outcome.confirmation, "") << c.name;
        EXPECT_EQ(d.paramBlock.maxForce, 0) << c.name;
        EXPECT_EQ(d.paramBlock.ownMaxForce, 0) << c.name;
        EXPECT_EQ(d.paramBlock.outerDiameter, readNumber(c.row.D1)) << c.name;
        EXPECT_EQ(d.paramBlock.selectedRowNumber, readInteger(c.row.numer)) << c.name;
        EXPECT_EQ(d.paramBlock.stressEdge1, 123.0F) << c.name; // nothing recomputed
    }
    SpringDesign d;
    LoadedData data;
    designRun(d);
    EXPECT_EQ(acceptCurrentRow(d, data.dictionary, ResultsTable{}, 0.0).message,
              "Не выбрана пружина из списка!");
}

TEST(Accepting, ANatiRowOfADesignRunIsRedesigned) {
    SpringDesign d;
    LoadedData data;
    designRun(d);
    d.paramBlock.workingTravel = 3;
    d.paramBlock.designStress = 1570;
    d.ownVariantRatio = 0.5;
    // F3 · W / 2000 = 14 N·m, the energy of the NATI example.
    const AcceptOutcome outcome = acceptRow(
        d, data.dictionary, {"", "9333.333333333333", "40", "20", "3", "0.63", "3.62", "NATI"}, 0.0);
    EXPECT_EQ(d.paramBlock.selectedRowNumber, 0);
    EXPECT_NEAR(d.paramBlock.potentialEnergy, 14, 1e-12);
    EXPECT_NEAR(d.paramBlock.maxTravel, 0.62679, 5e-6);
    EXPECT_EQ(d.paramBlock.seriesCount, 5);
    EXPECT_EQ(outcome.confirmation.substr(0, outcome.confirmation.find('\n')),
              "Максимальная нагрузка F3=9333.33 Н;");
}

TEST(Accepting, ANatiRowOfAVerificationIsVerifiedAtTheBoxTravel) {
    SpringDesign d;
    LoadedData data;
    verificationRun(d);
    d.paramBlock.designStress = 1570;
    d.paramBlock.maxForce = 400;
    d.paramBlock.workingRatio = 0.5;
    d.ownVariantRatio = 0.5;
    acceptRow(d, data.dictionary, {"", "5000.00", "40.00", "20.40", "2.00", "0.60", "2.60", "NATI"}, 0.75);
    EXPECT_EQ(d.paramBlock.maxTravel, 0.75);
    EXPECT_EQ(d.loadParameter, 0.5);
    EXPECT_EQ(d.paramBlock.workingForce, 200); // from the maximum force the row did not set
}

TEST(Accepting, OnlyYesAcceptsTheSpring) {
    SpringDesign d;
    EXPECT_FALSE(answerAcceptance(d, 7));
    EXPECT_EQ(d.entryMode, EntryMode::None);
    EXPECT_TRUE(answerAcceptance(d, kAnswerYes));
    EXPECT_EQ(d.entryMode, EntryMode::Edit);
}

TEST(Clicking, CopiesTheRowByItsMethodWithoutComputing) {
    SpringDesign d;
    d.paramBlock.maxForce = 1;
    d.paramBlock.ownMaxForce = 2;
    copyClickedRow(d, {"", "410.50", "40.00", "20.00", "1.50", "0.80", "2.30", "NATI"});
    EXPECT_EQ(recordText(d.paramBlock.methodName), "NATI");
    EXPECT_EQ(d.paramBlock.ownMaxForce, 410.5);
    EXPECT_EQ(d.paramBlock.maxForce, 1);
    EXPECT_EQ(d.paramBlock.thickness, 1.5);
    EXPECT_EQ(d.paramBlock.freeHeight, 2.3);
    EXPECT_EQ(d.paramBlock.springRate, 0);

    copyClickedRow(d, kGostRow);
    EXPECT_EQ(d.paramBlock.maxForce, 2500);
    EXPECT_EQ(d.paramBlock.selectedRowNumber, 7);

    copyClickedRow(d, ResultsRow{});
    EXPECT_EQ(d.paramBlock.maxForce, 0);
    EXPECT_EQ(d.paramBlock.ownMaxForce, 0);
    EXPECT_EQ(d.paramBlock.thickness, 2); // the rest stays
}

struct DetailsCase {
    std::int32_t kind;
    const char* method;
    const char* templateName;
};

const DetailsCase kDetailsCases[] = {
    {1, "GOST", "Forms\\Report\\spr_tlv_pj.frf"},
    {1, "NATI", "Forms\\Report\\spr_tlv_tr.frf"},
    {2, "GOST", "Forms\\Report\\spr_tlv_pv.frf"},
    {2, "NATI", "Forms\\Report\\spr_tlv_tv.frf"},
    {3, "GOST", ""},
};

// The details of the worked GOST row, taken as the method of `c`, in a run of its kind.
DetailsOutcome detailsOf(const DetailsCase& c, SpringDesign& d) {
    designRun(d);
    d.paramBlock.calcKind = c.kind;
    d.paramBlock.designStress = 1570;
    d.ownVariantRatio = 0.5;
    ResultsRow row = kGostRow;
    row.Da_No = c.method;
    return prepareRowDetails(d, row, 0.6);
}

TEST(Details, NameTheTemplateOfKindAndMethod) {
    for (const auto& c : kDetailsCases) {
        SpringDesign d;
        EXPECT_EQ(detailsOf(c, d).reportTemplate, c.templateName) << c.kind << c.method;
    }
}

TEST(Details, RecomputeTheRow) {
    for (const auto& c : kDetailsCases) {
        SpringDesign d;
        detailsOf(c, d);
        EXPECT_NE(d.paramBlock.springRate, 0) << c.kind << c.method;
    }
}

TEST(Details, ARowWithoutHeightIsStillComputedButKeepsTheRowNumber) {
    SpringDesign d;
    designRun(d);
    d.paramBlock.selectedRowNumber = 42;
    ResultsRow row = kGostRow;
    row.lo.clear();
    prepareRowDetails(d, row, 0.0);
    EXPECT_EQ(d.paramBlock.selectedRowNumber, 42);
    EXPECT_EQ(d.paramBlock.maxForce, 0);
    EXPECT_NEAR(d.paramBlock.stressEdge1, -1618.4F, 0.05F);
}

} // namespace
} // namespace spr
