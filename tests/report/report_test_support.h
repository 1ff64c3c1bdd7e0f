// Looking things up in prepared pages, for the report engine's tests.
#pragma once

#include "report/report_layout.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace spr::test {

struct FoundText {
    const report::TextItem* item = nullptr;
    const report::PreparedBand* band = nullptr;
    std::size_t page = 0;
};

inline std::vector<FoundText> allTexts(const report::PreparedReport& r) {
    std::vector<FoundText> out;
    for (std::size_t p = 0; p < r.pages.size(); ++p) {
        for (const auto& band : r.pages[p].bands) {
            for (const auto& item : band.items) {
                if (const auto* t = std::get_if<report::TextItem>(&item)) {
                    out.push_back({t, &band, p});
                }
            }
        }
    }
    return out;
}

// The names a template's texts ask for: every [NAME] in it.
inline std::set<std::string> fieldNames(const std::string& text) {
    std::set<std::string> names;
    std::size_t i = 0;
    while ((i = text.find('[', i)) != std::string::npos) {
        const std::size_t close = text.find(']', i);
        if (close == std::string::npos) {
            break;
        }
        names.insert(text.substr(i + 1, close - i - 1));
        i = close;
    }
    return names;
}

} // namespace spr::test
