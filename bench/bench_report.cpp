// The calculation report: preparing it from its template, and preparing plus writing its PDF and
// RTF, as "Сохранить результаты расчета" and the spring command do (target for the PDF: < 50 ms).
#include "calc/spring_methods.h"
#include "fixtures.h"
#include "report/rtf_export.h"
#include "report/spring_report.h"
#include "report_paint/report_pdf.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace spr::bench {
namespace {

// A design report of a table spring: the GOST method run on it, as accepting a row leaves it.
SpringDesign reportState() {
    SpringDesign d = designState();
    spring_t& r = d.paramBlock;
    r.calcKind = 1;
    r.outerDiameter = 40;
    r.innerDiameter = 20.4;
    r.thickness = 2.25;
    r.maxTravel = 0.9;
    r.freeHeight = 3.15;
    r.maxForce = 8456;
    r.selectedRowNumber = 13;
    computeGostSpring(d);
    return d;
}

void BM_ReportPrepare(benchmark::State& state) {
    const SpringDesign d = reportState();
    const LoadedData data = benchData();
    for (auto _ : state) {
        SpringReport made = prepareSpringReport(d, data, report::PrepareOptions{"24.12.2026"});
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_ReportPrepare)->Unit(benchmark::kMillisecond);

void BM_ReportPdf(benchmark::State& state) {
    const SpringDesign d = reportState();
    const LoadedData data = benchData();
    const std::string path = benchFilePath("spr_bench_report.pdf");
    report::ensureGuiApplication();
    for (auto _ : state) {
        const SpringReport made = prepareSpringReport(d, data, report::PrepareOptions{"24.12.2026"});
        FileResult written = report::savePdf(made.report, path);
        benchmark::DoNotOptimize(written);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

void BM_ReportRtf(benchmark::State& state) {
    const SpringDesign d = reportState();
    const LoadedData data = benchData();
    const std::string path = benchFilePath("spr_bench_report.rtf");
    for (auto _ : state) {
        const SpringReport made = prepareSpringReport(d, data, report::PrepareOptions{"24.12.2026"});
        FileResult written = report::saveRtf(made.report, path);
        benchmark::DoNotOptimize(written);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReportRtf)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spr::bench
