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
/* On Windows the host's application object is a COM IDispatch (CreateVeldarObject of vAPI5.dll); the
   module brings these calls itself, over IDispatch::Invoke. */
#define VELDAR_API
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
#include <type_traits>
#include <utility>
#include <vector>

namespace spr::host {

// The host's numbers, named once for the module and the stand-in. Dispatch numbers are per kind of
// object: each enum lists what one kind of object answers.
enum class ApplicationMember : int32_t { newModelDocument = 2, currentModelDocument = 3 };
enum class DocumentMember : int32_t {
    text1 = 1,
    text2 = 2,
    text3 = 3,
    createModelDocument = 5,
    partByIndex = 7,
    closeModelDocument = 8, // takes back a document whose build failed
    applyDocumentSettings = 9,
    setting41 = 41,
};
enum class PartMember : int32_t { name = 1, partAppearance = 10, refreshPart = 12, entityByType = 17 };
enum class AppearanceMember : int32_t {
    colour = 1,
    value2 = 2,
    value3 = 3,
    value4 = 4,
    value5 = 5,
    value6 = 6,
    value7 = 7,
};
enum class EntityMember : int32_t { entityDefinition = 5, buildEntity = 9 };
enum class SketchMember : int32_t { closeSketchEditor = 2, setSketchPlane = 3, openSketchEditor = 9 };
enum class SketchEditorMember : int32_t { sketchSegment = 2 };
enum class RotationMember : int32_t {
    direction = 1,
    setProfileSketch = 3,
    sweepSettings = 6,
    wallSettings = 10
};
enum class WallMember : int32_t { thinWall = 4 };

// The entity types part.entityByType creates.
enum class EntityType : int16_t {
    planeXY = 1,
    planeXZ = 2,
    planeYZ = 3,
    sketch = 5,
    baseRotation = 27,
    addedRotation = 28,
};
// The line styles of sketchEditor.sketchSegment that shape a profile (others are drawing aids).
enum class SketchLine : int32_t { main = 1, axis = 3 };
// The index of document.partByIndex that stands for the whole part.
inline constexpr int32_t kWholePart = -3;

// The host's number of one of these names.
template <typename Name> constexpr std::underlying_type_t<Name> number(Name name) {
    return static_cast<std::underlying_type_t<Name>>(name);
}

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

template <typename Member>
VResult callMethod(const VObject& object, Member member, std::initializer_list<VArg> args = {}) {
    return invoke(object, number(member), VELDAR_METHOD, args);
}

template <typename Member> void putProperty(const VObject& object, Member member, const VArg& value) {
    invoke(object, number(member), VELDAR_PROPERTY_PUT, {value});
}

inline VObject createVeldarObject() {
    return VObject::adopt(CreateVeldarObject());
}

} // namespace spr::host
#endif
