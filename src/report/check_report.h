// The report page of the DIN EN 16984 check: the fifth template, filled from a check's result
// rather than from the design state, since the check window lets the engineer change its inputs.
#pragma once

#include "check/disc_check.h"
#include "core/dictionary.h"
#include "core/spring_design.h"
#include "core/spring_record.h"
#include "report/report_engine.h"
#include "report/spring_report.h"

#include <optional>
#include <string>
#include <string_view>

namespace spr::report {

inline constexpr const char* kCheckReportTemplate = "Forms\\Report\\spr_tlv_din.frf";

// The value of a check variable (DIN_DE, DIN_F_2, DIN_V_3, ...); nothing for a name it does not
// answer. Points 1 to 4 are s1, s2, 0.75·h0 and h0; verdicts are numbered in their order. Words go
// through `dictionary` when one is given and loaded.
std::optional<std::string> checkReportValue(const spring_t& record, const check::CheckResult& r,
                                            std::string_view name, const Dictionary* dictionary = nullptr);

class CheckReportData : public ReportData {
public:
    CheckReportData(const spring_t& record, const check::CheckResult& result,
                    const Dictionary* dictionary = nullptr)
        : record_(record), result_(result), dictionary_(dictionary) {}
    void getValue(std::string_view name, std::string& value) const override;
    std::vector<Item> figure(TemplateItemKind kind, std::string_view of, const Box& box) const override;

private:
    const spring_t& record_;
    const check::CheckResult& result_;
    const Dictionary* dictionary_;
};

// Reads the check's template beside the module (in the language of the loaded dictionary, as the
// other templates) and prepares its page for the state's spring.
SpringReport prepareCheckReport(const SpringDesign& design, const LoadedData& data,
                                const check::CheckResult& r, const PrepareOptions& options = {});

} // namespace spr::report
