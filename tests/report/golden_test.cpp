// Golden files of the data file and the state file, compared byte for byte. A difference leaves the
// actual output beside the golden file as <name>.actual; scripts/promote_golden.sh promotes it after review.
#include "core/loaded_data.h"
#include "fixtures.h"
#include "golden.h"
#include "report/source_data_file.h"
#include "report/state_file.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace spr::test {
namespace {

TEST(Golden, SourceDataFiles) {
    compareWithGolden("gost_design.tlv", sourceDataFileText(gostDesign()));
    compareWithGolden("nati_design.tlv", sourceDataFileText(natiDesign()));
    compareWithGolden("gost_verify.tlv", sourceDataFileText(gostVerify()));
    compareWithGolden("nati_verify.tlv", sourceDataFileText(natiVerify()));
}

TEST(Golden, StateFiles) {
    compareWithGolden("gost.tas", stateFileText(gostDesign()));
    compareWithGolden("nati.tas", stateFileText(natiVerify()));
}

// Files already in the field must keep loading the same way.
TEST(Golden, GoldenFilesLoadBack) {
    SpringDesign d;
    readSourceData(d, slurp(kGoldenDir + "nati_verify.tlv"));
    EXPECT_EQ(recordText(d.paramBlock.materialName), kLongMaterial);
    EXPECT_DOUBLE_EQ(d.paramBlock.maxTravel, 1.75);
    SpringDesign s;
    ASSERT_TRUE(readStateFile(s, Dictionary{}, slurp(kGoldenDir + "gost.tas"), "gost.tas").ok());
    EXPECT_EQ(s.paramBlock.selectedRowNumber, 12);
}

} // namespace
} // namespace spr::test
