// Times the first listing of 100 000 rows in a fresh process, design (argument 1) or verification
// (2): the one a user waits for, with none of the memory that later listings find ready.
#include "calc/results_table.h"
#include "fixtures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    try {
        const int kind = argc > 1 ? std::atoi(argv[1]) : 1;
        spr::bench::BenchRun run = spr::bench::catalogueRun(100000);
        spr::SpringDesign& d = run.design;
        d.paramBlock.calcKind = kind;
        if (kind == 2) {
            d.paramBlock.maxTravel = 0; // any travel: every row within the diameters is listed
        }
        spr::ResultsTable table;
        // The processor time beside the wall time: on a shared machine the two part.
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        const spr::FillOutcome outcome = spr::fillResultsTable(d, run.data, table);
        const auto end = std::chrono::steady_clock::now();
        const std::clock_t cpuEnd = std::clock();
        std::printf(
            "%s listing of %d rows, first in the process: %.2f ms (processor %.2f ms), %zu listed%s\n",
            kind == 2 ? "verification" : "design", d.tableRowCount,
            std::chrono::duration<double, std::milli>(end - start).count(),
            1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC, table.rows.size(),
            outcome.message.empty() ? "" : " (nothing qualifies)");
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    return 0;
}
