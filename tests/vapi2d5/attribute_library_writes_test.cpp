// The attribute library is written only when a type changes it: a build describes its spring's type
// on every run, and replacing the same bytes each time made every build wait for the disk.
#include "sample_drawing.h"

#include <cstring>
#include <sys/stat.h>

namespace {

class AttributeLibraryWrites : public HostTest {};

VlAttrTypeRecord springType(const char* name, const char* value) {
    const vlRef columns = CreateArray(VL_ARRAY_ATTR_COLUMNS, 0);
    VlAttrColumnItem item{};
    item.type = 7;
    std::strcpy(item.value, value);
    AddArrayItem(columns, -1, &item, sizeof item);
    VlAttrTypeRecord t{};
    const std::string n = cp(name);
    std::memcpy(t.name, n.data(), n.size());
    t.rowCount = 1;
    t.columns = columns;
    return t;
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(AttributeLibraryWrites, OnlyAChangedLibraryIsReplaced) {
    const std::string lib = file("spr_tar.lat");
    const VlAttrTypeRecord first = springType("Пружина тарельчатая40.00x20.40", "40.00");
    ASSERT_EQ(vlCreateAttrType(&first, lib.c_str()), 1);
    const struct {
        const char* what;
        VlAttrTypeRecord type;
        int number;
        bool replaced;
    } steps[] = {
        {"the same type again", springType("Пружина тарельчатая40.00x20.40", "40.00"), 1, false},
        {"the same name with another value", springType("Пружина тарельчатая40.00x20.40", "40.01"), 1, true},
        {"that value again", springType("Пружина тарельчатая40.00x20.40", "40.01"), 1, false},
        {"a new type", springType("Пружина тарельчатая 8.00x 4.20", " 8.00"), 2, true},
    };
    for (const auto& step : steps) {
        // A replace renames a new file over the old one, so the library's inode tells.
        const ino_t before = inodeOf(lib);
        ASSERT_NE(before, 0U);
        EXPECT_EQ(vlCreateAttrType(&step.type, lib.c_str()), step.number) << step.what;
        EXPECT_EQ(inodeOf(lib) != before, step.replaced) << step.what;
    }
    EXPECT_EQ(host::readAttributeLibrary(lib).size(), 2U);
}

} // namespace
