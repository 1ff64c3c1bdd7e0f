// The design state as JSON, driven by the record's field table and the table of working values.
#include "cli_support.h"
#include "core/design_fields.h"
#include "core/finite_members.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace spr::cli {
namespace {

using nlohmann::json;

// Turns a design into one JSON object and lays such an object back over a design. Both directions
// use the same two tables: one gives the type and byte offset of each record field, the other
// gives member pointers for the working values. Section points are nested arrays and have their
// own pair of helpers. Printing refuses non-finite numbers, while reading is a partial update that
// checks the kind of each value before storing it.
template <typename T> T loadAt(const spring_t& r, std::size_t offset) {
    T v{};
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&r) + offset, sizeof v);
    return v;
}
// The number of bytes written follows from the value's type, so the converter chosen by the caller
// must match the field: numberOf gives 8 bytes, floatOf 4. Copying with memcpy also works at
// offsets that are not aligned for T.
template <typename T> void storeAt(spring_t& r, std::size_t offset, T v) {
    std::memcpy(reinterpret_cast<unsigned char*>(&r) + offset, &v, sizeof v);
}

// Returns a reference to the array, not a pointer, so the size 21 stays in the type. It refers to
// the record's own bytes: writing through it changes the record.
char (&textAt(spring_t& r, std::size_t offset))[21] {
    return *reinterpret_cast<char(*)[21]>(reinterpret_cast<char*>(&r) + offset);
}
const char (&textAt(const spring_t& r, std::size_t offset))[21] {
    return *reinterpret_cast<const char(*)[21]>(reinterpret_cast<const char*>(&r) + offset);
}

[[noreturn]] void wrongKind(const std::string& source, const std::string& name, const char* expected) {
    throw CommandError("file '" + source + "': member '" + name + "' must be " + expected);
}

double numberOf(const json& v, const std::string& source, const std::string& name) {
    // Integers count as numbers here, so 5 is read as 5.0, but the text "5" is refused.
    if (!v.is_number()) {
        wrongKind(source, name, "a number");
    }
    return v.get<double>();
}

// A single-precision member takes only what a float holds; beyond it the cast would give an
// infinity that no file of the module can carry.
float floatOf(const json& v, const std::string& source, const std::string& name) {
    const double wide = numberOf(v, source, name);
    // Compared as a double, before narrowing. 1e39 is refused, while a tiny value such as 1e-50
    // passes and becomes 0.
    if (std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
        throw CommandError("file '" + source + "': member '" + name + "' is out of range: " + v.dump() +
                           " is beyond the single-precision limit of " +
                           std::to_string(std::numeric_limits<float>::max()));
    }
    return static_cast<float>(wide);
}

template <typename Int> Int integerOf(const json& v, const std::string& source, const std::string& name) {
    // The JSON library holds 5.0 as a floating-point number, so it is refused here although its
    // value is whole.
    if (!v.is_number_integer()) {
        wrongKind(source, name, "an integer");
    }
    // JSON keeps a non-negative integer unsigned; read as signed, one above the signed range would
    // wrap to a negative number that passes the check.
    const bool inRange =
        v.is_number_unsigned()
            ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())
            : std::in_range<Int>(v.get<std::int64_t>());
    if (!inRange) {
        throw CommandError("file '" + source + "': member '" + name + "' is out of range: " + v.dump() +
                           " is not between " + std::to_string(std::numeric_limits<Int>::min()) + " and " +
                           std::to_string(std::numeric_limits<Int>::max()));
    }
    // Reads through the same signedness as the check, so the cast cannot change the value.
    return v.is_number_unsigned() ? static_cast<Int>(v.get<std::uint64_t>())
                                  : static_cast<Int>(v.get<std::int64_t>());
}

std::string textOf(const json& v, const std::string& source, const std::string& name) {
    if (!v.is_string()) {
        wrongKind(source, name, "a text");
    }
    return v.get<std::string>();
}

json pointsToJson(const SpringDesign& d) {
    json sets = json::array();
    // Every set is written, used or not, so a set's position in the array is its index in the
    // design.
    for (const auto& set : d.sectionPoints) {
        json pts = json::array();
        for (const auto& p : set) {
            pts.push_back({p.x, p.y});
        }
        sets.push_back(std::move(pts));
    }
    return sets;
}

void pointsFromJson(SpringDesign& d, const json& v, const std::string& source) {
    // Fewer sets are accepted: an array of two replaces sets 0 and 1 and leaves the others as they
    // were, and an empty array changes nothing. More than kSectionPointSets would run past the
    // design's storage.
    if (!v.is_array() || v.size() > kSectionPointSets) {
        wrongKind(source, "sectionPoints", "an array of at most 20 sets of six [x, y] points");
    }
    for (std::size_t k = 0; k < v.size(); ++k) {
        const auto& set = v[k];
        if (!set.is_array() || set.size() != 6) {
            wrongKind(source, "sectionPoints", "an array of sets of six [x, y] points");
        }
        for (std::size_t i = 0; i < 6; ++i) {
            const auto& p = set[i];
            // A null coordinate is refused here, unlike a null member, which is skipped before
            // this function is reached.
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                wrongKind(source, "sectionPoints", "an array of sets of six [x, y] points");
            }
            d.sectionPoints[k][i] = {p[0].get<double>(), p[1].get<double>()};
        }
    }
}

} // namespace

