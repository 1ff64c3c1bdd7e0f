// window_pictures: the module's windows as a user sees them, grabbed offscreen into PNG files, for
// the pictures under docs/ that the README shows. Each window is made the way a run makes it, on
// the stand-in host, with the files beside the module and a typical accepted spring.
//
// usage: window_pictures OUT_DIR [NAME...]     (no NAME: every window of the table below)
//        SPR_DICTIONARY=FILE window_pictures ...   the windows through that dictionary
#include "calc/reference_workbooks.h"
#include "calc/spring_methods.h"
#include "core/cp1251.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "core/shared_library.h"
#include "forms/build_window.h"
#include "forms/check_window.h"
#include "forms/main_window.h"
#include "forms/own_variant_window.h"
#include "forms/platform_service.h"
#include "forms/proj_sch.h"
#include "forms/prov_sch.h"
#include "forms/report_view.h"
#include "forms/results_window.h"
#include "forms/scale_window.h"
#include "forms/translator.h"
#include "host/smaterial.h"
#include "report/report_variables.h"
#include "sample_springs.h"
#include "vapi2d5/standin.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace spr;
using namespace spr::forms;

// The spring the pictures show: a series package of three 40 x 20.4 x 2 discs of 60С2А.
spring_t typicalSpring() {
    return samples::acceptedSpring();
}

// The state of a run that has got as far as a calculation window with the typical spring: its
// deformation ratios chosen, the files beside the module known, the dictionary read.
SpringDesign& typicalCalcState(RunContext& run) {
    SpringDesign& d = run.design;
    d.paramBlock = typicalSpring();
    d.paramBlock.preloadRatio = 0.2;
    d.paramBlock.workingRatio = 0.5;
    run.loaded.libraryDir = run.libraryDirectory;
    run.loaded.dictionary.load(libraryPath(run.loaded.libraryDir, "spring.dic"));
    return d;
}

struct Picture {
    const char* name; // file name without .png
    // Makes the window on the run, shows it and returns it; the caller grabs and closes it.
    std::function<QWidget*(RunContext&)> show;
};

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> table = {
        {"main_window",
         [](RunContext& run) -> QWidget* {
             run.editedRecord = typicalSpring();
             run.design.paramBlock = typicalSpring();
             run.design.entryMode = EntryMode::Edit;
             auto* window = new TFr_dial_win(run, nullptr);
             run.design.paramBlock.executionType = 1;
             if (!window->reloadMainWindow()) {
                 delete window;
                 return nullptr;
             }
             window->show();
             return window;
         }},
        {"report_window",
         [](RunContext& run) -> QWidget* {
             // The report of the spring as accepting it leaves the state: the GOST method run on it.
             SpringDesign& d = typicalCalcState(run);
             d.paramBlock.elasticModulus = 206000;
             d.paramBlock.poissonRatio = 0.3;
             d.paramBlock.density = 7.85e-6;
             d.paramBlock.selectedRowNumber = 12;
             d.schemeText = "последовательная 1";
             computeGostSpring(d);
             auto* window = new TfrReportView(run, nullptr);
             window->loadReportTemplate(chooseReportTemplate(d, run.loaded).value_or(std::string()));
             window->show();
             return window;
         }},
        {"check_window",
         [](RunContext& run) -> QWidget* {
             // The accepted spring checked for half a million load cycles.
             SpringDesign& d = typicalCalcState(run);
             d.paramBlock.elasticModulus = 206000;
             d.paramBlock.poissonRatio = 0.3;
             computeGostSpring(d);
             auto* window = new TFr_din_check(run, nullptr);
             window->findChild<QLineEdit*>(QStringLiteral("edt_cycles"))->setText(QStringLiteral("500000"));
             window->show();
             window->Bt_calcClick();
             return window;
         }},
    };
    return table;
}

// The build window as it opens for the typical spring accepted in a new-spring run, turned to `page`.
QWidget* showBuildWindow(RunContext& run, BuildPage page) {
    run.design.paramBlock = typicalSpring();
    run.design.entryMode = EntryMode::New;
    run.design.paramBlock.drawingKind = page == BuildPage::Assembly ? 1 : 0;
    auto* window = new Tfr_dialogs(run, nullptr);
    if (page == BuildPage::Model3D) {
        // Halfway through building the package.
        window->showModelProgress();
        window->setModelProgress(4);
        return window;
    }
    window->show();
    return window;
}

const std::vector<Picture>& buildPictures() {
    static const std::vector<Picture> table = {
        {"build_window_detail", [](RunContext& run) { return showBuildWindow(run, BuildPage::Detail); }},
        {"build_window_assembly", [](RunContext& run) { return showBuildWindow(run, BuildPage::Assembly); }},
        {"build_window_3d", [](RunContext& run) { return showBuildWindow(run, BuildPage::Model3D); }},
        {"scale_window",
         [](RunContext& run) -> QWidget* {
             auto* window = new Tfr_scale(run, nullptr);
             window->show();
             return window;
         }},
    };
    return table;
}

