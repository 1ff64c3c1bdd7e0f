// Record numbers to kinds.
#include "core/record_kinds.h"

namespace spr {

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

std::optional<AssemblyScheme> assemblySchemeOf(std::int32_t value) {
    for (const AssemblyScheme scheme :
         {AssemblyScheme::Series1, AssemblyScheme::Series2, AssemblyScheme::Parallel}) {
        if (value == recordValue(scheme)) {
            return scheme;
        }
    }
    return std::nullopt;
}

ImageKind imageKindFromRecord(std::int32_t value) {
    return imageKindOf(value).value_or(ImageKind::View);
}

} // namespace spr
