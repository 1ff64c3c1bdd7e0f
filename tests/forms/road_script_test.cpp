// The whole road through the module's own scripted service, as the export runs it: the files it
// leaves are the ones the Windows build must leave too (tests/win32/golden/road, compared there by
// the Windows test host under wine).
#include "entry/design_run.h"
#include "golden.h"
#include "process_output.h"
#include "vapi2d5/standin.h"
#include "vapi5_standin.h"

#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <unistd.h>

namespace spr {
namespace {

namespace fs = std::filesystem;

const fs::path kRoad = fs::path(SPR_SOURCE_DIR) / "tests/win32/road";
const fs::path kGolden = fs::path(SPR_SOURCE_DIR) / "tests/win32/golden/road";

// Reads in binary so that golden comparisons see the exact bytes. A file that can't be opened
// yields an empty string, not an error; a missing log thus fails later, at the check for "done".
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Trailing newlines are skipped first. For "a\ndone\n" the last other character is at 5 and the
// newline before it at 1, so 4 characters from 2 are taken: "done". Text of newlines alone gives
// an empty string.
std::string lastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) {
        return {};
    }
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(ScriptedRoad, WalksTheWholeRoadAndLeavesTheFilesOfTheGoldenRun) {
    // The process id keeps parallel runs apart, and clearing the directory first removes what an
    // earlier run with the same id left.
    const fs::path out = fs::temp_directory_path() / ("spr_road_" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out / "data");
    std::string script = readFile(kRoad / "road.script");
    // Each pass searches from the beginning, so the loop ends only if the output path doesn't
    // itself contain the marker; 5 is the marker's length.
    for (std::size_t at; (at = script.find("@OUT@")) != std::string::npos;) {
        script.replace(at, 5, out.string());
    }
    std::ofstream(out / "road.script", std::ios::binary) << script;
    qputenv("SPR_TLV_SCRIPT", QByteArray::fromStdString((out / "road.script").string()));
    qputenv("SPR_TLV_DATA_DIR", QByteArray::fromStdString((out / "data").string()));
    vapi2d5::resetHost();
    vapi5::resetHost();
    vapi2d5::queuePlacement({200.0, 150.0, 0.0});

    forms::WidgetOwner owner;
    forms::runModuleCall(owner);
    // The variable belongs to the whole process; left set, it could steer later module calls.
    qunsetenv("SPR_TLV_SCRIPT");

    const std::string log = readFile(out / "road.script.log");
    ASSERT_EQ(lastLine(log), "done") << log;
    test::expectGolden((kGolden / "spr_tlv.tas").string(), readFile(out / "data" / "spr_tlv.tas"));
    ASSERT_TRUE(vapi2d5::hasCurrentDocument());
    test::expectGolden((kGolden / "document.txt").string(),
                       vapi2d5::documentText(vapi2d5::currentDocument()));
    // The final "-" makes pdftotext write to standard output, which is what gets compared.
    const test::CommandOutput pdf =
        test::runCommand("pdftotext " + test::shellQuote((out / "report.pdf").string()) + " -");
    // The report carries the day of its calculation.
    const std::regex day(R"(\b[0-9]{2}\.[0-9]{2}\.[0-9]{4}\b)");
    test::expectGolden((kGolden / "report.txt").string(), std::regex_replace(pdf.out, day, "DD.MM.YYYY"));
    std::string calls;
    for (const auto& call : vapi5::callLog()) {
        calls += vapi5::describe(call, false) + "\n";
    }
    test::expectGolden((kGolden / "calls3d.txt").string(), calls);
    // Each reference taken from the 3D host must have been given back by the end of the run.
    EXPECT_EQ(vapi5::outstandingReferences(), 0);
    fs::remove_all(out);
}

} // namespace
} // namespace spr
