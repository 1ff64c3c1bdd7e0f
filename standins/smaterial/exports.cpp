// The two exports of the materials module: the picker and the about box, each shown modally over
// the caller's window.
#include "core/cp1251.h"
#include "picker.h"

#include <QApplication>
#include <memory>
#include <string>

namespace {

// The answer stays here until the caller releases the library.
std::string answerBuffer;

// A caller without a running application (a plain program) still gets its window.
std::unique_ptr<QApplication> applicationForCall() {
    if (QApplication::instance() != nullptr) {
        return nullptr;
    }
    static int argc = 1;
    static char name[] = "sMaterial";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

QWidget* ownerOf(uintptr_t mainWindow) {
    return mainWindow != 0 ? QWidget::find(static_cast<WId>(mainWindow)) : nullptr;
}

} // namespace

extern "C" {

SMATERIAL_API void SMATERIAL_CALL EXP_sMaterial(uintptr_t mainWindow, const char* request,
                                                uint8_t /*reserved*/, char** answer, uint8_t* chosen) {
    const auto application = applicationForCall();
    const std::string text = spr::cp1251ToUtf8(request != nullptr ? request : "");
    const std::string name = text.substr(0, text.find('#'));
    spr::smaterial::PickerDialog picker(spr::smaterial::loadCatalogue(spr::smaterial::cataloguePath()), name,
                                        ownerOf(mainWindow));
    const bool accepted = picker.exec() == QDialog::Accepted && picker.chosen().has_value();
    answerBuffer = accepted ? spr::smaterial::answerFor(*picker.chosen()) : std::string();
    if (answer != nullptr) {
        *answer = answerBuffer.data();
    }
    if (chosen != nullptr) {
        *chosen = accepted ? 1 : 0;
    }
}

SMATERIAL_API void SMATERIAL_CALL ExpAboutProgramm(uintptr_t mainWindow, const char* moduleFile,
                                                   uint8_t /*reserved*/) {
    const auto application = applicationForCall();
    spr::smaterial::AboutDialog about(spr::cp1251ToUtf8(moduleFile != nullptr ? moduleFile : ""),
                                      ownerOf(mainWindow));
    about.exec();
}
}
