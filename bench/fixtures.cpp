// Inputs of the benchmarks.
#include "fixtures.h"

#include "calc/reference_workbooks.h"
#include "core/number_text.h"
#include "sample_springs.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace spr::bench {

// Builds the inputs the benchmarks run on: folders and file paths taken from environment
// variables, and a design state paired with its loaded data. The two run builders start from the
// same fixed state and fresh data, then fill the reference table, either the standard one or the
// catalogue workbook stretched to a requested row count. A load error or missing catalogue is
// thrown, so no benchmark gets a half-filled run.
std::string runtimeDir() {
    const char* env = std::getenv("SPR_RUNTIME_DIR");
    return std::string(env != nullptr && *env != '\0' ? env : SPR_RUNTIME_DIR) + "/";
}

const std::string& privateTempDir() {
    struct Folder {
        std::string path;
        Folder() {
            // mkdtemp overwrites the six X in this buffer, so the pattern holds the real folder
            // name afterwards.
            std::string pattern = (std::filesystem::temp_directory_path() / "spr_bench_XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                throw std::system_error(errno, std::generic_category(),
                                        "cannot make a folder like " + pattern);
            }
            path = pattern;
        }
        ~Folder() {
            // The error_code overload keeps a failed removal from throwing out of a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

std::string benchFilePath(const char* name) {
    const char* env = std::getenv("SPR_BENCH_FILES_DIR");
    // The private folder is created only when the variable is unset or empty.
    const std::filesystem::path dir =
        env != nullptr && *env != '\0' ? std::filesystem::path(env) : std::filesystem::path(privateTempDir());
    return (dir / name).string();
}

std::string cataloguePath() {
    const char* env = std::getenv("SPR_BENCH_CATALOGUE");
    const std::string path = env != nullptr ? env : "";
    if (path.empty() || !std::filesystem::exists(path)) {
        throw std::runtime_error(
            "catalogue workbook '" + path +
            "' not found: make it with bench/make_catalogue.py and set SPR_BENCH_CATALOGUE "
            "(scripts/bench.sh does both)");
    }
    return path;
}

SpringDesign designState() {
    SpringDesign d;
    setDesignDefaults(d);
    // A reference, so the order counts: defaults, then the sample spring, then the overrides
    // below, all landing in d.
    spring_t& r = d.paramBlock;
    samples::setAcceptedSpring(r);
    // The loads and ratios of the listings measured here, on a single disc.
    r.elasticModulus = 206000;
    r.poissonRatio = 0.3;
    r.preloadRatio = 0.2;
    r.workingRatio = 0.5;
    r.preloadDeflection = 0.2;
    r.workingDeflection = 0.5;
    r.workingForce = 100;
    r.preloadForce = 50;
    r.workingTravel = 2;
    r.seriesCount = 1;
    // Every size of the tables passes the diameter tests (D1 not below, D2 not above the limits).
    d.outerDiameterLimit = 1;
    d.innerDiameterLimit = 300;
    return d;
}

LoadedData benchData() {
    LoadedData data;
    data.libraryDir = runtimeDir();
    return data;
}

BenchRun standardTableRun() {
    BenchRun run{designState(), benchData()};
    if (const auto error = loadReferenceTable(run.design, run.data)) {
        throw std::runtime_error(*error);
    }
    return run;
}

BenchRun catalogueRun(int rows) {
    BenchRun run{designState(), benchData()};
    if (const auto error = loadReferenceTableFrom(run.design, run.data, cataloguePath())) {
        throw std::runtime_error(*error);
    }
    const int read = run.design.tableRowCount;
    // Also guards the modulo below against a zero divisor.
    if (read <= 0) {
        throw std::runtime_error("the catalogue workbook holds no rows");
    }
    ReferenceTable& table = run.data.referenceTable;
    for (int row = read + 1; row <= rows; ++row) {
        // Cycles through the rows read, numbered from 1: with 3 read, rows 4, 5, 6, 7 copy rows 1,
        // 2, 3, 1. When rows is not above read, nothing is added or cut.
        const int from = 1 + (row - 1) % read;
        table.set(0, row, formatGeneral(row));
        for (int col = 1; col <= 6; ++col) {
            table.set(col, row, table.get(col, from));
        }
    }
    // The loop wrote straight to the table, so the rows are counted again.
    countTableRows(run.design, run.data);
    return run;
}

} // namespace spr::bench
