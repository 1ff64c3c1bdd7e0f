// Writing and reading the source-data file and the state file.
#include "calc/spring_methods.h"
#include "fixtures.h"
#include "report/source_data_file.h"
#include "report/state_file.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace spr::bench {
namespace {

// The state written and read below: the bench design with the GOST results filled in, so the files
// are made from a calculated spring.
SpringDesign calculated() {
    SpringDesign d = designState();
    computeGostSpring(d);
    return d;
}

// Each iteration writes to the same path, so from the second one on the file is already there. It
// is removed after the loop, outside the timing.
void BM_WriteDataFile(benchmark::State& state) {
    const SpringDesign d = calculated();
    const std::string path = benchFilePath("spr_bench.tlv");
    for (auto _ : state) {
        auto result = saveSourceDataFile(d, path);
        benchmark::DoNotOptimize(result);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMicrosecond);

void BM_ReadDataFile(benchmark::State& state) {
    const SpringDesign start = calculated();
    const std::string path = benchFilePath("spr_bench_read.tlv");
    // The file must exist before the first load; writing it here keeps that cost out of the
    // timing. Its name differs from the write benchmark's, so the two do not touch each other's
    // file.
    saveSourceDataFile(start, path);
    // One state takes every load: an iteration reads into what the one before it left, and no copy
    // of the state is timed.
    SpringDesign d = start;
    const Dictionary words;
    for (auto _ : state) {
        auto load = loadSourceDataDesign(d, path);
        benchmark::DoNotOptimize(load);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMicrosecond);

// The same course as the source-data write, for the state file.
void BM_WriteStateFile(benchmark::State& state) {
    const SpringDesign d = calculated();
    const std::string path = benchFilePath("spr_bench.tas");
    for (auto _ : state) {
        auto result = saveStateFile(d, path);
        benchmark::DoNotOptimize(result);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteStateFile)->Unit(benchmark::kMicrosecond);

void BM_ReadStateFile(benchmark::State& state) {
    const SpringDesign start = calculated();
    const std::string path = benchFilePath("spr_bench_read.tas");
    // Saved once from the calculated state, so each iteration reads the same contents.
    saveStateFile(start, path);
    SpringDesign d = start;
    // Unlike the source-data load, this one takes a dictionary; a default-constructed one is made
    // outside the loop.
    const Dictionary words;
    for (auto _ : state) {
        auto load = loadStateFile(d, words, path);
        benchmark::DoNotOptimize(load);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadStateFile)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace spr::bench
