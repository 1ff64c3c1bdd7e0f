// The prepared-report file (".frp"): a saved report reopens as exactly the same pages, with no
// template and no design state behind it. Text, versioned, one item per line.
#pragma once

#include "core/file_io.h"
#include "report/report_layout.h"

#include <optional>
#include <string>
#include <string_view>

namespace spr::report {

inline constexpr int kPreparedVersion = 1;

std::string writePreparedReport(const PreparedReport& report);

struct PreparedLoad {
    PreparedReport report;
    std::string error; // empty when read
    bool ok() const { return error.empty(); }
};

// Reads the text of a prepared report; `source` names it in messages.
PreparedLoad readPreparedReport(std::string_view text, const std::string& source);

// Why no file of `report` can be written to `path`: a number on its pages that is not finite. The
// writers of every report format ask here first.
std::optional<std::string> refusedReport(const PreparedReport& report, const std::string& path);

// Written beside the target and renamed over it, so that a failed save leaves no half file.
FileResult savePreparedReport(const PreparedReport& report, const std::string& path);
PreparedLoad openPreparedReport(const std::string& path);

std::string base64Encode(std::string_view bytes);
// None for a text that is not base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace spr::report
