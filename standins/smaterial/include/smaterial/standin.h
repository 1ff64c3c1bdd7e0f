// The stand-in materials module seen from its tests and tools: the catalogue it keeps beside itself,
// the answer it gives for a material, and the names of its windows' widgets.
#pragma once

#include "host/smaterial.h"

#include <string>
#include <string_view>
#include <vector>

// The two exports, declared for callers that link the stand-in directly (its own tests).
extern "C" {
SMATERIAL_API void SMATERIAL_CALL EXP_sMaterial(uintptr_t mainWindow, const char* request, uint8_t reserved,
                                                char** answer, uint8_t* chosen);
SMATERIAL_API void SMATERIAL_CALL ExpAboutProgramm(uintptr_t mainWindow, const char* moduleFile,
                                                   uint8_t reserved);
}

namespace spr::smaterial {

struct Material {
    std::string name; // UTF-8
    std::string number;
    std::string standard;
    double density = 0;      // kg/mm³
    double modulus = 0;      // MPa
    double poisson = 0;      //
    double designStress = 0; // MPa
    std::string tensileStrength;
    std::string workingTemperature;
    std::string thicknessRange;
};

inline constexpr std::string_view kCatalogueFile = "sMaterial.csv";

// The catalogue beside the library; a missing or unreadable file gives an empty catalogue.
SMATERIAL_API std::vector<Material> loadCatalogue(const std::string& path);
SMATERIAL_API std::string cataloguePath();

// The fifteen-field answer for a material, in code page 1251, decimal commas as the host writes them.
SMATERIAL_API std::string answerFor(const Material& material);

// Object names of the picker and the about box, for tests that use them as a user does.
inline constexpr const char* kPickerName = "sMaterialPicker";
inline constexpr const char* kSearchName = "edtSearch";
inline constexpr const char* kTableName = "tblMaterials";
inline constexpr const char* kOkName = "btnOk";
inline constexpr const char* kCancelName = "btnCancel";
inline constexpr const char* kAboutName = "sMaterialAbout";

} // namespace spr::smaterial
