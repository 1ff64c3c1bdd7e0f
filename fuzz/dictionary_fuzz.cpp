// Fuzz target of the interface dictionary reader: any bytes give a dictionary, and every key it
// holds translates without a fault.
#include "core/dictionary.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spr::Dictionary dictionary;
    dictionary.loadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t total = 0;
    for (const auto& key : dictionary.keys()) {
        total += dictionary.translate(key).size();
    }
    total += dictionary.translate("OK").size() + dictionary.translate("Справка||Help").size();
    SPR_FUZZ_CHECK(total < (std::size_t{1} << 40));
    return 0;
}
