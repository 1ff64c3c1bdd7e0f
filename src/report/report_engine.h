// Preparing a report: the template's bands laid out onto pages, its fields filled by asking the
// module for each variable, its figures drawn by the module into the boxes the template gives.
#pragma once

#include "report/report_layout.h"
#include "report/report_template.h"

#include <string>
#include <string_view>
#include <vector>

namespace spr::report {

struct Box {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
};

// What the engine asks of the module while it prepares a report.
class ReportData {
public:
    virtual ~ReportData() = default;
    // The value request: `value` comes in empty; a name the module does not answer leaves it so.
    virtual void getValue(std::string_view name, std::string& value) const = 0;
    // The items of a sketch or diagram, in page millimetres inside `box`; none when there is
    // nothing to draw.
    virtual std::vector<Item> figure(TemplateItemKind kind, std::string_view of, const Box& box) const = 0;
};

struct PrepareOptions {
    std::string date; // the text of [DATE]; empty for today's date as dd.mm.yyyy
};

PreparedReport prepareReport(const ReportTemplate& report, const ReportData& data,
                             const PrepareOptions& options = {});

// The text with every [NAME] replaced: [PAGE], [PAGES] and [DATE] by the engine, any other name by
// the value request. Brackets around anything that is not a name stay as they are.
std::string fillFields(std::string_view text, const ReportData& data, int page, int pages,
                       std::string_view date);

// Today as dd.mm.yyyy in local time.
std::string todayText();

} // namespace spr::report
