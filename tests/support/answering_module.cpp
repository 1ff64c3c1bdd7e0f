// A materials module for the bridge tests: answers what the test put into the environment and
// writes down how it was called, so that each call of a freshly loaded module can be checked.
#include "host/smaterial.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string answerText;

void record(const std::string& line) {
    if (const char* log = std::getenv("SPR_TEST_SMATERIAL_LOG")) {
        std::ofstream(log, std::ios::binary | std::ios::app) << line << '\n';
    }
}

} // namespace

extern "C" {

SMATERIAL_API void SMATERIAL_CALL EXP_sMaterial(uintptr_t mainWindow, const char* request, uint8_t reserved,
                                                char** answer, uint8_t* chosen) {
    record("pick " + std::to_string(mainWindow) + " " + std::to_string(reserved) + " " + request);
    const char* text = std::getenv("SPR_TEST_SMATERIAL_ANSWER");
    answerText = text != nullptr ? text : "";
    *answer = answerText.data();
    const char* picked = std::getenv("SPR_TEST_SMATERIAL_CHOSEN");
    *chosen = static_cast<uint8_t>(picked != nullptr ? std::atoi(picked) : 1);
}

SMATERIAL_API void SMATERIAL_CALL ExpAboutProgramm(uintptr_t mainWindow, const char* moduleFile,
                                                   uint8_t reserved) {
    record("about " + std::to_string(mainWindow) + " " + std::to_string(reserved) + " " + moduleFile);
}
}
