// Shared inputs of the benchmarks: design states, the standard table and the large catalogue.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"

#include <string>

namespace spr::bench {

// The directory with the module's files (Base/...), the build's bin/.
std::string runtimeDir();

// The catalogue workbook made by bench/make_catalogue.py; its path comes from SPR_BENCH_CATALOGUE.
// Throws std::runtime_error with a hint when it is not there.
std::string cataloguePath();

// A folder of this process's own under the temporary directory, made on first use and removed at
// exit: two benchmark runs at once never share a file name there.
const std::string& privateTempDir();

// Where a benchmark's files go: SPR_BENCH_FILES_DIR when set (scripts/bench.sh gives a memory file
// system, so that the figures are the module's work and not the disk's), else privateTempDir().
std::string benchFilePath(const char* name);

// A state as the design window leaves it: 60С2А steel, class 1, type 1, loose limits.
SpringDesign designState();

// The data a run loads, from the module's files: the library folder, no dictionary, no table.
LoadedData benchData();

// A design state and the data it is run on.
struct BenchRun {
    SpringDesign design;
    LoadedData data;
};

// The design state with the 87-row standard table loaded.
BenchRun standardTableRun();

// The design state with a reference table of `rows` data rows: the catalogue workbook's rows,
// continued past the one-worksheet limit with copies of them under new row numbers.
BenchRun catalogueRun(int rows);

} // namespace spr::bench
