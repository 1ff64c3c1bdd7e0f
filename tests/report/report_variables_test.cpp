// Report variables and template choice: which names each calculation answers, and their texts.
#include "core/cp1251.h"
#include "core/paths.h"
#include "fixtures.h"
#include "report/report_variables.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace spr::test {
namespace {

TEST(ReportVariables, Values) {
    struct Case {
        const char* name;
        SpringDesign (*base)();
        std::function<void(SpringDesign&)> set;
        const char* variable;
        const char* text;
    };
    const auto none = [](SpringDesign&) {};
    const Case cases[] = {
        {"NSK_1 is an absolute value", gostDesign, none, "NSK_1", "1234.50"},
        {"NSK_2 keeps its sign", gostDesign, [](SpringDesign& d) { d.paramBlock.stressEdge2 = -5.5F; },
         "NSK_2", "-5.50"},
        {"NSK_3 keeps its sign", gostDesign, [](SpringDesign& d) { d.paramBlock.stressEdge3 = -7.25F; },
         "NSK_3", "-7.25"},
        {"cone angle in degrees", gostDesign, [](SpringDesign& d) { d.coneAngle = 0.0785398; }, "UKP",
         "4.5000"},
        {"rate of a parallel package", gostDesign,
         [](SpringDesign& d) {
             d.paramBlock.assemblyScheme = 2;
             d.paramBlock.parallelCount = 4;
             d.paramBlock.springRate = 1000;
         },
         "ZPP", "4000.00"},
        {"rate of a series package", gostDesign,
         [](SpringDesign& d) {
             d.paramBlock.seriesCount = 3;
             d.paramBlock.springRate = 1000;
         },
         "ZPP", "333.33"},
        {"count of a series, width 3", gostDesign, [](SpringDesign& d) { d.paramBlock.seriesCount = 3; },
         "KPD", "  3"},
        {"count of a parallel package", gostVerify, none, "KPD", "3"},
        {"standard steel", gostDesign, none, "MP", "Сталь 60С2А ГОСТ 14959-79"},
        {"material of the materials module", natiVerify, none, "MP", "Сталь Сплав 36НХТЮ-ВИ ЭП31"},
        {"grade picked under \"Другой материал\"", gostDesign,
         [](SpringDesign& d) {
             d.paramBlock.materialIndex = 6;
             setRecordText(d.paramBlock.materialName, "51CrV4");
         },
         "MP", "Сталь 51CrV4"},
        {"last built-in steel", gostDesign,
         [](SpringDesign& d) {
             d.paramBlock.materialIndex = 5;
             setRecordText(d.paramBlock.materialName, "70С2ХА");
         },
         "MP", "Сталь 70С2ХА ГОСТ 14959-79"},
        {"density in kg/m3", gostDesign, none, "RO", "7850.00"},
        {"required working travel in the design report", gostDesign,
         [](SpringDesign& d) { d.paramBlock.workingTravel = 3; }, "RX", "3.00"},
        {"package short of the working travel", gostDesign,
         [](SpringDesign& d) {
             d.paramBlock.seriesCount = 3;
             d.paramBlock.maxTravel = 0.9;
             d.paramBlock.workingTravel = 3;
         },
         "NORX", "Пакет не обеспечивает требуемый рабочий ход: 2.70 мм < 3.00 мм."},
        {"package that reaches the working travel", gostDesign,
         [](SpringDesign& d) {
             d.paramBlock.seriesCount = 4;
             d.paramBlock.maxTravel = 0.9;
             d.paramBlock.workingTravel = 3;
         },
         "NORX", ""},
        {"mass with five decimals", gostDesign, none, "MASS", "0.01234"},
        {"scheme caption", gostVerify, none, "SS", "параллельная"},
        {"travel of a series package", natiDesign, none, "VPDRD", "3.50"},
        {"travel of a parallel package", gostVerify, none, "VPDRD", "0.90"},
        {"height of a series package", natiDesign, none, "KPP", "8.50"},
        {"height of a parallel package", gostVerify, [](SpringDesign& d) { d.coneAngle = 0.1; }, "KPP",
         "6.90"},
        {"working travel of a parallel package", natiDesign,
         [](SpringDesign& d) {
             d.paramBlock.assemblyScheme = 2;
             d.paramBlock.seriesCount = 1;
             d.paramBlock.parallelCount = 3;
         },
         "VND", "0.45"},
        {"energy in a design report", natiDesign, none, "PEP", "12.34"},
        {"energy in a verification report", natiVerify, none, "PEP", "12.3400"},
        {"greatest force in a verification report", natiVerify, none, "NN", "500.0000"},
        {"row number", gostDesign, none, "NUMER", "12"},
        {"preliminary ratio", gostVerify, none, "VPD", "0.20"},
        {"design stress answered twice in a NATI verification", natiVerify, none, "PNO", "1570.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpringDesign d = c.base();
        LoadedData data;
        c.set(d);
        std::string value = "untouched";
        frReportGetValue(d, data.dictionary, c.variable, value);
        EXPECT_EQ(value, c.text);
    }
}

// A product of finite members may still overflow; the report then shows the template's own value,
// never INF, and the names are known for a caller to report.
TEST(ReportVariables, NumbersThatAreNotFiniteAreNotAnswered) {
    SpringDesign d = gostVerify(); // a parallel package of three
    d.paramBlock.springRate = 1e308;
    std::string value = "untouched";
    frReportGetValue(d, Dictionary{}, "ZPP", value);
    EXPECT_EQ(value, "untouched");
    EXPECT_EQ(nonFiniteReportVariables(d), std::vector<std::string_view>{"ZPP"});
    EXPECT_TRUE(nonFiniteReportVariables(gostVerify()).empty());

    SpringDesign empty = gostDesign();
    LoadedData emptyData;
    empty.paramBlock.seriesCount = 0; // a series package of no springs has no rate
    frReportGetValue(empty, emptyData.dictionary, "ZPP", value);
    EXPECT_EQ(value, "untouched");
}

TEST(ReportVariables, NamesNotAnsweredLeaveTheValue) {
    struct Case {
        const char* name;
        SpringDesign (*base)();
        std::function<void(SpringDesign&)> set;
        const char* variable;
    };
    const auto none = [](SpringDesign&) {};
    const Case cases[] = {
        {"SPPD in a NATI design", natiDesign, none, "SPPD"},
        {"VPD in a GOST design", gostDesign, none, "VPD"},
        {"names are case-sensitive", gostDesign, none, "kp"},
        {"unknown name", gostDesign, none, "XYZ"},
        {"parallel package of no springs has no rate", gostVerify,
         [](SpringDesign& d) { d.paramBlock.parallelCount = 0; }, "ZPP"},
        {"working travel of a series package", natiDesign, none, "VND"},
        {"no calculation kind", gostDesign, [](SpringDesign& d) { d.paramBlock.calcKind = 0; }, "KP"},
        {"unknown method", gostDesign, [](SpringDesign& d) { setRecordText(d.paramBlock.methodName, "X"); },
         "KP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpringDesign d = c.base();
        LoadedData data;
        c.set(d);
        std::string value = "engine's own";
        frReportGetValue(d, data.dictionary, c.variable, value);
        EXPECT_EQ(value, "engine's own");
    }
}

TEST(ReportVariables, MaterialDesignationGoesThroughTheTranslator) {
    SpringDesign d = gostDesign();
    LoadedData data;
    data.dictionary.loadFromBytes(utf8ToCp1251("\"Сталь\"=\"Steel\"\r\" ГОСТ\"=\" GOST\""));
    std::string value;
    frReportGetValue(d, data.dictionary, "MP", value);
    EXPECT_EQ(value, "Steel 60С2А GOST 14959-79");
}

TEST(ReportVariables, NamesInListOrder) {
    const std::vector<std::string_view> natiVerifyNames = {
        "KP",   "TiLF", "ToIP", "MP",  "MU",    "RO",    "PNO",   "SS",    "HDP",   "VDP",
        "NORX", "RX",   "MXOP", "TDP", "SOPND", "SOPVD", "VOP",   "KPP",   "VPDRD", "KPD",
        "UKP",  "ZOP",  "ZPP",  "PEP", "NN",    "NSK_1", "NSK_2", "NSK_3", "MASS"};
    EXPECT_EQ(reportVariableNames(natiVerify()), natiVerifyNames);
    // A parallel GOST verification answers every name of its list, VND included.
    EXPECT_EQ(reportVariableNames(gostVerify()).size(), 11U + 23U);
    // Series schemes leave VND out; a method other than GOST and NATI answers nothing.
    const auto natiDesignNames = reportVariableNames(natiDesign());
    EXPECT_EQ(std::count(natiDesignNames.begin(), natiDesignNames.end(), "VND"), 0);
    SpringDesign other = gostDesign();
    other.paramBlock.calcKind = 3;
    EXPECT_TRUE(reportVariableNames(other).empty());
}

TEST(ReportVariables, TemplateByCalculationAndMethod) {
    struct Case {
        int calcKind;
        const char* method;
        const char* file;
    };
    const Case cases[] = {{1, "GOST", "spr_tlv_pj.frf"},
                          {1, "NATI", "spr_tlv_tr.frf"},
                          {2, "GOST", "spr_tlv_pv.frf"},
                          {2, "NATI", "spr_tlv_tv.frf"}};
    for (const auto& c : cases) {
        SpringDesign d;
        LoadedData data;
        data.libraryDir = "/opt/spr/";
        d.paramBlock.calcKind = c.calcKind;
        setRecordText(d.paramBlock.methodName, c.method);
        EXPECT_EQ(chooseReportTemplate(d, data),
                  libraryPath("/opt/spr/", std::string("Forms\\Report\\") + c.file));
    }
    SpringDesign none;
    LoadedData noneData;
    none.paramBlock.calcKind = 1;
    setRecordText(none.paramBlock.methodName, "Gost");
    EXPECT_FALSE(chooseReportTemplate(none, noneData).has_value());
    none.paramBlock.calcKind = 0;
    setRecordText(none.paramBlock.methodName, "GOST");
    EXPECT_FALSE(chooseReportTemplate(none, noneData).has_value());
}

} // namespace
} // namespace spr::test
