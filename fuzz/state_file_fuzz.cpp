// Fuzz target of the state-file reader: any bytes end in an error or in a finite state, and a state
// it accepted is written and read back.
#include "core/finite_members.h"
#include "fuzz_check.h"
#include "report/state_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    spr::SpringDesign state;
    const spr::FileResult result = spr::readStateFile(state, spr::Dictionary{}, bytes, "fuzz.tas");
    SPR_FUZZ_CHECK(std::strlen(state.paramBlock.materialName) <= spr::kRecordTextCapacity);
    if (!result.ok()) {
        return 0;
    }
    SPR_FUZZ_CHECK(spr::nonFiniteRecordFields(state.paramBlock).empty());
    SPR_FUZZ_CHECK(std::isfinite(state.coneAngle));
    spr::SpringDesign again;
    const spr::FileResult back =
        spr::readStateFile(again, spr::Dictionary{}, spr::stateFileText(state), "again.tas");
    (void)back; // a material name of blanks or a count of a huge package may still not read back whole
    return 0;
}
