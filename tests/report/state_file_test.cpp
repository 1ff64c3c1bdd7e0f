// The state file: its 35 lines, the stream reading back, the package mass and the faults mended.
#include "core/cp1251.h"
#include "core/loaded_data.h"
#include "fixtures.h"
#include "report/state_file.h"
#include "temp_dir.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace spr::test {
namespace {

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line has no CR LF";
            break;
        }
        out.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

TEST(StateFile, GostAndNatiLines) {
    const auto gost = linesOf(stateFileText(gostDesign()));
    ASSERT_EQ(gost.size(), 35U);
    EXPECT_EQ(cp1251ToUtf8(gost[0]), "60С2А");
    EXPECT_EQ(gost[1], "  1");
    EXPECT_EQ(gost[7], "0.000007850");
    EXPECT_EQ(gost[18], "    1");
    EXPECT_EQ(gost[24], "1");
    EXPECT_EQ(gost[25], " 12");
    EXPECT_EQ(gost[29], "");
    EXPECT_EQ(gost[30], "");
    EXPECT_EQ(gost[31], "");
    EXPECT_EQ(gost[32], "1570.00");
    EXPECT_EQ(gost[34], " 7.9E-0002");

    const auto nati = linesOf(stateFileText(natiDesign()));
    ASSERT_EQ(nati.size(), 35U);
    EXPECT_EQ(nati[24], "2");
    EXPECT_EQ(nati[25], "");
    EXPECT_EQ(nati[29], "4900.00");
    EXPECT_EQ(nati[30], "12.34");
    EXPECT_EQ(nati[31], " 2.50");
}

