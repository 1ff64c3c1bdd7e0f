// Processes load the heavy libraries only for the work that needs them: the spring command is linked
// without them and a part missing beside it fails only its own subcommand; the drawing program
// is linked without the 3D kernel.
#include "cli_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

std::string lddOf(const std::string& program) {
    const RunResult r = runProgram("ldd", {program});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(Links, SpringWithoutToolkitKernelOrDrawingLibraries) {
    const std::string libraries = lddOf(springBinary());
    ASSERT_NE(libraries.find("libstdc++"), std::string::npos) << libraries;
    for (const char* heavy : {"libQt6", "libTK", "libtbb", "libdxflib", "libspr_vapi", "v3DDoc"}) {
        EXPECT_EQ(libraries.find(heavy), std::string::npos) << heavy << " in\n" << libraries;
    }
}

// The drawing program loads the 3D kernel with its first 3D document, not when it starts.
TEST(Links, VeldarWithoutTheKernel) {
    const std::string libraries = lddOf(std::string(SPR_RUNTIME_DIR) + "/veldar");
    ASSERT_NE(libraries.find("libspr_vapi5"), std::string::npos) << libraries;
    for (const char* heavy : {"libTK", "libtbb", "v3DDoc"}) {
        EXPECT_EQ(libraries.find(heavy), std::string::npos) << heavy << " in\n" << libraries;
    }
}

// What the drawing program loads before its first window is shown: the toolkit's platform, and
// neither the 3D kernel nor the image plugins (it reads no image to show the window).
TEST(Loads, VeldarStartsWithoutTheKernelOrImagePlugins) {
    const fs::path dir = fs::temp_directory_path() / ("spr_veldar_start_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string script = (dir / "empty.veldar").string();
    std::ofstream(script).close();
    const RunResult r = runProgram("env", {"LD_DEBUG=libs", "QT_QPA_PLATFORM=offscreen",
                                           std::string(SPR_RUNTIME_DIR) + "/veldar", "--script", script,
                                           "--dir", dir.string()});
    fs::remove_all(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("done: 0 steps"), std::string::npos) << r.out;
    std::string initialised;
    for (std::size_t at = r.err.find("calling init: "); at != std::string::npos;
         at = r.err.find("calling init: ", at + 1)) {
        initialised += r.err.substr(at + 14, r.err.find('\n', at) - at - 14) + "\n";
    }
    ASSERT_NE(initialised.find("platforms/libqoffscreen.so"), std::string::npos) << initialised;
    for (const char* late : {"/imageformats/", "/iconengines/", "libQt6Svg", "libjpeg", "v3DDoc", "libTK"}) {
        EXPECT_EQ(initialised.find(late), std::string::npos) << late << " in\n" << initialised;
    }
}

class SpringAlone : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_cli_parts_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::copy_file(springBinary(), dir_ / "spring");
        // The report's templates, which the command reads beside itself.
        fs::copy(std::string(SPR_RUNTIME_DIR) + "/Forms", dir_ / "Forms", fs::copy_options::recursive);
        const std::string source = std::string(SPR_SOURCE_DIR);
        fs::copy_file(source + "/data/examples/spring_40.json", dir_ / "spring.json");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Without its parts the command still calculates; each subcommand that needs a part names the
// file it misses and writes nothing.
TEST_F(SpringAlone, MissingPartsFailOnlyTheirSubcommands) {
    const std::string book = std::string(SPR_RUNTIME_DIR) + "/Base/book1_3.xls";
    const RunResult listed =
        runProgram(path("spring"), {"list", "--state", path("spring.json"), "--table", book});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"rows\""), std::string::npos);
    const RunResult rtf = runProgram(path("spring"), {"report", "--state", path("spring.json"), "--out",
                                                      path("r.rtf"), "--date", "01.02.2026"});
    EXPECT_EQ(rtf.status, 0) << rtf.err;

    const struct {
        std::vector<std::string> args;
        const char* part;
        const char* written;
    } rows[] = {
        {{"draw", "--state", path("spring.json"), "--drawing", "detail", "--image", "section", "--out",
          path("d.svg")},
         "spring_draw.so",
         "d.svg"},
        {{"model3d", "--state", path("spring.json"), "--out", path("m.step")}, "spring_model3d.so", "m.step"},
        {{"report", "--state", path("spring.json"), "--out", path("r.pdf")}, "spring_pdf.so", "r.pdf"},
    };
    for (const auto& row : rows) {
        const RunResult r = runProgram(path("spring"), row.args);
        EXPECT_EQ(r.status, 1) << row.part;
        EXPECT_NE(r.err.find("spring: file '" + path(row.part) + "': missing"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(path(row.written))) << row.written;
    }
}

// A file of that name that is not a loadable part is reported with the loader's reason.
TEST_F(SpringAlone, BrokenPartIsNamed) {
    { std::ofstream(path("spring_pdf.so")) << "not a library"; }
    const RunResult r =
        runProgram(path("spring"), {"report", "--state", path("spring.json"), "--out", path("r.pdf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("file '" + path("spring_pdf.so") + "': the command's part cannot be loaded"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(path("r.pdf")));
}

} // namespace
} // namespace spr::test
