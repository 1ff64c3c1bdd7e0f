// Record numbers to kinds.
#include "core/record_kinds.h"

#include <cstring>

namespace spr {

// Turns the numbers and name bytes of a spring record into enum values and back. Each number
// lookup compares the value with its listed kinds through recordValue, so the numbers themselves
// stand only in the enum declarations, and a number that matches none gives nullopt. Methods go by
// name instead: methodName holds the spellings, and both reading and writing take them from there.
std::optional<CalcKind> calcKindOf(std::int32_t value) {
    // A kind added to the enum must be added to this list too, or its number reads as nullopt.
    for (const CalcKind kind : {CalcKind::None, CalcKind::Design, CalcKind::Verification}) {
        if (value == recordValue(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<DrawingKind> drawingKindOf(std::int32_t value) {
    for (const DrawingKind kind : {DrawingKind::Detail, DrawingKind::Assembly}) {
        if (value == recordValue(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<ImageKind> imageKindOf(std::int32_t value) {
    for (const ImageKind kind : {ImageKind::View, ImageKind::Section, ImageKind::CrossSection}) {
        if (value == recordValue(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

// A number outside the list, such as 3, gives nullopt, and isParallel is then false.
std::optional<AssemblyScheme> assemblySchemeOf(std::int32_t value) {
    for (const AssemblyScheme scheme :
         {AssemblyScheme::Series1, AssemblyScheme::Series2, AssemblyScheme::Parallel}) {
        if (value == recordValue(scheme)) {
            return scheme;
        }
    }
    return std::nullopt;
}

std::string_view methodName(Method method) {
    switch (method) {
    case Method::Gost:
        return "GOST";
    case Method::Nati:
        return "NATI";
    }
    return {};
}

std::optional<Method> methodOf(std::string_view name) {
    for (const Method method : {Method::Gost, Method::Nati}) {
        // The match is exact, case included: "gost" gives nullopt.
        if (name == methodName(method)) {
            return method;
        }
    }
    return std::nullopt;
}

std::optional<Method> methodOf(const spring_t& r) {
    // A name that fills the whole field has no terminating zero, so the search stops at the
    // field's size and all its bytes are then the name.
    const void* zero = std::memchr(r.methodName, 0, sizeof r.methodName);
    const std::size_t n = zero != nullptr
                              ? static_cast<std::size_t>(static_cast<const char*>(zero) - r.methodName)
                              : sizeof r.methodName;
    return methodOf(std::string_view(r.methodName, n));
}

void setMethod(spring_t& r, Method method) {
    setRecordText(r.methodName, methodName(method));
}

ImageKind imageKindFromRecord(std::int32_t value) {
    return imageKindOf(value).value_or(ImageKind::View);
}

} // namespace spr