TEST(StateFile, RoundTrip) {
    struct Case {
        const char* name;
        SpringDesign design;
    };
    const Case cases[] = {{"gost", gostDesign()},
                          {"nati", natiDesign()},
                          {"parallel", gostVerify()},
                          {"long material", natiVerify()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(saveStateFile(c.design, dir.file("spr_tlv.tas")).ok());
        SpringDesign back;
        back.paramBlock.selectedRowNumber = 99;
        const auto load = loadStateFile(back, Dictionary{}, dir.file("spr_tlv.tas"));
        ASSERT_TRUE(load.result.ok()) << load.result.error;
        EXPECT_TRUE(load.found);
        const spring_t& a = c.design.paramBlock;
        const spring_t& b = back.paramBlock;
        EXPECT_EQ(recordText(b.materialName), recordText(a.materialName));
        EXPECT_EQ(recordText(b.methodName), recordText(a.methodName));
        EXPECT_EQ(std::memcmp(b.methodName, a.methodName, sizeof a.methodName), 0); // zero-padded
        EXPECT_EQ(b.calcKind, a.calcKind);
        EXPECT_EQ(b.springClass, a.springClass);
        EXPECT_EQ(b.executionType, a.executionType);
        EXPECT_EQ(b.accuracyGroup, a.accuracyGroup);
        EXPECT_EQ(b.materialIndex, a.materialIndex);
        EXPECT_DOUBLE_EQ(b.elasticModulus, a.elasticModulus);
        EXPECT_DOUBLE_EQ(b.density, a.density);
        EXPECT_DOUBLE_EQ(b.springRate, a.springRate);
        EXPECT_EQ(b.assemblyScheme, a.assemblyScheme);
        EXPECT_NEAR(b.mass, a.mass, 5e-6);
        EXPECT_DOUBLE_EQ(b.outerDiameter, a.outerDiameter);
        EXPECT_DOUBLE_EQ(b.innerDiameter, a.innerDiameter);
        EXPECT_DOUBLE_EQ(b.preloadForce, a.preloadForce);
        EXPECT_DOUBLE_EQ(b.workingForce, a.workingForce);
        EXPECT_DOUBLE_EQ(b.maxForce, a.maxForce);
        EXPECT_DOUBLE_EQ(b.outerBearingWidth, a.outerBearingWidth);
        EXPECT_DOUBLE_EQ(b.innerBearingWidth, a.innerBearingWidth);
        if (a.assemblyScheme == 2) {
            EXPECT_EQ(b.parallelCount, a.parallelCount);
        } else {
            EXPECT_EQ(b.seriesCount, a.seriesCount);
            EXPECT_DOUBLE_EQ(b.workingTravel, a.seriesCount * a.maxTravel);
        }
        EXPECT_DOUBLE_EQ(b.preloadDeflection, a.preloadDeflection);
        EXPECT_DOUBLE_EQ(b.workingDeflection, a.workingDeflection);
        EXPECT_DOUBLE_EQ(b.maxTravel, a.maxTravel);
        EXPECT_DOUBLE_EQ(b.freeHeight, a.freeHeight);
        EXPECT_DOUBLE_EQ(b.thickness, a.thickness);
        EXPECT_EQ(b.selectedRowNumber, recordText(a.methodName) == "NATI" ? 99 : a.selectedRowNumber);
        EXPECT_EQ(b.stressEdge1, a.stressEdge1);
        EXPECT_EQ(b.stressEdge2, a.stressEdge2);
        EXPECT_EQ(b.stressEdge3, a.stressEdge3);
        if (recordText(a.methodName) == "NATI") {
            EXPECT_NEAR(b.ownMaxForce, a.ownMaxForce, 1e-9);
            EXPECT_DOUBLE_EQ(b.potentialEnergy, a.potentialEnergy);
        }
        EXPECT_DOUBLE_EQ(b.designStress, a.designStress);
        EXPECT_EQ(back.entryMode, c.design.entryMode);
        EXPECT_DOUBLE_EQ(back.coneAngle, 0.079);
        EXPECT_EQ(back.schemeText, c.design.schemeText);
    }
}

TEST(StateFile, NamedValues) {
    SpringDesign d = natiDesign();
    d.paramBlock.ownMaxForce = 100;
    d.coneAngle = 0.0785;
    const auto lines = linesOf(stateFileText(d));
    EXPECT_EQ(lines[29], "980.00");
    EXPECT_EQ(lines[34], " 7.9E-0002");
    SpringDesign back;
    ASSERT_TRUE(readStateFile(back, Dictionary{}, stateFileText(d), "t").ok());
    EXPECT_DOUBLE_EQ(back.paramBlock.ownMaxForce, 100);
    EXPECT_DOUBLE_EQ(back.coneAngle, 0.079);
}

TEST(StateFile, ParallelPackageCountAndMass) {
    SpringDesign d = gostVerify(); // scheme 2, three springs
    d.paramBlock.seriesCount = 5;  // not the count of a parallel package
    d.paramBlock.mass = 0.1;
    const auto lines = linesOf(stateFileText(d));
    EXPECT_EQ(lines[18], "    3");
    EXPECT_EQ(lines[10], "0.30000");
    SpringDesign back;
    ASSERT_TRUE(readStateFile(back, Dictionary{}, stateFileText(d), "t").ok());
    EXPECT_EQ(back.paramBlock.parallelCount, 3);
    EXPECT_EQ(back.paramBlock.seriesCount, 0);
    EXPECT_DOUBLE_EQ(back.paramBlock.mass, 0.1);
}

TEST(StateFile, WritingTwiceGivesIdenticalFiles) {
    TempDir dir;
    const SpringDesign d = natiVerify();
    ASSERT_TRUE(saveStateFile(d, dir.file("a.tas")).ok());
    ASSERT_TRUE(saveStateFile(d, dir.file("b.tas")).ok());
    EXPECT_EQ(slurp(dir.file("a.tas")), slurp(dir.file("b.tas")));
}

TEST(StateFile, WritingLeavesTheRecordAsItWas) {
    TempDir dir;
    SpringDesign d = natiVerify();
    const auto before = recordBytes(d.paramBlock);
    ASSERT_TRUE(saveStateFile(d, dir.file("a.tas")).ok());
    EXPECT_EQ(recordBytes(d.paramBlock), before);
}

TEST(StateFile, RepeatedAcceptancesKeepThePackageMass) {
    TempDir dir;
    SpringDesign d = natiVerify();
    ASSERT_TRUE(saveStateFile(d, dir.file("a.tas")).ok());
    // Accept, read back, accept again: the package mass must not grow.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(loadStateFile(d, Dictionary{}, dir.file("a.tas")).result.ok());
        ASSERT_TRUE(saveStateFile(d, dir.file("a.tas")).ok());
        EXPECT_NEAR(d.paramBlock.mass, 0.0456, 1e-12) << "round " << round;
    }
    EXPECT_EQ(linesOf(slurp(dir.file("a.tas")))[10], "0.13680");
}

