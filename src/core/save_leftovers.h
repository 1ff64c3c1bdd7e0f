// The names a save gives what it makes beside its target, read back by a later save that clears
// what killed saves left: a leading dot, the target's name (or its first part), a dot, the saving
// process's id, a dot, then letters, digits and dots with at least one '~'. Both systems' file
// helpers name their temporaries so and read them with this one rule.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace spr {

// The process that made `name`, when it is a save's leftover named after `prefix` (the leading dot,
// the target's name and the dot after it); 0 when it is not. Ten digits at the most, so a planted
// name cannot make the number overflow.
inline std::uint64_t saveLeftoverOwner(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) {
        return 0;
    }
    name.remove_prefix(prefix.size());
    std::size_t digits = 0;
    while (digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || digits == name.size() || name[digits] != '.') {
        return 0;
    }
    const std::string_view tail = name.substr(digits + 1);
    if (tail.find('~') == std::string_view::npos) {
        return 0;
    }
    for (const char c : tail) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             c == '.' || c == '~';
        if (!allowed) {
            return 0;
        }
    }
    std::uint64_t owner = 0;
    std::from_chars(name.data(), name.data() + digits, owner);
    return owner;
}

} // namespace spr