json stateToJson(const SpringDesign& design) {
    // JSON has no NaN or infinity (they would print as null and read back as "unchanged").
    if (const auto refused = nonFiniteMessage(design)) {
        throw CommandError("the state cannot be printed: " + *refused);
    }
    json out = json::object();
    const spring_t& r = design.paramBlock;
    for (const auto& f : kRecordFields) {
        switch (f.type) {
        case FieldType::F64:
            out[f.name] = loadAt<double>(r, f.offset);
            break;
        case FieldType::F32:
            // Widening is exact, so the value survives the round trip: 0.1f prints as
            // 0.10000000149011612 and narrows back to the same float.
            out[f.name] = static_cast<double>(loadAt<float>(r, f.offset));
            break;
        case FieldType::I32:
            out[f.name] = loadAt<std::int32_t>(r, f.offset);
            break;
        case FieldType::Text21:
            out[f.name] = recordText(textAt(r, f.offset));
            break;
        }
    }
    for (const auto& f : kDesignFields) {
        // The table holds pointers to members of different types, so the lambda is instantiated
        // for each one. The if constexpr chain compiles only the branch that fits: floats are
        // widened as above, enums are written through recordValue, and the rest are assigned
        // directly.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(design.*member)>;
                if constexpr (std::is_same_v<T, float>) {
                    out[f.name] = static_cast<double>(design.*member);
                } else if constexpr (std::is_enum_v<T>) {
                    out[f.name] = recordValue(design.*member);
                } else {
                    out[f.name] = design.*member;
                }
            },
            f.member);
    }
    out["sectionPoints"] = pointsToJson(design);
    return out;
}

// Members are applied one at a time in the object's iteration order. An exception therefore leaves
// the earlier ones already stored, and the caller should discard the design.
void applyStateJson(SpringDesign& design, const json& in, const std::string& source) {
    if (!in.is_object()) {
        throw CommandError("file '" + source + "': the state must be a JSON object");
    }
    spring_t& r = design.paramBlock;
    // Named members rather than a structured binding, which a lambda of clang 14 cannot capture.
    for (const auto& item : in.items()) {
        const std::string& name = item.key();
        const json& value = item.value();
        // A null (what JSON makes of a NaN or an infinity) keeps the member as it is.
        if (value.is_null()) {
            continue;
        }
        // The record table is searched first, so a name found there never reaches the special
        // names or the working values below.
        if (const RecordField* f = findRecordField(name)) {
            switch (f->type) {
            case FieldType::F64:
                storeAt(r, f->offset, numberOf(value, source, name));
                break;
            case FieldType::F32:
                storeAt(r, f->offset, floatOf(value, source, name));
                break;
            case FieldType::I32:
                storeAt(r, f->offset, integerOf<std::int32_t>(value, source, name));
                break;
            case FieldType::Text21: {
                const std::string text = textOf(value, source, name);
                // An unchanged text keeps its bytes, including any after the terminating zero.
                if (recordText(textAt(r, f->offset)) != text) {
                    setRecordText(textAt(r, f->offset), text);
                }
                break;
            }
            }
            continue;
        }
        if (name == "sectionPoints") {
            pointsFromJson(design, value, source);
            continue;
        }
        // Refused by name ahead of the table search, so the message can say why instead of
        // reporting an unknown member.
        if (name == "libraryDir") {
            throw CommandError("file '" + source +
                               "': 'libraryDir' is not part of the state: the command always uses the "
                               "files beside itself");
        }
        bool known = false;
        for (const auto& f : kDesignFields) {
            if (name != f.name) {
                continue;
            }
            known = true;
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(design.*member)>;
                    // The order of the branches matters: float is also a floating-point type, so
                    // it must be caught before the general case to get its range check. For an
                    // enum, the range checked is that of its underlying type, not its list of
                    // enumerators.
                    if constexpr (std::is_same_v<T, std::string>) {
                        design.*member = textOf(value, source, name);
                    } else if constexpr (std::is_same_v<T, float>) {
                        design.*member = floatOf(value, source, name);
                    } else if constexpr (std::is_floating_point_v<T>) {
                        design.*member = numberOf(value, source, name);
                    } else if constexpr (std::is_enum_v<T>) {
                        // The number as it stands, like the record's kinds: the state keeps what it read.
                        design.*member =
                            static_cast<T>(integerOf<std::underlying_type_t<T>>(value, source, name));
                    } else {
                        design.*member = integerOf<T>(value, source, name);
                    }
                },
                f.member);
            break;
        }
        // A misspelt name that carries a value stops the command here instead of being silently
        // ignored.
        if (!known) {
            throw CommandError("file '" + source + "': unknown member '" + name + "'");
        }
    }
}

} // namespace spr::cli