TEST(StateFile, NoFileLeavesEveryFieldAsItWas) {
    TempDir dir;
    SpringDesign d = natiDesign();
    const auto before = recordBytes(d.paramBlock);
    const auto load = loadStateFile(d, Dictionary{}, dir.file("spr_tlv.tas"));
    EXPECT_TRUE(load.result.ok());
    EXPECT_FALSE(load.found);
    EXPECT_EQ(recordBytes(d.paramBlock), before);
}

TEST(StateFile, AnUnreadableFileLeavesTheStateAsItWasWithAMessage) {
    TempDir dir;
    // A directory where the file should be, and a device that never ends (it must not take all memory).
#ifdef _WIN32
    // There a device is no file at all: the load finds no state file, which is no failure.
    for (const std::string& path : {dir.path().string()}) {
#else
    for (const std::string& path : {dir.path().string(), std::string(kDeviceFile)}) {
#endif
        SpringDesign d = natiDesign();
        const auto before = recordBytes(d.paramBlock);
        const auto load = loadStateFile(d, Dictionary{}, path);
        EXPECT_FALSE(load.result.ok());
        EXPECT_NE(load.result.error.find(path), std::string::npos) << load.result.error;
        EXPECT_EQ(recordBytes(d.paramBlock), before);
    }
}

TEST(StateFile, ValueThatIsNotANumberEndsTheReading) {
    std::string text = stateFileText(gostDesign());
    const auto at = text.find("40.00");
    text.replace(at, 5, "4O.00"); // a letter O in line 12
    SpringDesign d = natiDesign();
    const FileResult result = readStateFile(d, Dictionary{}, text, "/x/spr_tlv.tas");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("/x/spr_tlv.tas"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("line 12"), std::string::npos) << result.error;
    EXPECT_DOUBLE_EQ(d.paramBlock.springRate, 1234.56); // read before the fault
    EXPECT_DOUBLE_EQ(d.paramBlock.outerDiameter, 63);   // not read
}

// The file's letters are code page 1251; the message shows them as the letters they are.
TEST(StateFile, AValueThatIsNotANumberIsShownAsItsLetters) {
    const struct {
        std::string written; // in code page 1251
        std::string shown;   // in the message, UTF-8
    } cases[] = {
        {"60\xC2"
         "2\xC3",
         "'60В2Г' is not a number"},
        {"\xF1\xF2\xE0\xEB\xFC", "'сталь' is not a number"},
        // a control byte, and the one byte of the code page that is no letter
        {"4\x7F"
         "0\x98",
         "'4?0\xEF\xBF\xBD' is not a number"},
    };
    for (const auto& c : cases) {
        std::string text = stateFileText(gostDesign());
        text.replace(text.find("40.00"), 5, c.written);
        SpringDesign d = natiDesign();
        const FileResult result = readStateFile(d, Dictionary{}, text, "/x/spr_tlv.tas");
        EXPECT_NE(result.error.find("line 12: " + c.shown), std::string::npos) << result.error;
    }
}

// Three values, empty lines between them, and empty lines to the end of the 35.
std::string sparseStateFile() {
    std::string text = "Name\r\n\r\n\r\n 2 \r\n\r\n1";
    for (int ended = 0; ended < 30; ++ended) { // the sixth line ended, and 29 empty ones: 35 lines
        text += "\r\n";
    }
    return text;
}

TEST(StateFile, EmptyLinesAreSkipped) {
    SpringDesign d;
    ASSERT_TRUE(readStateFile(d, Dictionary{}, sparseStateFile(), "t").ok());
    EXPECT_EQ(d.paramBlock.calcKind, 2);
    EXPECT_EQ(d.paramBlock.springClass, 1);
    EXPECT_EQ(recordText(d.paramBlock.materialName), "Name");
}

TEST(StateFile, ValuesPastTheEndReadAsZero) {
    SpringDesign d;
    d.paramBlock.executionType = 3;
    ASSERT_TRUE(readStateFile(d, Dictionary{}, sparseStateFile(), "t").ok());
    EXPECT_EQ(d.paramBlock.executionType, 0);
}

TEST(StateFile, ForeignBytesNeverBreakTheReader) {
    std::mt19937 rng(99);
    std::string junk(64 * 1024, '\0');
    for (char& c : junk) {
        c = static_cast<char>(rng() & 0xFF);
    }
    const std::string megabyteLine = "m\r\n1\r\n" + std::string(1 << 20, 'x') + "\r\n";
    const std::string digits = "m\r\n" + std::string(1 << 20, '9') + "\r\n";
    for (const std::string& bytes : {junk, megabyteLine, digits}) {
        SpringDesign d;
        EXPECT_FALSE(readStateFile(d, Dictionary{}, bytes, "junk.tas").ok());
        EXPECT_LE(std::strlen(d.paramBlock.materialName), kRecordTextCapacity);
    }
}

// Files that are not state files, and numbers beyond their member's range: each is reported, and
// the state stays exactly as it was (a number that overflowed was taken as an infinity before).
TEST(StateFile, ForeignFilesAndOverflowingNumbersLeaveTheState) {
    const std::string good = stateFileText(gostDesign());
    auto replaced = [&](const std::string& what, const std::string& with) {
        std::string text = good;
        text.replace(text.find(what), what.size(), with);
        return text;
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a state file"},
        {"zero bytes", std::string(4096, '\0'), "holds zero bytes"},
        {"ten lines", good.substr(0, good.find("40.00")), "not a state file"},
        {"overflowing diameter", replaced("40.00", "1e999"),
         "line 12 (outerDiameter): '1e999' is out of range"},
        {"overflowing stress", replaced("-1234.50", "1e39"), "(stressEdge1): '1e39' is out of range"},
        {"overflowing cone angle", good.substr(0, good.rfind("\r\n", good.size() - 3) + 2) + "-1e400\r\n",
         "(coneAngle)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpringDesign d = natiDesign();
        const auto before = recordBytes(d.paramBlock);
        const FileResult result = readStateFile(d, Dictionary{}, c.bytes, "/x/spr_tlv.tas");
        EXPECT_NE(result.error.find("/x/spr_tlv.tas"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
        EXPECT_EQ(recordBytes(d.paramBlock), before);
        EXPECT_EQ(d.entryMode, natiDesign().entryMode);
    }
}

// The writer wrote INF, which its own reader then refused: the module's saved state was lost.
TEST(StateFile, ValuesThatAreNotFiniteAreNeverWritten) {
    TempDir dir;
    const std::string path = dir.file("spr_tlv.tas");
    ASSERT_TRUE(saveStateFile(gostDesign(), path).ok());
    const std::string old = slurp(path);
    const struct {
        const char* member;
        std::function<void(SpringDesign&)> set;
    } cases[] = {
        {"outerDiameter", [](SpringDesign& d) { d.paramBlock.outerDiameter = std::nan(""); }},
        {"stressEdge2", [](SpringDesign& d) { d.paramBlock.stressEdge2 = -INFINITY; }},
        {"coneAngle", [](SpringDesign& d) { d.coneAngle = INFINITY; }},
        {"ownMaxForce",
         [](SpringDesign& d) {
             setRecordText(d.paramBlock.methodName, "NATI");
             d.paramBlock.ownMaxForce = 1e308; // times 9.8 in the file
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        SpringDesign d = gostDesign();
        c.set(d);
        const FileResult result = saveStateFile(d, path);
        EXPECT_NE(result.error.find(std::string("'") + c.member + "'"), std::string::npos) << result.error;
        EXPECT_EQ(slurp(path), old);
    }
}

TEST(StateFile, SchemeCaptionGoesThroughTheTranslator) {
    SpringDesign d;
    LoadedData data;
    data.dictionary.loadFromBytes(utf8ToCp1251("\"параллельная\"=\"parallel\""));
    ASSERT_TRUE(readStateFile(d, data.dictionary, stateFileText(gostVerify()), "t").ok());
    EXPECT_EQ(d.schemeText, "parallel");
}

#ifndef _WIN32 // a file size limit of the process is POSIX's
TEST(StateFile, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("spr_tlv.tas");
    ASSERT_TRUE(saveStateFile(gostDesign(), path).ok());
    const std::string old = slurp(path);
    // The disk takes no more than 10 bytes of the new file.
    const FileResult result = [&] {
        const FileSizeLimit full(10);
        return saveStateFile(natiDesign(), path);
    }();
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("File too large"), std::string::npos) << result.error;
    EXPECT_EQ(slurp(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "a temporary file is left";
}
#endif

} // namespace
} // namespace spr::test
