// The PDF of a prepared report: vector lines, texts with their fonts embedded.
#pragma once

#include "core/file_io.h"
#include "report/report_layout.h"

#include <QByteArray>
#include <string>

namespace spr::report {

// A command-line program has no application object; fonts and PDF need one. Makes an offscreen one
// when there is none (the windows always have theirs).
void ensureGuiApplication();

QByteArray pdfBytes(const PreparedReport& report);

// Written beside the target and renamed over it: a failed export leaves no half file.
FileResult savePdf(const PreparedReport& report, const std::string& path);

} // namespace spr::report
