// spring report: the calculation report of a state, as a prepared report, RTF or PDF, made the way
// the report window makes it (the template chosen by calculation kind and method).
#include "cli_support.h"
#include "core/paths.h"
#include "report/prepared_file.h"
#include "report/rtf_export.h"
#include "report/spring_report.h"

#ifdef SPR_REPORT_PDF
#include "parts.h"
#endif

#include <algorithm>
#include <filesystem>

namespace spr::cli {
namespace {

std::string extensionOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

const Registrar registrar([](CLI::App& app) {
    auto* cmd = app.add_subcommand("report", "Make the calculation report of a state: .frp, .rtf or .pdf");
    static std::string stateFile, outFile, date;
    cmd->add_option("--state", stateFile, "state JSON ('-' for standard input)")->required();
    cmd->add_option("--out", outFile, "report file: .frp (prepared report), .rtf or .pdf")->required();
    cmd->add_option("--date", date, "the date the report shows (default today, dd.mm.yyyy)");
    cmd->callback([] {
        const std::string ext = extensionOf(outFile);
        if (ext != ".frp" && ext != ".rtf" && ext != ".pdf") {
            throw UsageError("file '" + outFile + "': the extension must be .frp, .rtf or .pdf");
        }
#ifndef SPR_REPORT_PDF
        if (ext == ".pdf") {
            throw CommandError("file '" + outFile +
                               "': PDF is written only by the build with the window toolkit");
        }
#endif
        SpringDesign design;
        loadStateArgument(design, stateFile);
        // Texts such as the material's "Сталь" go through the interface dictionary when one is there.
        LoadedData data = commandData();
        data.dictionary.load(libraryPath(data.libraryDir, "spring.dic"));
        const SpringReport made = prepareSpringReport(design, data, report::PrepareOptions{date});
        if (!made.ok()) {
            throw CommandError(made.error);
        }
        FileResult written;
        if (ext == ".frp") {
            written = report::savePreparedReport(made.report, outFile);
        } else if (ext == ".rtf") {
            written = report::saveRtf(made.report, outFile);
        } else {
#ifdef SPR_REPORT_PDF
            // The painter needs the window toolkit: the PDF part brings it.
            runPart(kPdfPart, "spring_part_pdf", PdfRequest{&made.report, outFile});
#endif
        }
        if (!written.ok()) {
            throw CommandError(written.error);
        }
        printJson({{"file", outFile}, {"template", made.templatePath}, {"pages", made.report.pages.size()}});
    });
});

} // namespace
} // namespace spr::cli