// A calculation window as it opens in the run after the typical spring was designed.
QWidget* showCalcWindow(RunContext& run, bool verify) {
    SpringDesign& d = typicalCalcState(run);
    setCalcKind(d.paramBlock, verify ? CalcKind::Verification : CalcKind::Design);
    loadReferenceTable(d, run.loaded);
    QWidget* window = verify ? static_cast<QWidget*>(new TFr_prov_sch(run, nullptr))
                             : static_cast<QWidget*>(new TFr_proj_sch(run, nullptr));
    window->show();
    return window;
}

// The state as "OK" of the design window leaves it for D1 ≥ 40, D2 ≤ 30 and a working force of
// 2000 N: seven springs of the standard table qualify.
void designInputsStored(RunContext& run) {
    SpringDesign& d = typicalCalcState(run);
    d.paramBlock.elasticModulus = 213000;
    d.paramBlock.poissonRatio = 0.3;
    d.paramBlock.density = 7.85e-6;
    d.paramBlock.workingTravel = 3;
    d.outerDiameterLimit = 40;
    d.innerDiameterLimit = 30;
    loadReferenceTable(d, run.loaded);
}

const std::vector<Picture>& calcPictures() {
    static const std::vector<Picture> table = {
        {"design_window", [](RunContext& run) { return showCalcWindow(run, false); }},
        {"verify_window", [](RunContext& run) { return showCalcWindow(run, true); }},
        {"results_window",
         [](RunContext& run) -> QWidget* {
             designInputsStored(run);
             auto* window = new TFr_tab_gost(run, nullptr);
             window->show();
             return window;
         }},
        {"own_variant_window",
         [](RunContext& run) -> QWidget* {
             designInputsStored(run);
             static ResultsTable rows;
             auto* window = new TFr_dial_sv(run, rows, nullptr);
             window->show();
             return window;
         }},
    };
    return table;
}

// The picker of the materials module beside the module, as "Другой материал" opens it: grabbed
// while it runs, then cancelled.
bool grabMaterialsPicker(const QString& file) {
    const SharedLibrary module(libraryPath(moduleDirectory(), SMATERIAL_LIBRARY_FILE));
    const auto pick = module.function<ExpSMaterialFn>(SMATERIAL_EXPORT_PICK);
    if (pick == nullptr) {
        return false;
    }
    bool saved = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("sMaterialPicker") && top->isVisible()) {
                QApplication::processEvents();
                saved = top->grab().save(file);
                if (auto* dialog = qobject_cast<QDialog*>(top)) {
                    dialog->reject();
                }
            }
        }
    });
    char* answer = nullptr;
    std::uint8_t chosen = 0;
    const std::string request =
        utf8ToCp1251("60С2А#0.000#1#213000.000#1#0.000#0#0.300#1#0.000#0#0.000#0#1570.000#1#");
    pick(0, request.c_str(), 0, &answer, &chosen);
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: window_pictures OUT_DIR [NAME...]\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The state file of the host lands in a scratch directory, never in the user's own.
    QTemporaryDir userData;
    qputenv("SPR_TLV_DATA_DIR", userData.path().toLocal8Bit());
    // Stored window states are read from and written to a scratch directory too.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    std::vector<std::string> wanted(argv + 2, argv + argc);

    int status = 0;
    std::vector<Picture> all = pictures();
    all.insert(all.end(), buildPictures().begin(), buildPictures().end());
    all.insert(all.end(), calcPictures().begin(), calcPictures().end());
    for (const Picture& picture : all) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), picture.name) == wanted.end()) {
            continue;
        }
        vapi2d5::resetHost();
        SpringDesign design;
        QtPlatformService platform;
        RunContext run(design, platform);
        run.libraryDirectory = moduleDirectory();
        // A dictionary other than the one beside the module, to see the windows in another language.
        const QByteArray dictionary = qgetenv("SPR_DICTIONARY");
        QWidget* window = picture.show(run);
        if (window == nullptr) {
            std::fprintf(stderr, "window_pictures: %s could not be made\n", picture.name);
            status = 1;
            continue;
        }
        if (!dictionary.isEmpty()) {
            run.loaded.dictionary.load(dictionary.toStdString());
            translateWindow(window, run.loaded.dictionary);
        }
        QApplication::processEvents();
        const QString file = outDir + "/" + QString::fromLatin1(picture.name) + ".png";
        if (!window->grab().save(file)) {
            std::fprintf(stderr, "window_pictures: %s cannot be written\n", file.toLocal8Bit().constData());
            status = 1;
        } else {
            std::printf("%s\n", file.toLocal8Bit().constData());
        }
        window->close();
        delete window;
    }
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), "materials_picker") != wanted.end()) {
        const QString file = outDir + "/materials_picker.png";
        if (grabMaterialsPicker(file)) {
            std::printf("%s\n", file.toLocal8Bit().constData());
        } else {
            std::fprintf(stderr, "window_pictures: the materials picker could not be grabbed\n");
            status = 1;
        }
    }
    return status;
}
