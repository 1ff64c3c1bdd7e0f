// What every entry point of the 2D interface shares: the call log entry that starts a call and the
// checks of what the caller hands over.
#pragma once

#include "host_state.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace spr::vapi2d5 {

struct Bytes {
    const void* p;
    std::size_t n;
};

inline void arg(CallLog& log, std::int32_t v) {
    log.integer(v);
}
inline void arg(CallLog& log, double v) {
    log.real(v);
}
inline void arg(CallLog& log, const char* v) {
    log.text(v);
}
inline void arg(CallLog& log, Bytes v) {
    log.bytes(v.p, v.n);
}

// Starts a call: records it and forgets the previous refusal.
template <typename... Args> HostState& enter(const char* name, Args... args) {
    HostState& h = host();
    h.refusal.clear();
    h.log.begin(name);
    (arg(h.log, args), ...);
    return h;
}

inline std::string boundedText(const char* p, std::size_t capacity) {
    return std::string(p, strnlen(p, capacity));
}

inline int32_t copyOut(const void* from, std::size_t available, void* to, int32_t size) {
    const std::size_t n = std::min(available, static_cast<std::size_t>(size));
    std::memcpy(to, from, n);
    return static_cast<int32_t>(n);
}

// The largest record a caller may hand over in one call.
constexpr int32_t kMaxItemSize = 65536;

} // namespace spr::vapi2d5
