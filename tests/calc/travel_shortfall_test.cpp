// The acceptance question and the package's travel: the disc count keeps its rounding, and a package
// that falls short of the required working travel says so before the engineer accepts it.
#include "calc/results_table.h"
#include "core/cp1251.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

namespace spr {
namespace {

void designRun(SpringDesign& d, double workingTravel) {
    spring_t& r = d.paramBlock;
    r.calcKind = 1;
    r.springClass = 1;
    r.executionType = 1;
    r.elasticModulus = 213000;
    r.poissonRatio = 0.3;
    r.workingTravel = workingTravel;
    r.workingForce = 1500;
    d.outerDiameterLimit = 40;
    d.innerDiameterLimit = 20.4;
}

// Row 7 of the standard table: one disc travels 0.9 mm.
const ResultsRow kGostRow{"7", "2500", "40", "20.4", "2", "0.9", "2.9", "GOST"};

TEST(TravelShortfall, TheQuestionSaysWhenTheAcceptedPackageTravelsLessThanRequired) {
    const struct {
        double workingTravel;
        int count;
        const char* shortfall; // the line before the empty one, none when the package suffices
    } rows[] = {
        {3.0, 3, "Пакет не обеспечивает требуемый рабочий ход: 2.70 мм < 3.00 мм."}, // 3.33 rounds down
        {2.7, 3, nullptr},                                                           // exactly reached
        {2.704, 3, nullptr}, // short by less than is shown: 2.70 against 2.70
        {5.0, 6, nullptr},   // 5.56 rounds up: 5.40 is more than asked
        {4.95, 6, nullptr},
    };
    for (const auto& row : rows) {
        SpringDesign d;
        LoadedData data;
        designRun(d, row.workingTravel);
        const AcceptOutcome outcome = acceptRow(d, data.dictionary, kGostRow, 0.0);
        EXPECT_EQ(d.paramBlock.seriesCount, row.count) << row.workingTravel;
        std::string expected = "Максимальная нагрузка F3=2500.00 Н;\n\rнаружный диаметр D1=40.00 мм;\n\r"
                               "внутренний диаметр D2=20.40 мм;\n\rчисло пружин n=" +
                               std::to_string(row.count) + "\n\r";
        if (row.shortfall != nullptr) {
            expected += std::string(row.shortfall) + "\n\r";
        }
        expected += "\n\rЗакончить расчет?";
        EXPECT_EQ(outcome.confirmation, expected) << row.workingTravel;
        EXPECT_EQ(travelShortfall(d, data.dictionary).value_or(""),
                  row.shortfall != nullptr ? row.shortfall : "");
    }
}

TEST(TravelShortfall, NestedDiscsTravelAsOneAndAParallelPackageWithoutTravelAsksNothing) {
    SpringDesign d;
    LoadedData data;
    spring_t& r = d.paramBlock;
    r.assemblyScheme = 2;
    r.parallelCount = 3;
    r.maxTravel = 0.9;
    r.workingTravel = 1.0;
    EXPECT_EQ(travelShortfall(d, data.dictionary).value_or(""),
              "Пакет не обеспечивает требуемый рабочий ход: 0.90 мм < 1.00 мм.");
    r.workingTravel = 0;
    EXPECT_EQ(travelShortfall(d, data.dictionary), std::nullopt);
}

TEST(TravelShortfall, EveryPieceOfTheQuestionGoesThroughTheDictionary) {
    SpringDesign d;
    LoadedData data;
    data.dictionary.loadFromBytes(
        utf8ToCp1251("\"Максимальная нагрузка F3=\"=\"Maximum load F3=\"\r"
                     "\"Н\"=\"N\"\r\"мм\"=\"mm\"\r\"наружный диаметр D1=\"=\"outer diameter D1=\"\r"
                     "\"внутренний диаметр D2=\"=\"inner diameter D2=\"\r"
                     "\"число пружин n=\"=\"number of springs n=\"\r"
                     "\"Пакет не обеспечивает требуемый рабочий ход:\"=\"The package falls short of "
                     "the required working travel:\"\r"
                     "\"Закончить расчет?\"=\"Finish the calculation?\"\r"));
    designRun(d, 3.0);
    EXPECT_EQ(acceptRow(d, data.dictionary, kGostRow, 0.0).confirmation,
              "Maximum load F3=2500.00 N;\n\router diameter D1=40.00 mm;\n\rinner diameter D2=20.40 mm;\n\r"
              "number of springs n=3\n\rThe package falls short of the required working travel: 2.70 mm < "
              "3.00 mm.\n\r\n\rFinish the calculation?");
}

} // namespace
} // namespace spr
