// The catalogue workbook read by a peer reader, FreeXL, as the yardstick of our own load: open,
// read every cell of the first worksheet, close. The paired case runs both in every iteration, so
// that a noisy machine slows both alike, and reports the ratio of the two.
#include "calc/reference_workbooks.h"
#include "fixtures.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <freexl.h>
#include <stdexcept>

namespace spr::bench {
namespace {

// Every cell's value, folded into a number the compiler cannot drop.
double readWithFreeXl(const std::string& path) {
    const void* handle = nullptr;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
        throw std::runtime_error("FreeXL cannot open " + path);
    }
    double sum = 0.0;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
        freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK) {
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) {
                    continue;
                }
                if (cell.type == FREEXL_CELL_INT) {
                    sum += cell.value.int_value;
                } else if (cell.type == FREEXL_CELL_DOUBLE) {
                    sum += cell.value.double_value;
                } else if (cell.type != FREEXL_CELL_NULL) {
                    sum += static_cast<double>(cell.value.text_value[0]);
                }
            }
        }
    }
    freexl_close(handle);
    return sum;
}

void BM_FreeXlReadCatalogue(benchmark::State& state) {
    const std::string path = cataloguePath();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWithFreeXl(path));
    }
}
BENCHMARK(BM_FreeXlReadCatalogue)->Unit(benchmark::kMillisecond);

// Iteration time is our load; the counters give FreeXL's read in the same iterations and the
// ratio ours / FreeXL (below 1: ours is faster).
void BM_LoadCatalogueVersusFreeXl(benchmark::State& state) {
    SpringDesign d = designState();
    LoadedData data = benchData();
    const std::string path = cataloguePath();
    using Clock = std::chrono::steady_clock;
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        const auto a = Clock::now();
        auto error = loadReferenceTableFrom(d, data, path);
        const auto b = Clock::now();
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(readWithFreeXl(path));
        const auto c = Clock::now();
        const double mine = std::chrono::duration<double>(b - a).count();
        ours += mine;
        peer += std::chrono::duration<double>(c - b).count();
        state.SetIterationTime(mine);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["freexl_ms"] = peer / n * 1e3;
    state.counters["ratio"] = ours / peer;
    state.counters["rows"] = d.tableRowCount;
}
BENCHMARK(BM_LoadCatalogueVersusFreeXl)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spr::bench
