// The finiteness checks, driven by the record's field table and the table of working values.
#include "core/finite_members.h"

#include "core/design_fields.h"

#include <cmath>
#include <cstring>

namespace spr {

// Walks the record's field table to find floating values that are NaN or infinite, and turns the
// findings into text. The record scan feeds both the refusal for a file and the list of names for
// the whole design; that list adds the working values and the section points, and the general
// message is built from it. Nothing is modified, and an empty result or nullopt means that all
// checked values are finite.
std::vector<NonFiniteField> nonFiniteRecordFields(const spring_t& record) {
    std::vector<NonFiniteField> out;
    const auto* base = reinterpret_cast<const unsigned char*>(&record);
    for (const auto& f : kRecordFields) {
        double value = 0;
        if (f.type == FieldType::F64) {
            // Copying the bytes avoids reading through a cast pointer, which would break the
            // aliasing rules.
            std::memcpy(&value, base + f.offset, sizeof value);
        } else if (f.type == FieldType::F32) {
            float narrow = 0;
            std::memcpy(&narrow, base + f.offset, sizeof narrow);
            // Widening keeps NaN and infinity, and a finite float stays finite, so one check below
            // serves both widths.
            value = static_cast<double>(narrow);
        } else {
            continue;
        }
        if (!std::isfinite(value)) {
            out.push_back({f.name, f.offset, value});
        }
    }
    return out;
}

std::optional<std::string> refusedForWriting(const spring_t& record, const std::string& path) {
    const auto fields = nonFiniteRecordFields(record);
    if (fields.empty()) {
        return std::nullopt;
    }
    const double v = fields.front().value;
    // NaN is tested first: it compares false with 0 and would otherwise be shown as "inf".
    const char* shown = std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    return "file '" + path + "': member '" + fields.front().name + "' is not a finite number (" + shown +
           "); nothing is written";
}

std::vector<std::string> nonFiniteMembers(const SpringDesign& design) {
    std::vector<std::string> names;
    for (auto& field : nonFiniteRecordFields(design.paramBlock)) {
        names.push_back(std::move(field.name));
    }
    for (const auto& f : kDesignFields) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(design.*member)>;
                if constexpr (std::is_floating_point_v<T>) {
                    if (!std::isfinite(design.*member)) {
                        names.emplace_back(f.name);
                    }
                }
            },
            f.member);
    }
    for (const auto& set : design.sectionPoints) {
        for (const auto& p : set) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                names.emplace_back("sectionPoints");
                // Leaves the function at the first bad point, so the name appears once; a check
                // added after this loop would be missed.
                return names;
            }
        }
    }
    return names;
}

std::optional<std::string> nonFiniteMessage(const SpringDesign& design) {
    const auto names = nonFiniteMembers(design);
    if (names.empty()) {
        return std::nullopt;
    }
    std::string list;
    for (const auto& name : names) {
        // Names a and b give "'a', 'b'".
        list += (list.empty() ? "'" : ", '") + name + "'";
    }
    return names.size() == 1 ? "member " + list + " is not a finite number"
                             : "members " + list + " are not finite numbers";
}

} // namespace spr
