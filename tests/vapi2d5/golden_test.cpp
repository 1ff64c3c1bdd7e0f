// Golden files of the stand-in's drawing file, its SVG and its attribute library, compared byte for
// byte. A difference leaves the actual output beside the golden file as <name>.actual;
// scripts/promote_golden.sh promotes it after review.
#include "sample_drawing.h"

#include <fstream>
#include <sstream>

namespace {

const std::string kGoldenDir = std::string(SPR_SOURCE_DIR) + "/tests/vapi2d5/golden/";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void compareWithGolden(const std::string& name, const std::string& actualFile) {
    const std::string golden = kGoldenDir + name;
    const std::string actualPath = golden + ".actual";
    const std::string actual = slurp(actualFile);
    if (std::filesystem::exists(golden) && slurp(golden) == actual) {
        std::filesystem::remove(actualPath);
        return;
    }
    std::ofstream(actualPath, std::ios::binary) << actual;
    ADD_FAILURE() << name << " differs from its golden file (or has none); the output is in " << actualPath;
}

// The document file and the SVG of the sample drawing against their golden files.
class DocumentGolden : public HostTest {};

TEST_F(DocumentGolden, SampleDrawingMatchesItsGoldenFiles) {
    buildSampleDrawing();
    host::saveDocument(host::currentDocument(), file("sample.vdoc"));
    compareWithGolden("sample.vdoc", file("sample.vdoc"));
    host::exportSvg(host::currentDocument(), file("sample.svg"));
    compareWithGolden("sample.svg", file("sample.svg"));

    const vlRef columns = CreateArray(VL_ARRAY_ATTR_COLUMNS, 0);
    VlAttrColumnItem item{};
    const std::string title = cp("Класс пружины");
    std::memcpy(item.title, title.data(), title.size());
    item.type = 7;
    item.value[0] = '1';
    AddArrayItem(columns, -1, &item, sizeof item);
    VlAttrTypeRecord type{};
    type.key1 = 10;
    type.key2 = 20;
    type.key3 = 30;
    const std::string name = cp("Пружина тарельчатая40.00x20.40x 2.00x 0.90");
    std::memcpy(type.name, name.data(), name.size());
    type.rowCount = 1;
    type.visible = 1;
    type.columns = columns;
    ASSERT_EQ(vlCreateAttrType(&type, file("spr_tar.lat").c_str()), 1);
    compareWithGolden("spr_tar.lat", file("spr_tar.lat"));
}

// Drawings and libraries already written must keep opening the same way.
TEST_F(DocumentGolden, GoldenFilesOpen) {
    host::openDocument(kGoldenDir + "sample.vdoc");
    const host::Document& doc = host::currentDocument();
    const auto macros = doc.objectsOf(host::ObjectKind::Macro);
    ASSERT_EQ(macros.size(), 2u);
    const auto first = springRecord(1);
    EXPECT_EQ(macros[0]->record, std::vector<std::uint8_t>(first.begin(), first.end()));
    EXPECT_EQ(doc.requirements->lines.at(1), cp("2. Модуль упругости 206000.00 МПа."));
    EXPECT_EQ(doc.specification.at(0).kind, VL_SPC_KIND_GOST);
    const auto types = host::readAttributeLibrary(kGoldenDir + "spr_tar.lat");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(std::string(types[0].columns.at(0).title), cp("Класс пружины"));
}

} // namespace
