// A drawing made through the host's calls the way the module makes one: a scaled view, requirements,
// title block, roughness, springs placed in a loop with their records, and a specification line.
#pragma once

#include "core/cp1251.h"
#include "host/vapi2d5.h"
#include "vapi2d5/standin.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace host = spr::vapi2d5;

// Host text in these tests is CP1251, so a Russian literal goes through here both before the host
// gets it and before it is compared with what the host holds. Plain ASCII such as "2:1" has the
// same bytes in both encodings and is passed directly.
inline std::string cp(const char* utf8) {
    return spr::utf8ToCp1251(utf8);
}

// The record starts zeroed, so the comment copied in without its terminator still ends in a zero
// byte as long as it is shorter than its field.
inline VlDocumentRecord documentRecord(std::uint8_t format = 3, std::uint8_t orientation = 1) {
    VlDocumentRecord r{};
    const std::string comment = cp("Торвекс. 2D пружина тарельчатая");
    std::memcpy(r.comment, comment.data(), comment.size());
    r.sheetCount = 1;
    r.drawingStandard = 1;
    r.sheetFormat = format;
    r.formatMultiple = 1;
    r.orientation = orientation;
    return r;
}

// Byte i is seed + 7i modulo 256: seed 1 gives 1, 8, 15 and so on, and byte 37 wraps from 260 to
// 4. Two different seeds differ in every byte, so a record that is swapped, shifted or cut short
// shows up in a comparison.
inline std::array<std::uint8_t, 400> springRecord(std::uint8_t seed) {
    std::array<std::uint8_t, 400> r{};
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return r;
}

struct SampleDrawing {
    vlRef view = 0;
    // One macro for each accepted placement, in the order of the answers.
    std::vector<vlRef> macros;
    vlRef spc = 0;
    // The group drawn for the pass that was cancelled; the specification line is tied to it.
    vlRef lastGroup = 0;
};

// One spring: a parallelogram section with two hatched halves, inside a macro object.
inline vlRef drawSpringMacro() {
    const vlRef macro = Macro(0);
    // The second pass mirrors the first about x = 0: the section from x = 5 to 10 becomes -5 to
    // -10, and the hatch angle turns from 45 to -45 degrees.
    for (double s : {1.0, -1.0}) {
        LineSeg(s * 5, 0, s * 10, 0, VL_STYLE_MAIN);
        LineSeg(s * 10, 0, s * 9, 2, VL_STYLE_MAIN);
        // The four segments up to the inner EndObj are the outline of this hatch, (5, 0), (10, 0),
        // (9, 2), (4, 2) and back. That EndObj closes the hatch; the one after the loop closes the
        // macro.
        Hatch(0, 45.0 * s, 0.5, 0, 0, 0);
        LineSeg(s * 5, 0, s * 10, 0, VL_STYLE_MAIN);
        LineSeg(s * 10, 0, s * 9, 2, VL_STYLE_MAIN);
        LineSeg(s * 9, 2, s * 4, 2, VL_STYLE_MAIN);
        LineSeg(s * 4, 2, s * 5, 0, VL_STYLE_MAIN);
        EndObj();
    }
    EndObj();
    return macro;
}

// Measures from x = -10 to x = 10, the outer corners drawSpringMacro draws, so the nominal value
// is 20. It is called after the macro is closed and so lands in the group beside it.
inline vlRef outerDiameterDimension() {
    const vlRef texts = CreateArray(VL_ARRAY_TEXTS, 0);
    AddArrayItem(texts, -1, "h13", 5);
    VlDimensionRecord d{};
    d.diameterSign = 1;
    d.textFlags = 49;
    d.textArray = texts;
    d.arrow1 = d.arrow2 = 2;
    d.direction = 0;
    d.x1 = -10;
    d.y1 = 0;
    d.x2 = 10;
    d.y2 = 0;
    d.dy = -30;
    d.valueShown = 1;
    return LinDimension(&d);
}

