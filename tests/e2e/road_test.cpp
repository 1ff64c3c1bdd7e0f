// One spring along the whole road: listed and accepted from the standard table, written to and
// read from the data file, the state file and the record, placed twice in an assembly drawing
// whose macros bring the spring back, and built as a 3D package.
#include "cli_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class Road : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_e2e_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ::setenv("SPR_TLV_DATA_DIR", (dir_ / "data").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    json runJson(const std::vector<std::string>& args) const {
        const auto r = runSpring(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0 ? json::parse(r.out) : json{};
    }
    void writeJson(const std::string& name, const json& value) const {
        std::ofstream(path(name)) << value.dump();
    }
    static std::string table() { return std::string(SPR_RUNTIME_DIR) + "/Base/book1_3.xls"; }
    static std::string example() { return std::string(SPR_SOURCE_DIR) + "/data/examples/design_input.json"; }

    fs::path dir_;
};

// The record of every macro in a saved drawing document, as raw bytes.
std::vector<std::string> macroRecords(const std::string& documentText) {
    std::vector<std::string> records;
    std::istringstream lines(documentText);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("macro ", 0) != 0) {
            continue;
        }
        const std::string hex = line.substr(line.rfind(' ') + 1);
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        records.push_back(bytes);
    }
    return records;
}

TEST_F(Road, FromTheStandardTableToADrawingAndAModel) {
    const json listing = runJson({"list", "--state", example(), "--table", table()});
    ASSERT_FALSE(listing["rows"].empty()) << listing.dump();
    EXPECT_EQ(listing["message"], "");
    const std::size_t last = listing["rows"].size();

    const json accepted =
        runJson({"accept", "--state", example(), "--table", table(), "--row", std::to_string(last)});
    ASSERT_TRUE(accepted.contains("state"));
    const json spring = accepted["state"];
    const json& row = listing["rows"][last - 1];
    EXPECT_NE(accepted["confirmation"].get<std::string>().find("Закончить расчет?"), std::string::npos);
    EXPECT_DOUBLE_EQ(spring["outerDiameter"].get<double>(), std::stod(row[2].get<std::string>()));
    EXPECT_DOUBLE_EQ(spring["thickness"].get<double>(), std::stod(row[4].get<std::string>()));
    ASSERT_GT(spring["seriesCount"].get<int>(), 1) << "the example is a series package";
    writeJson("spring.json", spring);

    // The data file loads back into the design form with the spring's geometry and one disc's mass.
    ASSERT_EQ(runSpring({"tlv", "write", "--state", path("spring.json"), "--out", path("spring.tlv")}).status,
              0);
    const json loaded = runJson({"tlv", "read", path("spring.tlv"), "--form", "design"})["state"];
    for (const char* member : {"outerDiameter", "innerDiameter", "thickness", "freeHeight", "maxTravel"}) {
        EXPECT_DOUBLE_EQ(loaded[member].get<double>(), spring[member].get<double>()) << member;
    }
    EXPECT_NEAR(loaded["mass"].get<double>(), spring["mass"].get<double>(), 1e-5);
    EXPECT_EQ(loaded["materialName"], spring["materialName"]);

    // So does the state file.
    ASSERT_EQ(runSpring({"statefile", "write", "--state", path("spring.json"), "--out", path("spr_tlv.tas")})
                  .status,
              0);
    const json restored = runJson({"statefile", "read", path("spr_tlv.tas")});
    EXPECT_EQ(restored["seriesCount"], spring["seriesCount"]);
    EXPECT_NEAR(restored["springRate"].get<double>(), spring["springRate"].get<double>(),
                1e-2 * spring["springRate"].get<double>());

    // Two placed copies in an assembly drawing, each carrying the spring in its record.
    const auto drawn = runSpring({"draw", "--state", path("spring.json"), "--drawing", "assembly", "--image",
                                  "section", "--dimensions", "--axis", "--specification", "--place",
                                  "100,150", "--place", "250,150,90", "--out", path("assembly.vdoc")});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const auto records = macroRecords(slurp(path("assembly.vdoc")));
    ASSERT_EQ(records.size(), 2U);
    for (const auto& record : records) {
        ASSERT_EQ(record.size(), 400U);
        std::ofstream(path("placed.rec"), std::ios::binary) << record;
        const json placed = runJson({"record", "decode", path("placed.rec")});
        for (const char* member : {"outerDiameter", "innerDiameter", "thickness", "freeHeight", "maxForce",
                                   "stressEdge1", "springRate", "seriesCount", "assemblyScheme",
                                   "materialName", "methodName", "selectedRowNumber"}) {
            EXPECT_EQ(placed[member], spring[member]) << member;
        }
        EXPECT_EQ(placed["drawingKind"], 1);
        EXPECT_EQ(placed["imageKind"], 1);
    }

    // The 3D package: one body per disc of the series, stacked to the package height.
    const json model = runJson({"model3d", "--state", path("spring.json"), "--out", path("spring.step")});
    const int count = spring["seriesCount"].get<int>();
    EXPECT_EQ(model["bodies"], count);
    const double l0 = spring["freeHeight"].get<double>();
    EXPECT_NEAR(model["axialExtent"][1].get<double>() - model["axialExtent"][0].get<double>(), count * l0,
                1e-6);
    EXPECT_GT(fs::file_size(path("spring.step")), 1000U);
}

} // namespace
} // namespace spr::test
