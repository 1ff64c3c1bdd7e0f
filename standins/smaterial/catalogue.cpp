// The catalogue file of the stand-in materials module and the answer text for one material.
#include "core/cp1251.h"
#include "core/file_io.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "smaterial/standin.h"

#include <cstdio>

namespace spr::smaterial {
namespace {

// Cuts the line at each comma and keeps empty cells: "a,,b" gives "a", "" and "b", and a trailing
// comma gives one more empty cell at the end. Quotes get no special treatment, so a comma inside
// them splits as well.
std::vector<std::string> splitCsv(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(',', start);
        cells.emplace_back(
            line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return cells;
        }
        start = at + 1;
    }
}

// The host writes its numbers with the decimal comma of its locale.
std::string hostNumber(double value) {
    char buf[64];
    // Ten significant digits without trailing zeros: 0.00000785 is printed as 7.85e-06 and
    // returned as 7,85e-06.
    std::snprintf(buf, sizeof buf, "%.10g", value);
    std::string text(buf);
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    return text;
}

} // namespace

std::vector<Material> loadCatalogue(const std::string& path) {
    std::string bytes;
    std::vector<Material> out;
    if (!readWholeFile(path, bytes).ok()) {
        return out;
    }
    std::size_t start = 0;
    bool header = true;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string_view line(bytes.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Steps past the newline before the skip below, so that its continue cannot meet the same
        // line again.
        start = end + 1;
        // The first line is dropped whatever it holds; later lines are dropped only when empty.
        if (header || line.empty()) {
            header = false;
            continue;
        }
        auto cells = splitCsv(line);
        // Pads a short line with empty cells and cuts off extra ones, so that indexes 0 to 9 exist
        // below.
        cells.resize(10);
        out.push_back(Material{cells[0], cells[1], cells[2], readNumber(cells[3]), readNumber(cells[4]),
                               readNumber(cells[5]), readNumber(cells[6]), cells[7], cells[8], cells[9]});
    }
    return out;
}

std::string cataloguePath() {
    return moduleDirectory() + std::string(kCatalogueFile);
}

std::string answerFor(const Material& m) {
    // Five fields come from the material, the other ten are fixed. Field positions carry the
    // meaning, so a field may change its text but not its place.
    const std::string text = m.name + "#" + hostNumber(m.density) + "#1#" + hostNumber(m.modulus) +
                             "#1#0#0#" + hostNumber(m.poisson) + "#1#0#0#0#0#" + hostNumber(m.designStress) +
                             "#1#";
    return utf8ToCp1251(text);
}

} // namespace spr::smaterial
