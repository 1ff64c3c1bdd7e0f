// Golden files of the prepared report and of its RTF for one design report, compared byte for byte;
// a difference leaves the output beside the golden file as <name>.actual (scripts/promote_golden.sh
// promotes it after review). A prepared report saved earlier must reopen as the same pages.
#include "accepted_springs.h"
#include "golden.h"
#include "report/prepared_file.h"
#include "report/rtf_export.h"
#include "report/spring_report.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace spr::test {
namespace {

report::PreparedReport designReport() {
    const SpringReport made =
        prepareSpringReport(acceptedSpring(1, false), moduleData(), report::PrepareOptions{"24.12.2026"});
    EXPECT_TRUE(made.ok()) << made.error;
    return made.report;
}

TEST(ReportGolden, PreparedReport) {
    compareWithGolden("design_gost.frp", report::writePreparedReport(designReport()));
}

TEST(ReportGolden, Rtf) {
    compareWithGolden("design_gost.rtf", report::exportRtf(designReport()));
}

TEST(ReportGolden, ASavedReportReopensAsTheSamePages) {
    const report::PreparedLoad load = report::openPreparedReport(kGoldenDir + "design_gost.frp");
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_TRUE(load.report == designReport());
}

} // namespace
} // namespace spr::test
