// The materials module exchange: a "#"-separated text record both ways.
#include "support/materials_bridge.h"

#include "core/cp1251.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/shared_library.h"
#include "host/smaterial.h"

#include <cmath>
#include <limits>
#include <vector>

namespace spr {
namespace {

// The name and seven pairs of value and flag: 1 + 2 * 7.
constexpr std::size_t kAnswerFields = 15;
constexpr std::size_t kShortestAnswer = 16;

std::string valueText(double value) {
    std::string text = formatFixed(value, 10, 3);
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// One optional sign and then at least one digit: "-12" passes, while "", "+" and "1.5" do not.
bool isWholeInteger(std::string_view text) {
    std::size_t at = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (at == text.size()) {
        return false;
    }
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
    }
    return true;
}

// A field that starts with "_" stands for an empty one.
double answerValue(std::string_view field) {
    if (field.empty() || field[0] == '_') {
        return 0.0;
    }
    if (isWholeInteger(field)) {
        return static_cast<double>(readInteger(field));
    }
    return readCellNumber(field);
}

std::int32_t answerFlag(std::string_view field) {
    if (field.empty() || field[0] == '_') {
        return 0;
    }
    const std::int64_t value = readInteger(field);
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Clamped before the cast, so 3000000000 becomes 2147483647 instead of wrapping to a negative
    // number.
    return static_cast<std::int32_t>(value < lo ? lo : (value > hi ? hi : value));
}

// The first `count` characters of a UTF-8 text.
std::string firstCharacters(std::string_view utf8, std::size_t count) {
    // `pos` moves on by whole decoded characters, so the cut does not fall inside a multi-byte
    // sequence.
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) {
        decodeUtf8(utf8, pos);
    }
    return std::string(utf8.substr(0, pos));
}

} // namespace

std::string materialRequest(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    std::string name = recordText(r.materialName);
    // "_" keeps the name's place in the record. An empty field would be lost to a reader that
    // skips empty fields, as `applyMaterialAnswer` does.
    if (trimBlanks(name).empty()) {
        name = "_";
    }
    // The slots have the same order as the values read back in `applyMaterialAnswer`. Slot 2 comes
    // from the last kept answer, not from the parameter block.
    const double values[7] = {r.density, r.elasticModulus, design.sMateril.values[2], r.poissonRatio, 0.0,
                              0.0,       r.designStress};
    const int flags[7] = {1, 1, 0, 1, 0, 0, 1};
    std::string out = name + "#";
    for (int i = 0; i < 7; ++i) {
        out += valueText(values[i]) + "#" + std::to_string(flags[i]) + "#";
    }
    return out;
}

// Everything is read into `taken` first, and the parameter block is written only after all checks
// have passed, so a refused answer cannot leave a half-changed material.
bool applyMaterialAnswer(SpringDesign& design, bool chosen, std::string_view answer) {
    const std::string_view trimmed = trimBlanks(answer);
    MaterialAnswer taken;
    bool usable = chosen && trimmed.size() >= kShortestAnswer;
    if (usable) {
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        while (start <= trimmed.size() && fields.size() < kAnswerFields) {
            std::size_t end = trimmed.find('#', start);
            if (end == std::string_view::npos) {
                end = trimmed.size();
            }
            // Empty fields are dropped, not counted: "a##b" gives two fields and whatever follows
            // moves up. A field without content must therefore arrive as "_" to keep its position.
            if (end > start) {
                fields.push_back(trimmed.substr(start, end - start));
            }
            start = end + 1;
        }
        // Pads a short answer with empty fields, which read as 0, so the fixed indexes below stay
        // in range.
        fields.resize(kAnswerFields);
        if (!fields[0].empty() && fields[0][0] != '_') {
            taken.name = firstCharacters(cp1251ToUtf8(fields[0]), kRecordTextCapacity);
        }
        // Value i is field 1 + 2i and its flag the one after it; i = 6 reads fields 13 and 14, the
        // last two.
        for (std::size_t i = 0; i < 7; ++i) {
            taken.values[i] = answerValue(fields[1 + 2 * i]);
            taken.flags[i] = answerFlag(fields[2 + 2 * i]);
            // A value beyond the range of a double ("1e999") would go on into every formula.
            usable = usable && std::isfinite(taken.values[i]);
        }
    }
    if (!usable) {
        design.sMateril = MaterialAnswer{};
        return false;
    }
    spring_t& r = design.paramBlock;
    setRecordText(r.materialName, taken.name);
    r.density = taken.values[0];
    r.elasticModulus = taken.values[1];
    r.poissonRatio = taken.values[3];
    r.designStress = taken.values[6];
    // Comes last because it moves `taken` away. Values 2, 4 and 5 are kept only here; they have no
    // counterpart in the parameter block.
    design.sMateril = std::move(taken);
    return true;
}

std::string materialsModulePath(const LoadedData& data) {
    return libraryPath(data.libraryDir, SMATERIAL_LIBRARY_FILE);
}

// The inner block ends the module's lifetime before the answer is applied. A call that was made
// but not confirmed still reaches `applyMaterialAnswer`, which then clears the last answer.
void pickMaterial(SpringDesign& design, const LoadedData& data, std::uintptr_t mainWindow) {
    std::string answer;
    bool chosen = false;
    {
        const SharedLibrary module(materialsModulePath(data));
        const auto pick = module.function<ExpSMaterialFn>(SMATERIAL_EXPORT_PICK);
        // Returning here skips `applyMaterialAnswer`, so without the export the last kept answer
        // survives.
        if (pick == nullptr) {
            return;
        }
        // Held in a named variable because the pointer from `c_str()` must stay valid during the
        // call.
        const std::string request = utf8ToCp1251(materialRequest(design));
        char* text = nullptr;
        std::uint8_t picked = 0;
        pick(mainWindow, request.c_str(), 0, &text, &picked);
        // The answer lives in the module: copied before the module is released.
        if (text != nullptr) {
            answer = text;
        }
        chosen = picked == 1;
    }
    applyMaterialAnswer(design, chosen, answer);
}

void showAboutBox(const LoadedData& data, std::uintptr_t mainWindow) {
    // The local object keeps the module loaded until the call below has returned.
    const SharedLibrary module(materialsModulePath(data));
    const auto about = module.function<ExpAboutProgrammFn>(SMATERIAL_EXPORT_ABOUT);
    if (about != nullptr) {
        about(mainWindow, "Spr_Tlv.dll", 0);
    }
}

} // namespace spr
