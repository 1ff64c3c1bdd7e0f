// Every subcommand on the README's example spring, output for output against golden files taken
// from the command as it was before its parts moved into libraries loaded at run time: moving code
// between the command and its parts must not change one byte of what an engineer's script sees.
#include "cli_run.h"
#include "golden.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

// Runs the command once per case and compares its standard output, and the file it writes if the
// case names one, with stored golden files. Before the first case the suite accepts a spring and
// saves it as spring.json, which the cases reach through @STATE@. Placeholders are expanded before
// the run, and the folders in the output are turned back into placeholders after it, so the
// goldens hold on other machines. Written files that differ between runs or are too large go
// through a reduction chosen by the case. Cases that read a file take it from the golden folder,
// not from an earlier case, so they can run alone or in any order.
const std::string kGoldenDir = std::string(SPR_SOURCE_DIR) + "/tests/tools/golden/readme_example/";
const std::string kInput = std::string(SPR_SOURCE_DIR) + "/data/examples/design_input.json";
const std::string kBook = std::string(SPR_RUNTIME_DIR) + "/Base/book1_3.xls";

// How a written file is compared: whole, or with what a writer stamps on every run left out.
enum class Compare {
    Bytes,
    StepBody, // the header's FILE_NAME carries the time of writing
    PdfText,  // the creation date and the order of embedded fonts change from run to run
    Digest,   // a megabyte of triangles is kept as its length and FNV-1a digest
    Paths,    // names files of the build it ran in
};

// An aggregate whose last two members may be left out: a case without a written file checks
// standard output alone, and a written file is compared byte for byte unless the case says
// otherwise.
struct Case {
    const char* name;
    std::vector<std::string> args; // @DIR@ is the run's folder, @STATE@ the accepted spring
    const char* written = nullptr; // the file the command writes, in @DIR@
    Compare compare = Compare::Bytes;
};

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "aba" into "aabaa". An empty search text leaves the input
// as it is, where find would otherwise match at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The text goes to a file beside the PDF and is read back from there. If the tool fails, the
// returned sentence takes the place of the text, so the failure shows up as a mismatch with the
// golden.
std::string pdfText(const std::string& path) {
    const std::string txt = path + ".txt";
    const std::string cmd = "pdftotext -layout " + shellQuote(path) + " " + shellQuote(txt);
    if (std::system(cmd.c_str()) != 0) {
        return "pdftotext failed on " + path;
    }
    return slurp(txt);
}

// The length stands beside the hash so that a mismatch shows at once whether the size changed.
// Empty input gives "0 14695981039346656037", the hash's starting value.
std::string digest(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte of 0x80 or more would be sign-extended and
        // flip the upper 56 bits too. The product wraps modulo 2^64, as FNV-1a requires.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return std::to_string(bytes.size()) + " " + std::to_string(hash) + "\n";
}

class ReadmeExample : public ::testing::TestWithParam<Case> {
protected:
    // Runs once for the whole suite, so the folder and the accepted spring are shared by the cases
    // and must not be changed by them. A failed assertion leaves the function before the output is
    // parsed, and spring.json is then not written.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("spr_readme_example_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // The example's script accepts the last listed row and goes on with that spring.
        const RunResult listed = runSpring({"list", "--state", kInput, "--table", kBook});
        ASSERT_EQ(listed.status, 0) << listed.err;
        const auto rows = nlohmann::json::parse(listed.out)["rows"].size();
        // Rows are numbered from 1, so the number of rows is also the number of the last one.
        const RunResult accepted =
            runSpring({"accept", "--state", kInput, "--table", kBook, "--row", std::to_string(rows)});
        ASSERT_EQ(accepted.status, 0) << accepted.err;
        std::ofstream((dir_ / "spring.json").string(), std::ios::binary)
            << nlohmann::json::parse(accepted.out)["state"].dump(2);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static inline fs::path dir_;
};

// With the folder /tmp/x, "@DIR@/spring.tlv" becomes "/tmp/x/spring.tlv" and "@STATE@" becomes
// "/tmp/x/spring.json". Arguments without a placeholder pass unchanged.
std::string expand(const std::string& arg, const std::string& dir) {
    return replaceAll(replaceAll(arg, "@STATE@", dir + "/spring.json"), "@DIR@", dir);
}

