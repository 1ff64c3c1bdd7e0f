/*
 * Picks the format and path of an exported report from a typed name and a filter index. An index
 * inside the filter table fixes the format and the extension the path must end in. For an index
 * outside it, the name's own ending picks the format and the path stays as typed.
 */
#include "rules/report_export_rules.h"

#include <array>
#include <cstddef>

namespace spr {
namespace {

struct ReportFilter {
    ReportFormat format;
    std::string_view extension;
};
constexpr std::array<ReportFilter, kReportFilterCount> kReportFilters = {
    {{ReportFormat::Prepared, ".frp"}, {ReportFormat::Rtf, ".rtf"}, {ReportFormat::Pdf, ".pdf"}}};

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `name` is lowered, so `extension` must be passed in lower case.
bool endsWith(std::string_view name, std::string_view extension) {
    if (name.size() < extension.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - extension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (lowerAscii(tail[i]) != extension[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

ReportExport reportExportOf(std::string_view name, int filterIndex) {
    ReportExport out;
    out.path = std::string(name);
    if (filterIndex >= 0 && filterIndex < kReportFilterCount) {
        const ReportFilter& filter = kReportFilters[static_cast<std::size_t>(filterIndex)];
        out.format = filter.format;
        // With index 2, "a.PDF" stays as it is and "a.rtf" becomes "a.rtf.pdf".
        if (!endsWith(name, filter.extension)) {
            out.path += filter.extension;
        }
        return out;
    }
    out.format = endsWith(name, ".rtf")   ? ReportFormat::Rtf
                 : endsWith(name, ".pdf") ? ReportFormat::Pdf
                                          : ReportFormat::Prepared;
    return out;
}

} // namespace spr
