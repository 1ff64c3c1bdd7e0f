// The start of a design run and the library's reload, against the stand-in 2D host: the same
// binary runs on Linux and, built for Windows, under wine with the host's vAPI2D5.dll.
#include "calc/design_start.h"
#include "calc/reference_workbooks.h"
#include "vapi2d5/standin.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace spr {
namespace {

namespace fs = std::filesystem;

// SPR_SOURCE_DIR is supplied by the build, so the tests find the data whatever their working
// directory.
const fs::path kData = fs::path(SPR_SOURCE_DIR) / "data";

// A library folder of its own: a dictionary, and the workbooks only when asked for.
class LibraryDir {
public:
    // The process id and a counter together make the name unique, both between test processes
    // running at once and between folders within one process.
    explicit LibraryDir(bool withWorkbooks)
        : path_(fs::temp_directory_path() /
                ("spr_start_" + std::to_string(::getpid()) + "_" + std::to_string(next_++))) {
        // A process id can be reused, so a folder left by an aborted run is removed first.
        fs::remove_all(path_);
        fs::create_directories(path_);
        if (withWorkbooks) {
            fs::copy(kData / "Base", path_ / "Base", fs::copy_options::recursive);
        }
        // The temporary stream closes at the end of this statement, so the dictionary is on disk
        // before a test reads it. Binary mode writes the lone carriage return unchanged on either
        // platform.
        std::ofstream(path_ / "spring.dic", std::ios::binary) << "\"Frame\"=\"Rahmen\"\r";
    }
    ~LibraryDir() { fs::remove_all(path_); }
    // The trailing slash is part of the value: the first test expects libraryDir to come back
    // exactly like this.
    std::string dir() const { return path_.string() + "/"; }

private:
    static inline int next_ = 0;
    fs::path path_;
};

// The host is shared by the whole process, so it is reset on both sides of each test.
class DesignStartTest : public ::testing::Test {
protected:
    void SetUp() override { vapi2d5::resetHost(); }
    void TearDown() override { vapi2d5::resetHost(); }
};

// The state a previous run in the same host process left.
SpringDesign earlierRun() {
    // Each value is picked to expose a reset or its absence: type 3 must turn into 1 and
    // calculation kind 2 into 0, while the diameters 80 and 41 must survive a new spring.
    SpringDesign design;
    design.entryMode = EntryMode::Edit;
    design.paramBlock.calcKind = 2;
    design.paramBlock.executionType = 3;
    design.paramBlock.outerDiameter = 80.0;
    design.paramBlock.innerDiameter = 41.0;
    return design;
}

TEST_F(DesignStartTest, NewSpringKeepsThePreviousValuesAndStartsWithoutCalculation) {
    const LibraryDir library(true);
    SpringDesign design = earlierRun();
    LoadedData data;
    const DesignStart start = startDesignRun(design, data, library.dir());
    EXPECT_FALSE(start.tableError.has_value()) << start.tableError.value_or("");
    EXPECT_FALSE(start.editedRecord.has_value());
    EXPECT_EQ(design.entryMode, EntryMode::New);
    EXPECT_EQ(design.paramBlock.calcKind, 0);
    EXPECT_EQ(design.paramBlock.outerDiameter, 80.0);
    EXPECT_EQ(design.paramBlock.innerDiameter, 41.0);
    EXPECT_EQ(design.paramBlock.executionType, 1);
    EXPECT_EQ(data.libraryDir, library.dir());
    EXPECT_EQ(data.translate("Frame"), "Rahmen");
    EXPECT_GT(design.tableRowCount, 0);
}

TEST_F(DesignStartTest, EditRunTakesTheMacroRecordAndTheTableOfExecutionTypeOne) {
    const LibraryDir library(true);
    // Fields not set below are zero, so the record handed to the host is fully defined.
    spring_t stored{};
    stored.calcKind = 1;
    stored.executionType = 3;
    stored.outerDiameter = 40.0;
    stored.innerDiameter = 20.4;
    std::uint8_t bytes[sizeof stored];
    std::memcpy(bytes, &stored, sizeof stored);
    vapi2d5::setEditRecord(bytes);
    SpringDesign design = earlierRun();
    LoadedData data;
    const DesignStart start = startDesignRun(design, data, library.dir());
    ASSERT_TRUE(start.editedRecord.has_value());
    // Compares the whole record, including execution type 3. The returned copy must therefore be
    // taken before the design's own type is set to 1.
    EXPECT_EQ(std::memcmp(&*start.editedRecord, &stored, sizeof stored), 0)
        << "the record as the host handed it";
    EXPECT_EQ(design.entryMode, EntryMode::Edit);
    EXPECT_EQ(design.paramBlock.calcKind, 1);
    EXPECT_EQ(design.paramBlock.outerDiameter, 40.0);
    // The stored execution type comes back with the state file, not here.
    EXPECT_EQ(design.paramBlock.executionType, 1);
    EXPECT_FALSE(start.tableError.has_value());
}

TEST_F(DesignStartTest, MissingWorkbookIsNamedAndTheDictionaryStillServesTheMessage) {
    const LibraryDir library(false);
    SpringDesign design = earlierRun();
    LoadedData data;
    // A stale row count that must drop to 0, showing that a failed load does not leave the earlier
    // table in force.
    design.tableRowCount = 7;
    const DesignStart start = startDesignRun(design, data, library.dir());
    ASSERT_TRUE(start.tableError.has_value());
    // The earlier run had type 3, but a start goes back to type 1, whose workbook is the one to be
    // named.
    EXPECT_NE(start.tableError->find("book1_3.xls"), std::string::npos) << *start.tableError;
    EXPECT_EQ(design.tableRowCount, 0);
    // The dictionary has to load even though the workbook did not, because the error message is
    // translated with it.
    EXPECT_EQ(data.translate("Frame"), "Rahmen");
    EXPECT_EQ(design.entryMode, EntryMode::New);
}

// Unlike a start, a reload keeps the execution type it finds. Each case loads the expected
// workbook directly as well and compares the row counts.
TEST_F(DesignStartTest, ReloadReadsTheWorkbookOfTheCurrentExecutionType) {
    const LibraryDir library(true);
    struct Case {
        int executionType;
        const char* workbook;
    };
    for (const Case c : {Case{2, "book2_4.xls"}, Case{1, "book1_3.xls"}, Case{4, "book2_4.xls"}}) {
        SpringDesign design;
        LoadedData data;
        design.paramBlock.executionType = c.executionType;
        // An empty result means success; a value would be the error.
        ASSERT_FALSE(reloadLibrary(design, data, library.dir()).has_value()) << c.workbook;
        SpringDesign direct;
        LoadedData directData;
        directData.libraryDir = library.dir();
        ASSERT_FALSE(loadReferenceTableFrom(direct, directData,
                                            (fs::path(library.dir()) / "Base" / c.workbook).string()));
        EXPECT_EQ(design.tableRowCount, direct.tableRowCount) << c.workbook;
    }
}

} // namespace
} // namespace spr
