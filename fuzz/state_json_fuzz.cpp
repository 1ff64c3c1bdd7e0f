// Fuzz target of the state JSON of the spring command: any text ends in a refusal or in a state
// that prints again (no NaN, no infinity, every member in its range) and reads back to the same.
#include "cli_support.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    spr::SpringDesign state;
    try {
        spr::cli::applyStateJson(state, json, "fuzz.json");
    } catch (const spr::cli::CommandError&) {
        return 0;
    }
    const nlohmann::json printed = spr::cli::stateToJson(state);
    spr::SpringDesign back;
    spr::cli::applyStateJson(back, printed, "printed");
    SPR_FUZZ_CHECK(spr::cli::stateToJson(back) == printed);
    return 0;
}
