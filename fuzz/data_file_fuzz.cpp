// Fuzz target of the source-data file reader: any bytes end in a refusal or in a state whose every
// number is finite, also after either form's update; the writer then writes it and it reads again.
#include "core/finite_members.h"
#include "fuzz_check.h"
#include "report/source_data_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (spr::refusedSourceData(bytes, "fuzz.tlv")) {
        return 0;
    }
    for (const bool design : {true, false}) {
        spr::SpringDesign state;
        state.paramBlock.calcKind = design ? 1 : 2;
        spr::SourceDataForm form = spr::readSourceData(state, bytes);
        SPR_FUZZ_CHECK(spr::nonFiniteRecordFields(state.paramBlock).empty());
        if (design) {
            spr::updateDesignFormAfterLoad(state, form);
        } else {
            spr::updateVerifyFormAfterLoad(state, form);
        }
        SPR_FUZZ_CHECK(spr::nonFiniteRecordFields(state.paramBlock).empty());
        spr::SpringDesign again;
        spr::readSourceData(again, spr::sourceDataFileText(state));
    }
    return 0;
}
