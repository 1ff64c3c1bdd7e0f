// The bridge to the host's materials module: the request the picker gets, the reading of its
// answer into the design state, and the two calls, each loading the module for that call alone.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace spr {

// Fifteen fields each followed by "#" (UTF-8 here; the call turns it into code page 1251).
std::string materialRequest(const SpringDesign& design);

// Takes an answer of the picker (`answer` in code page 1251). Used only when `chosen` and the answer
// is at least 16 characters without its outer blanks and every value is a finite number: then the
// last answer is kept in `sMateril` and the material's name, density, modulus, Poisson's ratio and
// design stress go into the state. Anything else clears the last answer and leaves the state as it
// was. Returns whether the answer was used.
bool applyMaterialAnswer(SpringDesign& design, bool chosen, std::string_view answer);

// The materials module's file in the library folder.
std::string materialsModulePath(const LoadedData& data);

// The picker of the materials module beside this one, owned by the window `mainWindow`. A missing
// module or export does nothing and says nothing.
void pickMaterial(SpringDesign& design, const LoadedData& data, std::uintptr_t mainWindow);

// The module's about box, naming this library's file "Spr_Tlv.dll".
void showAboutBox(const LoadedData& data, std::uintptr_t mainWindow);

} // namespace spr
