// Fuzz target of the prepared-report reader: any bytes end in a refusal naming the file, or in a
// report that writes and reads back as the same pages.
#include "fuzz_check.h"
#include "report/prepared_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto load = spr::report::readPreparedReport(bytes, "fuzz.frp");
    if (!load.ok()) {
        SPR_FUZZ_CHECK(load.error.starts_with("report 'fuzz.frp': "));
        SPR_FUZZ_CHECK(load.report.pages.empty());
        return 0;
    }
    const auto again =
        spr::report::readPreparedReport(spr::report::writePreparedReport(load.report), "again.frp");
    SPR_FUZZ_CHECK(again.ok());
    SPR_FUZZ_CHECK(again.report == load.report);
    return 0;
}
