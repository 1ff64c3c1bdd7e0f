// What every window of one design run shares: the design state, the data the run loaded beside the
// module, the platform service, where the module's files are, the host window that owns the
// windows, the windows now open, and the one place where each window that the main window opens is
// opened.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"
#include "forms/window_openers.h"
#include "rules/calc_window_rules.h"

#include <QPointer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace spr::forms {

class PlatformService;
class TFr_dial_win;

struct RunContext {
    RunContext(SpringDesign& d, PlatformService& p) : design(d), platform(p) {}

    SpringDesign& design;
    PlatformService& platform;

    // The library folder, dictionary and reference table of this run: loaded by the run's start
    // (spr::startDesignRun) and the reloads (spr::reloadLibrary), read by everything else.
    LoadedData loaded;

    // The directory of the module's file, with a trailing separator: the reload of the main window
    // loads from it.
    std::string libraryDirectory;
    // The host's main window, owner of the module's windows for the run (may be none).
    QWidget* owner = nullptr;
    // The record of the macro being edited, as the host handed it over (an edit run only).
    std::optional<spring_t> editedRecord;

    WindowOpeners openers;

    // The current instances; the windows that come later add theirs here.
    TFr_dial_win* mainWindow = nullptr;
    QDialog* designForm = nullptr;
    QDialog* verifyForm = nullptr;
    QDialog* resultsForm = nullptr;
    QDialog* ownVariantForm = nullptr;
    // The report window while it is open: the source-data file is saved through its dialog.
    QDialog* reportForm = nullptr;

    // What the open calculation window's accepted "OK" read of its controls, while the results
    // window it opened (and the own-variant dialog over that) is open; they read it, never the
    // calculation window's widgets.
    std::optional<CalcInputs> calcInputs;

    // The windows' own flags for this run; no file and no engine operation sees them.
    std::int32_t calcAttempted = 0;      // a calculation window's "OK" was pressed: it keeps its input
    OuterBoxMarks outerBox;              // the outer-diameter box's list chosen, a character typed
    std::int16_t lastAnswer = 0;         // the answer of the last message box
    std::int32_t loadDialogAccepted = 0; // the open dialog of "Загрузить данные" was confirmed

    // The report template chosen last: another pair of kind and method keeps it.
    std::string reportTemplate;

    // The windows run modally now, innermost last; an error closes them all.
    std::vector<QPointer<QDialog>> openWindows;
    // Set when an error ended the run.
    bool aborted = false;
};

// The module's folder for the run: the one the caller named, else the library file's own.
std::string libraryDirectory(const RunContext& run);

// The headline over the reader's text when the reference table could not be read.
inline constexpr const char* kTableNotRead = "Справочная таблица пружин не прочитана.";

// The window messages and child windows belong to: the innermost open window, else the owner.
QWidget* activeWindow(const RunContext& run);

} // namespace spr::forms