// Answers: a place at (100, 150), one at (200, 150) turned by 30 degrees, then cancel.
inline SampleDrawing buildSampleDrawing() {
    SampleDrawing s;
    const VlDocumentRecord doc = documentRecord();
    PascalCreateDocument(&doc);
    VlViewRecord v{};
    v.scale = 2.0;
    // Three colour bytes packed from the lowest up: 10 + 20 * 256 + 10 * 65536 = 660490.
    v.colour = 10 | (20 << 8) | (10 << 16);
    std::int32_t viewMark = 0;
    s.view = CreateSheetView(&v, &viewMark);
    const std::int32_t three = 3;
    SetObjParam(s.view, &three, 4, VL_PARAM_VIEW_KIND);
    LineSeg(0, -5, 0, 10, VL_STYLE_AXIS);

    const vlRef area = CreateArray(VL_ARRAY_AREAS, 0);
    const VlAreaItem a{30, 65, 180, 130};
    AddArrayItem(area, -1, &a, sizeof a);
    OpenTechnicalDemand(area, 0);
    TextLine(4096, 0, 0, cp("1. 42...50 HRC.").c_str());
    TextLine(4096, 0, 0, cp("2. Модуль упругости 206000.00 МПа.").c_str());
    CloseTechnicalDemand();
    OpenStamp();
    // Picks the title block cell that the next TextLine fills, so each pair must stay together
    // between OpenStamp and CloseStamp.
    ColumnNumber(VL_STAMP_NAME);
    TextLine(4096, 0, 0, cp("Пружина тарельчатая").c_str());
    ColumnNumber(VL_STAMP_SCALE);
    TextLine(4096, 0, 0, "2:1");
    CloseStamp();
    SpecRough(VL_ROUGHNESS_SHEET, VL_ROUGHNESS_SHEET_FLAG, "");

    // The answers must be queued before the loop, since each Placement call takes the next one;
    // the cancel is what ends the loop.
    host::queuePlacement({100, 150, std::nullopt});
    host::queuePlacement({200, 150, 30.0});
    host::queuePlacementCancel();
    EnableTaskAccess(1);
    VlPlacementRequest request{};
    request.prompt = "";
    VlPhantom phantom{};
    phantom.type = 1;
    phantom.scale = 1.0;
    std::int32_t r = 1;
    vlRef group = 0;
    std::uint8_t seed = 1;
    while (r != 0) {
        // Drops the group of the previous pass, whose contents were already stored if its place
        // was accepted.
        if (group > 0) {
            DeleteObj(group);
        }
        group = NewGroup(1);
        phantom.group = group;
        const vlRef macro = drawSpringMacro();
        outerDiameterDimension();
        EndGroup();
        double x = 0, y = 0, angle = 0;
        r = Placement(&request, &x, &y, &angle, &phantom);
        // -1 means a place was given, 0 ends the loop, and another value would only draw the
        // spring again.
        if (r == -1) {
            // The move comes first because the rotation turns the group about the very point it
            // was moved to.
            MoveObj(group, x, y);
            if (std::abs(angle) > 0.001) {
                RotateObj(group, x, y, angle);
            }
            KeepReference(macro);
            // The first macro carries springRecord(1) and the second springRecord(2); the golden
            // test relies on that order.
            const auto record = springRecord(seed++);
            SetMacroParam(macro, record.data(), 400, 0, 0, -1);
            StoreTmpGroup(group);
            ClearGroup(group);
            s.macros.push_back(macro);
        }
    }
    ResultNULL();
    s.lastGroup = group;

    s.spc = vlSpcObjectCreate("graphic.lyt", VL_SPC_SECTION, VL_SPC_KIND_GOST, 0, 0, 0, 0);
    vlSpcChangeValue(VL_SPC_COLUMN_NAME, VL_SPC_FIRST_LINE,
                     cp("Пружина тарельчатая 1-1-1-\r\n40.00x20.40x2.00x0.90 ").c_str(), VL_SPC_TEXT_VALUE);
    vlSpcChangeValue(VL_SPC_COLUMN_QUANTITY, VL_SPC_FIRST_LINE, "   2", VL_SPC_TEXT_VALUE);
    vlSpcChangeValue(VL_SPC_COLUMN_KIND, VL_SPC_FIRST_LINE, cp("Пакет").c_str(), VL_SPC_TEXT_VALUE);
    vlSpcIncludeReference(group, VL_SPC_LINK_OBJECT);
    vlEditWindowSpcObject(vlSpcObjectEnd());
    return s;
}

// Every test starts with a fresh host and its own data directory.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::resetHost();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id, suite and test name together keep tests that run at the same time out of
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("spr_vapi2d5_" + std::to_string(::getpid()) + "_" + std::string(info->test_suite_name()) +
                "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        setenv("SPR_TLV_DATA_DIR", (dir_ / "data").c_str(), 1);
    }
    void TearDown() override {
        host::resetHost();
        std::filesystem::remove_all(dir_);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};
