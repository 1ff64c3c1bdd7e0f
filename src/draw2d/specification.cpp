// The specification line of the placed springs and the spring's attribute type.
#include "core/cp1251.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "draw2d/drawing_operations.h"
#include "draw2d/drawing_texts.h"
#include "host/vapi2d5.h"

#include <algorithm>
#include <cstring>

namespace spr {
namespace {

// A zero-terminated code-page text in a fixed field, cut to fit.
template <std::size_t N> void putText(char (&field)[N], const std::string& utf8) {
    // Conversion comes before the cut because N counts code-page bytes. With one byte per
    // character the cut cannot split a letter, and a field of 8 keeps at most 7 characters plus
    // the zero.
    const std::string bytes = utf8ToCp1251(utf8);
    const std::size_t n = std::min(bytes.size(), N - 1);
    std::memcpy(field, bytes.data(), n);
    field[n] = '\0';
}

// Names no object: it works on the one being built, so it belongs between vlSpcObjectCreate and
// vlSpcObjectEnd.
void changeValue(int32_t column, const std::string& utf8) {
    const std::string bytes = utf8ToCp1251(utf8);
    vlSpcChangeValue(column, VL_SPC_FIRST_LINE, bytes.c_str(), VL_SPC_TEXT_VALUE);
}

} // namespace

// Builds one specification object for all the placed springs and returns its reference. 0 means
// that the design has no method, or that the host's create, end or edit-window call returned 0.
std::int32_t makeSpecificationObject(const SpringDesign& design, const Dictionary& words,
                                     const std::vector<std::int32_t>& placed) {
    const std::optional<Method> method = methodOf(design.paramBlock);
    if (!method) {
        return 0;
    }
    int32_t kind = 0;
    // There is no default branch: a new Method needs its own case here, or its object is created
    // with kind 0.
    switch (*method) {
    case Method::Nati:
        kind = VL_SPC_KIND_NATI;
        break;
    case Method::Gost:
        kind = VL_SPC_KIND_GOST;
        break;
    }
    if (vlSpcObjectCreate("graphic.lyt", VL_SPC_SECTION, kind, 0, 0, 0, 0) == 0) {
        return 0;
    }
    changeValue(VL_SPC_COLUMN_NAME, specificationNameText(design));
    changeValue(VL_SPC_COLUMN_QUANTITY, specificationQuantityText(design));
    changeValue(VL_SPC_COLUMN_KIND, specificationKindText(words));
    for (const vlRef ref : placed) {
        // `placed` may hold zero references; they are skipped, and the others are linked to the
        // object while it is still open.
        if (ref != 0) {
            vlSpcIncludeReference(ref, VL_SPC_LINK_OBJECT);
        }
    }
    const vlRef object = vlSpcObjectEnd();
    if (object == 0 || vlEditWindowSpcObject(object) == 0) {
        return 0;
    }
    return object;
}

// Describes the spring's attribute type to the host: first an array with one item per column, then
// a type record that refers to that array, created in the library file spr_tar.lat.
void createSpringAttributes(const SpringDesign& design, const LoadedData& data) {
    const spring_t& r = design.paramBlock;
    // Titles are dictionary keys, translated in the loop below, while the values are already
    // formatted text. Both are UTF-8 until putText converts them.
    const struct {
        const char* title;
        std::string value;
    } columns[] = {
        {"Класс пружины", formatInteger(r.springClass)},
        {"Тип пружины", formatInteger(r.executionType)},
        {"Точность изготовления", formatInteger(r.accuracyGroup)},
        {"Наружный диаметр", formatFixed(r.outerDiameter, 5, 2)},
        {"Внутренний диаметр", formatFixed(r.innerDiameter, 5, 2)},
        {"Толщина пружины", formatFixed(r.thickness, 5, 2)},
        {"Максимальный ход пружины", formatFixed(r.maxTravel, 5, 2)},
    };
    const vlRef array = CreateArray(VL_ARRAY_ATTR_COLUMNS, 0);
    for (const auto& column : columns) {
        // A fresh zeroed item for each column, so nothing of a longer title or value is carried
        // over from the column before.
        VlAttrColumnItem item{};
        putText(item.title, data.translate(column.title));
        item.type = 7;
        putText(item.value, column.value);
        AddArrayItem(array, -1, &item, static_cast<int32_t>(sizeof item));
    }
    VlAttrTypeRecord type{};
    type.key1 = 10;
    type.key2 = 20;
    type.key3 = 30;
    putText(type.name, attributeTypeName(design));
    type.rowCount = 1;
    type.visible = 1;
    // The record holds only the array's reference, so the columns are added before the type is
    // created.
    type.columns = array;
    const std::string library = libraryPath(data.libraryDir, "spr_tar.lat");
    vlCreateAttrType(&type, library.c_str());
}

} // namespace spr
