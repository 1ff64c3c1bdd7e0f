// main of the window tests: offscreen unless told otherwise (also when CTest lists the tests), one
// application object for the whole binary.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
#ifdef _WIN32
    // Windows' offscreen platform knows no system font and falls back to 12 pt; a Windows desktop
    // gives dialogs its 9 pt one, as the Linux desktop does.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