TEST_P(ReadmeExample, OutputsAreTheCommandsOwn) {
    const Case& c = GetParam();
    const std::string dir = dir_.string();
    std::vector<std::string> args;
    for (const auto& arg : c.args) {
        args.push_back(expand(arg, dir));
    }
    const RunResult run = runSpring(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The temporary folder's name holds the process id and the other path depends on the build, so
    // both must be replaced before the comparison.
    const std::string shown =
        replaceAll(replaceAll(run.out, dir, "@DIR@"), std::string(SPR_RUNTIME_DIR), "@BIN@");
    expectGolden(kGoldenDir + c.name + ".out", shown);
    if (c.written == nullptr) {
        return;
    }
    const std::string path = dir + "/" + c.written;
    std::string bytes = slurp(path);
    std::string golden = kGoldenDir + c.written;
    if (c.compare == Compare::StepBody) {
        // Drops the first two arguments, the file's name and the time stamp, and keeps the rest of
        // the header: "FILE_NAME('a','b',(" becomes "FILE_NAME(,(".
        bytes = std::regex_replace(bytes, std::regex("FILE_NAME\\('[^']*','[^']*'"), "FILE_NAME(");
    } else if (c.compare == Compare::PdfText) {
        // The text is extracted from the file itself, replacing the raw bytes read above, and its
        // golden is named after the PDF with ".txt" added, as in report.pdf.txt.
        bytes = pdfText(path);
        golden += ".txt";
    } else if (c.compare == Compare::Paths) {
        bytes = replaceAll(bytes, std::string(SPR_RUNTIME_DIR), "@BIN@");
    } else if (c.compare == Compare::Digest) {
        bytes = digest(bytes);
        golden += ".digest";
    }
    expectGolden(golden, bytes);
}

const std::string kDraw[] = {"draw",          "--state", "@STATE@",      "--drawing", "detail",
                             "--image",       "section", "--dimensions", "--axis",    "--requirements",
                             "--title-block", "--scale", "2:1",          "--place",   "200,150"};

// The tail follows the shared options, so each drawing case differs only in what it writes: two
// further arguments after the fifteen of kDraw make a command line of seventeen.
std::vector<std::string> drawDetail(std::vector<std::string> tail) {
    std::vector<std::string> args(std::begin(kDraw), std::end(kDraw));
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
}

const std::string kDict = std::string(SPR_RUNTIME_DIR) + "/spring_en.dic";

// A case's name is both its test name and the name of its ".out" golden, so it must be unique and
// use only letters, digits and underscores. The DXF drawing is made twice because a case compares
// one written file: the first checks the drawing and the second its call list. The report cases
// pass a fixed date, since the day of the run would otherwise change the text.
INSTANTIATE_TEST_SUITE_P(
    EverySubcommand, ReadmeExample,
    ::testing::Values(
        Case{"version", {"--version"}}, Case{"help", {"--help"}},
        Case{"list", {"list", "--state", kInput, "--table", kBook}},
        Case{"accept", {"accept", "--state", kInput, "--table", kBook, "--row", "1"}},
        Case{"gost", {"gost", "--state", "@STATE@"}}, Case{"check", {"check", "--state", "@STATE@"}},
        Case{"curve", {"curve", "--state", "@STATE@", "--points", "5"}}, Case{"table", {"table", kBook}},
        Case{"lists", {"lists", kBook, "--outer", "40"}}, Case{"xls_cells", {"xls", "cells", kBook}},
        Case{"translate", {"translate", "--dict", kDict, "Сталь", "Пружина"}},
        Case{"report_vars", {"report-vars", "--state", "@STATE@"}},
        Case{"tlv_write", {"tlv", "write", "--state", "@STATE@", "--out", "@DIR@/spring.tlv"}, "spring.tlv"},
        Case{"tlv_read", {"tlv", "read", kGoldenDir + "spring.tlv", "--form", "design"}},
        Case{"statefile_write",
             {"statefile", "write", "--state", "@STATE@", "--out", "@DIR@/spr_tlv.tas"},
             "spr_tlv.tas"},
        Case{"statefile_read", {"statefile", "read", kGoldenDir + "spr_tlv.tas"}},
        Case{"record_encode",
             {"record", "encode", "--state", "@STATE@", "--out", "@DIR@/spring.rec"},
             "spring.rec"},
        Case{"record_decode", {"record", "decode", kGoldenDir + "spring.rec"}},
        Case{"report_frp",
             {"report", "--state", "@STATE@", "--out", "@DIR@/report.frp", "--date", "01.02.2026"},
             "report.frp"},
        Case{"report_rtf",
             {"report", "--state", "@STATE@", "--out", "@DIR@/report.rtf", "--date", "01.02.2026"},
             "report.rtf"},
        Case{"report_pdf",
             {"report", "--state", "@STATE@", "--out", "@DIR@/report.pdf", "--date", "01.02.2026"},
             "report.pdf",
             Compare::PdfText},
        Case{"draw_dxf", drawDetail({"--out", "@DIR@/detail.dxf", "--calls", "@DIR@/detail_calls.json"}),
             "detail.dxf"},
        Case{"draw_calls", drawDetail({"--out", "@DIR@/detail2.dxf", "--calls", "@DIR@/detail_calls.json"}),
             "detail_calls.json", Compare::Paths},
        Case{"draw_svg", drawDetail({"--out", "@DIR@/detail.svg"}), "detail.svg"},
        Case{"draw_document", drawDetail({"--out", "@DIR@/detail.vdoc"}), "detail.vdoc"},
        Case{"draw_assembly",
             {"draw", "--state", "@STATE@", "--drawing", "assembly", "--image", "section", "--dimensions",
              "--axis", "--specification", "--place", "100,150", "--place", "250,150,90", "--out",
              "@DIR@/assembly.svg"},
             "assembly.svg"},
        Case{"model3d_step",
             {"model3d", "--state", "@STATE@", "--out", "@DIR@/spring.step"},
             "spring.step",
             Compare::StepBody},
        Case{"model3d_stl",
             {"model3d", "--state", "@STATE@", "--out", "@DIR@/spring.stl"},
             "spring.stl",
             Compare::Digest}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
} // namespace spr::test
