// The host's automation object as the module sees it: late-bound, reference-counted objects called
// by dispatch number with typed arguments, behind a plain C interface and a small C++ wrapper.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(VELDAR_BUILDING_HOST)
#define VELDAR_API __declspec(dllexport)
#elif defined(_WIN32)
#define VELDAR_API __declspec(dllimport)
#elif defined(VELDAR_BUILDING_HOST)
#define VELDAR_API __attribute__((visibility("default")))
#else
#define VELDAR_API
#endif

typedef struct VeldarObject VeldarObject;

// What a value holds. Texts are UTF-16 and zero-terminated; a null text stands for an empty text.
enum VeldarKind {
    VELDAR_EMPTY = 0,
    VELDAR_BOOL = 1,
    VELDAR_I16 = 2,
    VELDAR_I32 = 3,
    VELDAR_F64 = 4,
    VELDAR_TEXT = 5,
    VELDAR_OBJECT = 6
};

// How a dispatch number is called.
enum VeldarCall { VELDAR_METHOD = 1, VELDAR_PROPERTY_PUT = 4 };

typedef struct VeldarValue {
    int32_t kind; // enum VeldarKind
    union {
        int32_t boolean; // 0 false, anything else true
        int16_t i16;
        int32_t i32;
        double f64;
        const uint16_t* text;
        VeldarObject* object;
    } v;
} VeldarValue;

// The application object with one reference for the caller, or null when the host has none.
VELDAR_API VeldarObject* CreateVeldarObject(void);
VELDAR_API void VeldarAddRef(VeldarObject* object);
VELDAR_API void VeldarRelease(VeldarObject* object);

// Calls `dispid` on `object`. Returns 0 and sets *result (an object result carries one reference
// for the caller; a text result is the host's until VeldarClearValue). On a host error returns
// non-zero, leaves *result empty and sets *errorText to a UTF-8 text to be freed with
// VeldarFreeText. Arguments are in call order.
VELDAR_API int32_t VeldarInvoke(VeldarObject* object, int32_t dispid, int32_t call, const VeldarValue* args,
                                int32_t argCount, VeldarValue* result, char** errorText);
// Releases what a result holds (the object reference or the text) and empties it.
VELDAR_API void VeldarClearValue(VeldarValue* value);
VELDAR_API void VeldarFreeText(char* text);

#ifdef __cplusplus
} // extern "C"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spr::host {

// An error raised by the host during a call; what() is the host's text.
struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One reference to a host object; copying adds a reference, destruction releases it.
class VObject {
public:
    VObject() = default;
    // Takes over a reference the caller already owns.
    static VObject adopt(VeldarObject* raw) {
        VObject o;
        o.raw_ = raw;
        return o;
    }
    VObject(const VObject& other) : raw_(other.raw_) {
        if (raw_ != nullptr) {
            VeldarAddRef(raw_);
        }
    }
    VObject(VObject&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
    VObject& operator=(VObject other) noexcept {
        std::swap(raw_, other.raw_);
        return *this;
    }
    ~VObject() { reset(); }

    void reset() {
        if (raw_ != nullptr) {
            VeldarRelease(std::exchange(raw_, nullptr));
        }
    }
    explicit operator bool() const { return raw_ != nullptr; }
    VeldarObject* get() const { return raw_; }

private:
    VeldarObject* raw_ = nullptr;
};

// An argument; a text argument keeps its UTF-16 copy alive for the call.
class VArg {
public:
    static VArg boolean(bool b) {
        return VArg(VELDAR_BOOL, [&](VeldarValue& v) { v.v.boolean = b ? 1 : 0; });
    }
    static VArg i16(int16_t i) {
        return VArg(VELDAR_I16, [&](VeldarValue& v) { v.v.i16 = i; });
    }
    static VArg i32(int32_t i) {
        return VArg(VELDAR_I32, [&](VeldarValue& v) { v.v.i32 = i; });
    }
    static VArg f64(double d) {
        return VArg(VELDAR_F64, [&](VeldarValue& v) { v.v.f64 = d; });
    }
    static VArg object(const VObject& o) {
        return VArg(VELDAR_OBJECT, [&](VeldarValue& v) { v.v.object = o.get(); });
    }
    static VArg text(std::u16string_view t) {
        VArg a(VELDAR_TEXT, [](VeldarValue& v) { v.v.text = nullptr; });
        a.text_.assign(t.begin(), t.end());
        return a;
    }

    VeldarValue value() const {
        VeldarValue v = value_;
        if (v.kind == VELDAR_TEXT) {
            // An empty text goes to the host as a null text.
            v.v.text = text_.empty() ? nullptr : reinterpret_cast<const uint16_t*>(text_.c_str());
        }
        return v;
    }

private:
    template <typename Fill> VArg(int32_t kind, Fill fill) {
        value_.kind = kind;
        fill(value_);
    }
    VeldarValue value_{};
    std::u16string text_;
};

// A typed result. A result of another kind than asked for reads as false, zero or no object.
class VResult {
public:
    VResult() { value_.kind = VELDAR_EMPTY; }
    explicit VResult(VeldarValue v) : value_(v) {}
    VResult(const VResult&) = delete;
    VResult& operator=(const VResult&) = delete;
    VResult(VResult&& other) noexcept : value_(other.value_) { other.value_.kind = VELDAR_EMPTY; }
    ~VResult() { VeldarClearValue(&value_); }

    int32_t kind() const { return value_.kind; }
    bool asBool() const { return value_.kind == VELDAR_BOOL && value_.v.boolean != 0; }
    int32_t asI32() const { return value_.kind == VELDAR_I32 ? value_.v.i32 : 0; }
    // Moves the reference out of the result.
    VObject takeObject() {
        if (value_.kind != VELDAR_OBJECT) {
            return {};
        }
        value_.kind = VELDAR_EMPTY;
        return VObject::adopt(value_.v.object);
    }

private:
    VeldarValue value_{};
};

inline VResult invoke(const VObject& object, int32_t dispid, int32_t call, std::initializer_list<VArg> args) {
    std::vector<VeldarValue> values;
    values.reserve(args.size());
    for (const auto& a : args) {
        values.push_back(a.value());
    }
    VeldarValue result{};
    char* error = nullptr;
    const int32_t rc = VeldarInvoke(object.get(), dispid, call, values.data(),
                                    static_cast<int32_t>(values.size()), &result, &error);
    if (rc != 0) {
        std::string text = error != nullptr ? std::string(error) : std::string("host call failed");
        VeldarFreeText(error);
        throw HostError(text);
    }
    return VResult(result);
}

inline VResult callMethod(const VObject& object, int32_t dispid, std::initializer_list<VArg> args = {}) {
    return invoke(object, dispid, VELDAR_METHOD, args);
}

inline void putProperty(const VObject& object, int32_t dispid, const VArg& value) {
    invoke(object, dispid, VELDAR_PROPERTY_PUT, {value});
}

inline VObject createVeldarObject() {
    return VObject::adopt(CreateVeldarObject());
}

} // namespace spr::host
#endif
