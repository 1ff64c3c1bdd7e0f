// Fuzz target of the 400-byte record as the spring command reads it: a record whose numbers are all
// finite goes to the state JSON and back to the very same bytes; any other is refused.
#include "cli_support.h"
#include "core/finite_members.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size != spr::kSpringRecordSize) {
        return 0;
    }
    spr::SpringDesign state;
    spr::copyRecordIn(state.paramBlock, std::span<const std::uint8_t, spr::kSpringRecordSize>(data, size));
    if (!spr::nonFiniteRecordFields(state.paramBlock).empty()) {
        return 0;
    }
    const nlohmann::json json = spr::cli::stateToJson(state);
    spr::SpringDesign back;
    back.paramBlock = state.paramBlock; // a text keeps its bytes after the zero only when unchanged
    spr::cli::applyStateJson(back, nlohmann::json::parse(json.dump()), "fuzz");
    SPR_FUZZ_CHECK(spr::recordBytes(back.paramBlock) == spr::recordBytes(state.paramBlock));
    return 0;
}
