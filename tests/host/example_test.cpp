// The bundled example script run by the program itself, headless, as ./scripts/run.sh runs it: the
// files it leaves are read back (the drawing with its springs and their records, the DXF audited,
// the PDF as text, the STEP with its solid).
#include "cli_run.h"
#include "core/spring_record.h"
#include "process_output.h"
#include "v3ddoc.h"
#include "vapi2d5/standin.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

TEST(Example, TheBundledScriptLeavesADrawingItsExportsAndTheSolid) {
    const fs::path dir = fs::temp_directory_path() / ("spr_example_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string bin = SPR_RUNTIME_DIR;
    const CommandOutput run =
        runCommand("SPR_TLV_DATA_DIR=" + shellQuote((dir / "data").string()) + " XDG_CONFIG_HOME=" +
                   shellQuote((dir / "config").string()) + " " + shellQuote(bin + "/veldar") + " --script " +
                   shellQuote(std::string(SPR_SOURCE_DIR) + "/data/examples/example.veldar") + " --dir " +
                   shellQuote(dir.string()) + " 2>/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& log = run.out;
    EXPECT_NE(log.find("done:"), std::string::npos) << log;

    vapi2d5::resetHost();
    vapi2d5::openDocument((dir / "drawing.vdoc").string());
    int macros = 0;
    for (const vapi2d5::Object* o : vapi2d5::currentDocument().objectsOf(vapi2d5::ObjectKind::Macro, true)) {
        ++macros;
        ASSERT_EQ(o->record.size(), sizeof(spring_t));
        // The spring accepted in the results window: 40 x 20.4 from the standard table.
        spring_t r{};
        std::memcpy(&r, o->record.data(), sizeof r);
        EXPECT_DOUBLE_EQ(r.outerDiameter, 40.0);
        EXPECT_NEAR(r.innerDiameter, 20.4, 1e-9);
    }
    EXPECT_FALSE(vapi2d5::currentDocument().specification.empty());
    EXPECT_EQ(macros, 3);

    const std::string reader = std::string(SPR_SOURCE_DIR) + "/tests/vapi2d5/read_dxf.py";
    const auto dxf = nlohmann::json::parse(runCommand("/usr/bin/python3 " + shellQuote(reader) + " " +
                                                      shellQuote((dir / "drawing.dxf").string()))
                                               .out);
    EXPECT_TRUE(dxf.at("errors").empty());
    EXPECT_TRUE(dxf.at("fixes").empty());
    EXPECT_EQ(dxf.at("inserts").get<int>() >= 3, true);
    const CommandOutput pdf = runCommand("pdftotext " + shellQuote((dir / "drawing.pdf").string()) + " -");
    EXPECT_EQ(pdf.status, 0);
    EXPECT_NE(pdf.out.find("⌀40h14"), std::string::npos) << pdf.out;
    // The solid of the package read back: as much steel as its discs hold (flat rings of the
    // disc's thickness, within what the cone and the edges change).
    const auto macrosNow = vapi2d5::currentDocument().objectsOf(vapi2d5::ObjectKind::Macro, true);
    ASSERT_FALSE(macrosNow.empty());
    spring_t package{};
    std::memcpy(&package, macrosNow[0]->record.data(), sizeof package);
    const double discs = package.seriesCount > 0 ? package.seriesCount : package.parallelCount;
    const double rings =
        discs * 3.14159265358979 / 4.0 *
        (package.outerDiameter * package.outerDiameter - package.innerDiameter * package.innerDiameter) *
        package.thickness;
    EXPECT_NEAR(v3d::readStep((dir / "drawing-spring.step").string()).volume(), rings, rings * 0.05);
    // The detail drawing: one spring, its requirements and title block, at the scale chosen.
    vapi2d5::openDocument((dir / "detail.vdoc").string());
    const vapi2d5::Document& detail = vapi2d5::currentDocument();
    EXPECT_EQ(detail.objectsOf(vapi2d5::ObjectKind::Macro, true).size(), 1U);
    EXPECT_TRUE(detail.requirements.has_value());
    ASSERT_TRUE(detail.titleBlock.has_value());
    ASSERT_FALSE(detail.views.empty());
    EXPECT_DOUBLE_EQ(detail.views.back().record.scale, 2.0);
    const std::string detailPdf =
        runCommand("pdftotext " + shellQuote((dir / "detail.pdf").string()) + " -").out;
    EXPECT_NE(detailPdf.find("Пружина тарельчатая"), std::string::npos) << detailPdf;
    for (const char* picture :
         {"veldar-detail.png", "veldar-placement.png", "veldar-assembly.png", "veldar-3d.png"}) {
        EXPECT_GT(fs::file_size(dir / picture), 1000U) << picture;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace spr::test
