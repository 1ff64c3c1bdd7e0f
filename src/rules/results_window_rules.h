// The results window's acceptance: the order of the question's answer, the saved state file and
// the stored answer.
#pragma once

#include "core/file_io.h"
#include "core/spring_design.h"

#include <cstdint>
#include <functional>
#include <string>

namespace spr {

// How the user's answer to "Закончить расчет?" ended.
struct Acceptance {
    bool accepted = false;
    std::string error; // why the state file could not be saved; shown with the stop icon
};

// Any answer but "Yes" is stored and accepts nothing. "Yes" saves the state file first: a spring that
// could not be saved is not accepted, nothing is stored and the windows stay as they were;
// otherwise the answer is stored and the run goes on as the edit of the accepted spring.
Acceptance answerAcceptanceQuestion(SpringDesign& design, std::int16_t answer,
                                    const std::function<FileResult(const SpringDesign&)>& saveState);

} // namespace spr
