// Shared inputs of the benchmarks: design states, the standard table and the large catalogue.
#pragma once

#include "core/spring_design.h"

#include <string>

namespace spr::bench {

// The directory with the module's files (Base/...), the build's bin/.
std::string runtimeDir();

// The catalogue workbook made by bench/make_catalogue.py; its path comes from SPR_BENCH_CATALOGUE.
// Throws std::runtime_error with a hint when it is not there.
std::string cataloguePath();

// A state as the design window leaves it: 60С2А steel, class 1, type 1, loose limits.
SpringDesign designState();

// The state with the 87-row standard table loaded.
SpringDesign standardTableState();

// The state with a reference table of `rows` data rows: the catalogue workbook's rows, continued
// past the one-worksheet limit with copies of them under new row numbers.
SpringDesign catalogueState(int rows);

} // namespace spr::bench
