// Fuzz target of the report template reader: any bytes end in a refusal naming the template, or in
// a template that prepares into pages whose every number is finite and that save and reopen as the
// same pages.
#include "fuzz_check.h"
#include "report/prepared_file.h"
#include "report/report_engine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Every name is answered with a text of its own, figures with nothing.
class Answers : public spr::report::ReportData {
public:
    void getValue(std::string_view name, std::string& value) const override {
        value = "<" + std::string(name) + ">";
    }
    std::vector<spr::report::Item> figure(spr::report::TemplateItemKind, std::string_view,
                                          const spr::report::Box&) const override {
        return {};
    }
};

bool finite(const spr::report::PreparedReport& r) {
    for (const auto& page : r.pages) {
        for (const auto& band : page.bands) {
            if (!std::isfinite(band.x + band.y + band.width + band.height)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Pictures are looked for where none lie, so that a run never depends on the disk.
    const auto load = spr::report::parseReportTemplate(bytes, "fuzz.frf", "/nonexistent-spr-fuzz");
    if (!load.ok()) {
        SPR_FUZZ_CHECK(load.error.starts_with("template 'fuzz.frf': "));
        return 0;
    }
    const spr::report::PreparedReport prepared =
        spr::report::prepareReport(load.report, Answers(), spr::report::PrepareOptions{"01.01.2027"});
    SPR_FUZZ_CHECK(finite(prepared));
    const auto again =
        spr::report::readPreparedReport(spr::report::writePreparedReport(prepared), "again.frp");
    SPR_FUZZ_CHECK(again.ok());
    SPR_FUZZ_CHECK(again.report == prepared);
    return 0;
}
