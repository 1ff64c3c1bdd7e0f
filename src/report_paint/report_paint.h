// Painting a prepared report with QPainter: the one drawing of the pages that the preview, the
// printer and the PDF share.
#pragma once

#include "report/report_layout.h"

#include <QRectF>

class QPainter;
class QPrinter;

namespace spr::report {

// Paints `page` so that its millimetres fill `target` (device coordinates of `painter`).
void paintPage(QPainter& painter, const ReportPage& page, const QRectF& target);

// Prints every page, one sheet each, on a printer already set up (the print dialog's choice).
// Returns an empty text or why the printer refused.
std::string printReport(const PreparedReport& report, QPrinter& printer);

} // namespace spr::report
