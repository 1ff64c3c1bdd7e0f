// main of the host program's tests: one application object for the whole binary, offscreen unless
// told otherwise (also when CTest lists the tests), with settings and per-user files of its own.
#include "kernel_leak_checks.h"
#include "qt_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Recent files and the module's per-user files go to a directory of the test's own.
    ::setenv("XDG_CONFIG_HOME", (spr::test::testDir() / "config").c_str(), 1);
    ::setenv("SPR_TLV_DATA_DIR", (spr::test::testDir() / "data").c_str(), 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(spr::test::testDir());
    return result;
}
