// The report window's export: the chosen filter, else the name's extension, decides the format.
#include "rules/report_export_rules.h"

#include <gtest/gtest.h>

namespace {

using spr::ReportFormat;

TEST(ReportExport, TheFilterDecidesAndTheNameTakesItsExtension) {
    struct Case {
        const char* name;
        int filter;
        ReportFormat format;
        const char* path;
    };
    // In these rows filter 1 gives Rtf, 2 Pdf and 0 Prepared whatever the name ends in, so
    // "отчет.pdf" under filter 0 keeps its ending and gains ".frp". With -1 the ending decides, in
    // either letter case, and an unknown one such as ".txt" gives Prepared with the path left
    // alone.
    const Case cases[] = {
        {"/д/отчет", 1, ReportFormat::Rtf, "/д/отчет.rtf"},
        {"/д/отчет.RTF", 1, ReportFormat::Rtf, "/д/отчет.RTF"},
        {"/д/отчет.pdf", 0, ReportFormat::Prepared, "/д/отчет.pdf.frp"},
        {"/д/отчет.Pdf", -1, ReportFormat::Pdf, "/д/отчет.Pdf"},
        {"/д/отчет.rtf", -1, ReportFormat::Rtf, "/д/отчет.rtf"},
        {"/д/отчет.txt", -1, ReportFormat::Prepared, "/д/отчет.txt"},
        {"/д/pdf", 2, ReportFormat::Pdf, "/д/pdf.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const spr::ReportExport e = spr::reportExportOf(c.name, c.filter);
        EXPECT_EQ(e.format, c.format);
        EXPECT_EQ(e.path, c.path);
    }
}

} // namespace
