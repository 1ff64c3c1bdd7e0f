// The calculation report of the current spring: the template chosen by calculation kind and
// method, filled through frReportGetValue, with the section sketch and the diagrams.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"
#include "report/report_engine.h"

#include <string>

namespace spr {

// The module's side of the report engine for one design state, its words through `words`.
class SpringReportData : public report::ReportData {
public:
    SpringReportData(const SpringDesign& design, const Dictionary& words) : design_(design), words_(words) {}
    void getValue(std::string_view name, std::string& value) const override;
    std::vector<report::Item> figure(report::TemplateItemKind kind, std::string_view of,
                                     const report::Box& box) const override;

private:
    const SpringDesign& design_;
    const Dictionary& words_;
};

struct SpringReport {
    report::PreparedReport report;
    std::string templatePath; // the template chosen, empty when none matches
    std::string error;        // names the file and the reason; empty when prepared
    bool ok() const { return error.empty(); }
};

// Chooses the template as the report window does, reads it and prepares the report.
SpringReport prepareSpringReport(const SpringDesign& design, const LoadedData& data,
                                 const report::PrepareOptions& options = {});

} // namespace spr
