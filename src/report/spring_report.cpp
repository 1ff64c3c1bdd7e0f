// The spring's answers to the report engine, and the one call that makes its report.
#include "report/spring_report.h"

#include "core/number_text.h"
#include "report/record_text.h"
#include "report/report_figures.h"
#include "report/report_variables.h"

namespace spr {

// Answers the report engine's requests for one spring and prepares its report. prepareSpringReport
// chooses a template, loads it and hands it to the engine with a SpringReportData, whose getValue
// and figure the engine calls for texts and drawings. A failure at either of the first two steps
// returns early with the error text filled.
void SpringReportData::getValue(std::string_view name, std::string& value) const {
    frReportGetValue(design_, words_, name, value);
}

std::vector<report::Item> SpringReportData::figure(report::TemplateItemKind kind, std::string_view of,
                                                   const report::Box& box) const {
    if (kind == report::TemplateItemKind::Sketch) {
        return sectionSketchItems(design_, words_, box);
    }
    return forceDiagramItems(design_, words_, of == "package", box);
}

SpringReport prepareSpringReport(const SpringDesign& design, const LoadedData& data,
                                 const report::PrepareOptions& options) {
    SpringReport out;
    const auto path = chooseReportTemplate(design, data);
    if (!path) {
        out.error = "no report template for calculation kind " + formatInteger(design.paramBlock.calcKind) +
                    " and method '" + recordText(design.paramBlock.methodName) + "'";
        return out;
    }
    // Stored before loading, so a template that fails to load is still named in the result.
    out.templatePath = *path;
    const report::TemplateLoad load = report::loadReportTemplate(*path);
    if (!load.ok()) {
        out.error = load.error;
        return out;
    }
    // The temporary SpringReportData holds references to the design and the dictionary, so both
    // must outlive this call.
    out.report = report::prepareReport(load.report, SpringReportData(design, data.dictionary), options);
    return out;
}

} // namespace spr
