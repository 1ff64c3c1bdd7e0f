// The PDF part of the spring command: a prepared report painted into a PDF file.
#include "parts.h"
#include "report_paint/report_pdf.h"

namespace spr::cli {
namespace {

void pdf(const PdfRequest& request) {
    if (const FileResult written = report::savePdf(*request.report, request.path); !written.ok()) {
        throw CommandError(written.error);
    }
}

} // namespace
} // namespace spr::cli

SPRING_PART_ENTRY(spring_part_pdf, spr::cli::PdfRequest, spr::cli::pdf)
