// The report window's export: which format a saved report is written in, and under which name.
#pragma once

#include <string>
#include <string_view>

namespace spr {

enum class ReportFormat { Prepared, Rtf, Pdf };

// The save dialog's filters, in this order: the prepared report (*.frp), RTF (*.rtf), PDF (*.pdf).
inline constexpr int kReportFilterCount = 3;

struct ReportExport {
    ReportFormat format = ReportFormat::Prepared;
    std::string path; // UTF-8
};

// The filter chosen (its index, or -1 when the dialog did not say) decides the format, and the name
// is made to end in its extension (letters of any case). Without a filter the name's extension
// decides, the prepared report for any other.
ReportExport reportExportOf(std::string_view name, int filterIndex);

} // namespace spr
