// The RTF export of a prepared report: texts as paragraphs, table bands as RTF tables, figures as
// Windows metafile pictures of their vector lines, one RTF page per report page.
#pragma once

#include "core/file_io.h"
#include "report/report_layout.h"

#include <string>

namespace spr::report {

std::string exportRtf(const PreparedReport& report);

// Written beside the target and renamed over it: a failed export leaves no half file.
FileResult saveRtf(const PreparedReport& report, const std::string& path);

// The vector items of one figure band as a Windows metafile (placed at the band's top left, in
// tenths of a millimetre), as RTF's \wmetafile8 pictures carry them.
std::string figureMetafile(const PreparedBand& band);

} // namespace spr::report
