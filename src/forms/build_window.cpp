// The build-parameters window: widgets, stored properties, and the handlers that hand its state to
// the engine's rules and its OK to the 2D build.
#include "forms/build_window.h"

#include "draw2d/drawing_operations.h"
#include "forms/help.h"
#include "forms/platform_service.h"
#include "forms/radio_group.h"
#include "forms/run_context.h"
#include "forms/scale_window.h"
#include "forms/translator.h"
#include "forms/window_openers.h"
#include "model3d/model3d.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace spr::forms {
namespace {

// Builds the window in which the user picks the drawing kind, its options and the scale, and runs
// the 2D build from it. The choices live twice, in the widgets and in state_: a handler reads the
// widgets into state_, lets a rule function change it, then mirrors it back. Closing with OK or
// cancel writes the choices to QSettings, and the constructor reads them back. The same class also
// serves as a bare progress display for a 3D build, a mode that skips both the rules and the
// storing.
constexpr const char* kSettingsGroup = "fr_dialogs";
constexpr const char* kHelpTopic = "Hlp_SpringPlat_constr";

// The stored properties, by the names the form storage gives them.
struct StoredProperty {
    // The settings key and the state field it belongs to. The member pointer lets restoreStored()
    // and store() walk one table, so a key cannot be read into one field and written from another.
    const char* name;
    bool BuildWindowState::*member;
};
// A check box added here is stored and restored without further code, provided mirror() and
// readControls() handle its field too. Renaming a key drops the value users have already stored
// under it.
constexpr StoredProperty kStoredChecks[] = {
    {"chb_axial_line.Checked", &BuildWindowState::axialLine},
    {"chb_diagramm.Checked", &BuildWindowState::diagram},
    {"chb_obj_sizes.Checked", &BuildWindowState::dimensions},
    {"chb_object_specif.Checked", &BuildWindowState::specification},
    {"chb_schtamp.Checked", &BuildWindowState::titleBlock},
    {"chb_tex_tr.Checked", &BuildWindowState::requirements},
};
constexpr const char* kStoredScaleEnabled = "bt_scale.Enabled";

// The object name is more than a label: store() saves the focused widget's name and showEvent()
// finds the widget again by it. Names are plain Latin, captions are Cyrillic in UTF-8, hence the
// two conversions.
QCheckBox* checkBox(const char* name, const char* text, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* button(const char* name, const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QWidget* page(const char* name, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

Tfr_dialogs::Tfr_dialogs(RunContext& runContext, QWidget* parent)
    : ModuleWindow(runContext, kHelpTopic, parent), mainWindow_(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("fr_dialogs"));
    setWindowTitle(QStringLiteral("Параметры построения"));

    cmb_param_postr_ = new QComboBox(this);
    cmb_param_postr_->setObjectName(QStringLiteral("cmb_param_postr"));
    // The order of the items matters: cmb_param_postrClick() takes item 0 as the detail drawing
    // and the other as the assembly, and mirror() uses the DrawingKind value as the index.
    cmb_param_postr_->addItems({QStringLiteral("Деталировочный чертеж"), QStringLiteral("Сборочный чертеж")});

    pgc_postr_ = new QTabWidget(this);
    pgc_postr_->setObjectName(QStringLiteral("pgc_postr"));
    tbs_detal_ = page("tbs_detal", pgc_postr_);
    tbs_paket_ = page("tbs_paket", pgc_postr_);
    TabSheet1_ = page("TabSheet1", pgc_postr_);
    // The tab order has to match the values of BuildPage, since both mirror() and
    // pgc_postrChanging() cast between the enum and the tab index. showModelProgress() also
    // disables tabs 0 and 1 by number.
    pgc_postr_->addTab(tbs_detal_, QStringLiteral("Дет"));
    pgc_postr_->addTab(tbs_paket_, QStringLiteral("Сб"));
    pgc_postr_->addTab(TabSheet1_, QStringLiteral("3D"));

    chb_schtamp_ = checkBox("chb_schtamp", "Заполнить штамп", tbs_detal_);
    chb_tex_tr_ = checkBox("chb_tex_tr", "Технические требования", tbs_detal_);
    chb_diagramm_ = checkBox("chb_diagramm", "Отрисовка диаграммы", tbs_detal_);
    auto* detailLayout = new QVBoxLayout(tbs_detal_);
    detailLayout->addWidget(chb_schtamp_);
    detailLayout->addWidget(chb_tex_tr_);
    detailLayout->addWidget(chb_diagramm_);
    detailLayout->addStretch();

    rdg_izo_ = new RadioGroup(QString(), tbs_paket_);
    rdg_izo_->setObjectName(QStringLiteral("rdg_izo"));
    // The item order is tied to the image kind: mirror() casts the kind to an item index, and
    // readControls() turns the index back through imageKindFromRecord().
    rdg_izo_->addItem(QStringLiteral("Вид"));
    rdg_izo_->addItem(QStringLiteral("Разрез"));
    rdg_izo_->addItem(QStringLiteral("Сечение"));
    chb_obj_sizes_ = checkBox("chb_obj_sizes", "Отрисовать с размерами", tbs_paket_);
    chb_axial_line_ = checkBox("chb_axial_line", "Отрисовка осевой линии", tbs_paket_);
    chb_object_specif_ = checkBox("chb_object_specif", "Создать объект спецификации", tbs_paket_);
    auto* assemblyLayout = new QGridLayout(tbs_paket_);
    assemblyLayout->addWidget(rdg_izo_, 0, 0, 3, 1);
    assemblyLayout->addWidget(chb_obj_sizes_, 0, 1);
    assemblyLayout->addWidget(chb_axial_line_, 1, 1);
    assemblyLayout->addWidget(chb_object_specif_, 2, 1);
    assemblyLayout->setRowStretch(3, 1);

    pnl_3D_ = new QFrame(TabSheet1_);
    pnl_3D_->setObjectName(QStringLiteral("pnl_3D"));
    pnl_3D_->setFrameShape(QFrame::StyledPanel);
    Label1_ = new QLabel(QStringLiteral("Построение пружины"), pnl_3D_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    agProgress1_ = new QProgressBar(pnl_3D_);
    agProgress1_->setObjectName(QStringLiteral("agProgress1"));
    agProgress1_->setRange(0, kModelProgressEnd);
    agProgress1_->setValue(0);
    auto* panelLayout = new QVBoxLayout(pnl_3D_);
    panelLayout->addWidget(Label1_);
    panelLayout->addWidget(agProgress1_);
    auto* modelLayout = new QVBoxLayout(TabSheet1_);
    modelLayout->addWidget(pnl_3D_);
    modelLayout->addStretch();

    btn_diagr_ = button("btn_diagr", "Параметры размеров и диаграммы", this);
    // The second letter of the caption is a Latin c, as the window has always shown it.
    bt_scale_ = button("bt_scale", "Ма\x63штаб вида", this);
    Bt_ok_ = button("Bt_ok", "OK", this);
    Bt_cancel_ = button("Bt_cancel", "Отмена", this);
    Bt_Help_ = button("Bt_Help", "Справка", this);

    // The checks, the radio item and the scale button's state set from here on last until
    // restoreStored() mirrors state_ over them at the end of the constructor. To change what a
    // first opening shows, change the defaults of BuildWindowState. The hidden diagram controls
    // stay hidden, as mirror() sets the diagram box's check but not its visibility.
    chb_schtamp_->setChecked(true);
    chb_diagramm_->setVisible(false);
    chb_diagramm_->setEnabled(false);
    rdg_izo_->setItemIndex(0);
    chb_axial_line_->setChecked(true);
    chb_object_specif_->setChecked(true);
    btn_diagr_->setVisible(false);
    btn_diagr_->setEnabled(false);
    bt_scale_->setEnabled(false);
    Bt_ok_->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(bt_scale_);
    side->addWidget(btn_diagr_);
    side->addStretch();
    side->addWidget(Bt_ok_);
    side->addWidget(Bt_cancel_);
    side->addWidget(Bt_Help_);
    auto* left = new QVBoxLayout;
    left->addWidget(cmb_param_postr_);
    left->addWidget(pgc_postr_);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 1);
    whole->addLayout(side);

    // QComboBox::activated comes from the user's choice and not from setCurrentIndex(), so this
    // handler needs no mirroring_ test, unlike the one for the tabs.
    connect(cmb_param_postr_, &QComboBox::activated, this,
            [this](int item) { guarded(run(), [this, item] { cmb_param_postrClick(item); }); });
    // currentChanged is also emitted when mirror() sets the page. Without the test, the handler
    // would call readControls() in the middle of mirroring and overwrite state_ with check boxes
    // not yet updated.
    connect(pgc_postr_, &QTabWidget::currentChanged, this, [this](int to) {
        if (!mirroring_) {
            guarded(run(), [this, to] { pgc_postrChanging(to); });
        }
    });
    onClick(bt_scale_, [this] { bt_scaleClick(); });
    onClick(Bt_ok_, [this] { Bt_okClick(); });
    onClick(Bt_cancel_, [this] { Bt_cancelClick(); });
    onClick(Bt_Help_, [this] { Bt_HelpClick(); });

    // One key handler for every control, as the window has always had.
    for (QWidget* w : findChildren<QWidget*>()) {
        // findChildren() takes the widgets that exist now, at any depth. A control created after
        // this loop would miss the F1 and Esc handling of eventFilter().
        w->installEventFilter(this);
    }
    // Runs once every widget exists, because it ends in mirror(), which touches nearly all of
    // them.
    restoreStored();
    // At least 420 by 240: a size hint of 380 by 300, for instance, gives 420 by 300. The hint is
    // taken before FormShow() translates the captions.
    setFixedSize(sizeHint().expandedTo(QSize(420, 240)));
}

Tfr_dialogs::~Tfr_dialogs() = default;

// Qt sends a show event each time the window reappears, also after placementPhase() has hidden it.
// In model mode the captions are translated but the rules are skipped: FormActivate() would mirror
// state_ and so could turn the progress page away and enable the scale button again.
void Tfr_dialogs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    FormShow();
    if (modelMode_) {
        return;
    }
    // The rules of the opening run once: coming back from the scale window or from the placement
    // keeps what the user set meanwhile.
    FormActivate();
    if (!storedActiveControl_.isEmpty()) {
        if (auto* w = findChild<QWidget*>(storedActiveControl_); w != nullptr && w->isEnabled()) {
            w->setFocus();
        }
    }
}

void Tfr_dialogs::FormShow() {
    translateWindow(this, run().loaded.dictionary);
}

// The rules work on state_, so the widgets are read first and the result is mirrored afterwards.
// Leaving out the first step would lose the user's latest clicks, leaving out the last would show
// outdated widgets.
void Tfr_dialogs::FormActivate() {
    readControls();
    activateBuildWindow(run().design, state_);
    mirror();
}

void Tfr_dialogs::mirror() {
    // Tells the currentChanged handler that the page is being set by the program and not by the
    // user.
    mirroring_ = true;
    cmb_param_postr_->setCurrentIndex(static_cast<int>(state_.drawingKind));
    pgc_postr_->setCurrentIndex(static_cast<int>(state_.page));
    bt_scale_->setEnabled(state_.scaleEnabled);
    chb_schtamp_->setChecked(state_.titleBlock);
    chb_tex_tr_->setChecked(state_.requirements);
    chb_diagramm_->setChecked(state_.diagram);
    rdg_izo_->setItemIndex(static_cast<int>(state_.imageKind));
    chb_obj_sizes_->setChecked(state_.dimensions);
    chb_axial_line_->setChecked(state_.axialLine);
    chb_object_specif_->setChecked(state_.specification);
    mirroring_ = false;
}

void Tfr_dialogs::readControls() {
    // The drawing kind and the page are the rules' own: they change only through them.
    state_.scaleEnabled = bt_scale_->isEnabled();
    state_.titleBlock = chb_schtamp_->isChecked();
    state_.requirements = chb_tex_tr_->isChecked();
    state_.diagram = chb_diagramm_->isChecked();
    state_.imageKind = imageKindFromRecord(rdg_izo_->itemIndex());
    state_.dimensions = chb_obj_sizes_->isChecked();
    state_.axialLine = chb_axial_line_->isChecked();
    state_.specification = chb_object_specif_->isChecked();
}

void Tfr_dialogs::cmb_param_postrClick(int item) {
    readControls();
    chooseDrawingKind(run().design, state_, item == 0 ? DrawingKind::Detail : DrawingKind::Assembly);
    mirror();
}

// The tab has already turned when this runs. mirror() then shows whatever page the rule left in
// state_, which can differ from the one clicked.
void Tfr_dialogs::pgc_postrChanging(int to) {
    readControls();
    turnBuildPage(state_, static_cast<BuildPage>(to));
    mirror();
}

void Tfr_dialogs::bt_scaleClick() {
    Tfr_scale scale(run(), this);
    runWindow(run(), scale);
}

void Tfr_dialogs::Bt_HelpClick() {
    showHelpTopic(run(), helpTopic());
}

// Also reached by Esc and the close box, through reject(). It does nothing while a build runs,
// since Bt_okClick() is still on the stack and closes the window itself.
void Tfr_dialogs::Bt_cancelClick() {
    if (building_) {
        return;
    }
    restoreMainWindow();
    store();
    // Named with its class on purpose: a plain reject() would call the override below, which calls
    // this method again without end.
    QDialog::reject();
}

void Tfr_dialogs::reject() {
    Bt_cancelClick();
}

// Ignored while a build is running or when the window is just a progress display. building_ stays
// set until the function is left, so cancelling is also refused while the questions and warnings
// of the build are on screen.
void Tfr_dialogs::Bt_okClick() {
    if (building_ || modelMode_) {
        return;
    }
    building_ = true;
    readControls();
    // A snapshot of the choices; the two callbacks added to it let the build ask a yes/no question
    // and hide this window while the user places the drawing.
    BuildChoices choices = buildChoicesOf(state_);
    choices.ask = [this](const std::string& question) {
        return showTranslatedMessage(run(), question, MessageIcon::Information, MessageButtons::YesNo) ==
               MessageAnswer::Yes;
    };
    choices.placementPhase = [this](bool placing) { placementPhase(placing); };

    // Whatever ends the build, the main window and the host window come back as they were.
    struct Comeback {
        Tfr_dialogs& window;
        // Runs on a normal return, after accept(), and equally when an exception leaves the build.
        // If the build has already ended its placement phase, the first call finds placing_ false
        // and does nothing.
        ~Comeback() {
            window.placementPhase(false);
            window.restoreMainWindow();
            window.building_ = false;
        }
    } comeback{*this};
    const BuildOutcome outcome = runBuild2D(run().design, run().loaded, choices);
    // The image kind is taken back from the choices and mirrored at once, because store() reads
    // the widgets again and would otherwise return the old radio item to state_.
    state_.imageKind = choices.imageKind;
    mirror();
    // Problems are reported one box at a time but do not keep the window open: accept() follows in
    // any case.
    for (const std::string& problem : outcome.problems) {
        showTranslatedMessage(run(), problem, MessageIcon::Warning);
    }
    store();
    accept();
}

// Hides this window and enables the owner's window for input, then undoes both. placing_ makes
// repeated calls harmless: for true, true, false, false just the first and third act. Without it
// the second call would save the owner's state as enabled, and a window disabled before would stay
// enabled afterwards.
void Tfr_dialogs::placementPhase(bool placing) {
    QWidget* host = run().owner;
    if (placing && !placing_) {
        placing_ = true;
        // Hidden, not minimized, for the reason the main window is (TFr_dial_win::Bt_Draw_sprClick).
        hide();
        if (host != nullptr) {
            ownerWasEnabled_ = host->isEnabled();
            host->setEnabled(true);
        }
    } else if (!placing && placing_) {
        placing_ = false;
        if (host != nullptr) {
            host->setEnabled(ownerWasEnabled_);
        }
        // After an abort the window stays hidden; restoreMainWindow() keeps to the same rule.
        if (!run().aborted) {
            show();
        }
    }
}

// Leaves a main window that is already visible and not minimized alone. mainWindow_ is a QPointer,
// so it reads as null if that window has been destroyed meanwhile.
void Tfr_dialogs::restoreMainWindow() {
    if (mainWindow_ == nullptr || run().aborted) {
        return;
    }
    if (mainWindow_->isMinimized()) {
        mainWindow_->showNormal();
    } else if (!mainWindow_->isVisible()) {
        mainWindow_->show();
    }
}

void Tfr_dialogs::changeEvent(QEvent* event) {
    ModuleWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || placing_) {
        return;
    }
    // The window's own minimise (its system menu or title bar) and its restore, as the window
    // system reports them.
    const bool wasMinimized =
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
    // Comparing the old and new state lets only real transitions through; a change that leaves the
    // minimized flag as it was is ignored.
    if (isMinimized() && !wasMinimized) {
        guarded(run(), [this] { systemCommand(SystemCommand::Minimize); });
    } else if (!isMinimized() && wasMinimized) {
        guarded(run(), [this] { systemCommand(SystemCommand::Restore); });
    }
}

// The rules decide first. With the action Default, the second switch carries out the command
// itself. When changeEvent() calls this, the window has already changed state, so the
// isMinimized() tests keep it from being minimized or restored a second time.
void Tfr_dialogs::systemCommand(SystemCommand command) {
    switch (systemCommandAction(command)) {
    case SystemCommandAction::ShowMinimized:
        if (!isMinimized()) {
            showMinimized();
        }
        // This window alone: a window manager may iconify the owners of a minimized window with
        // it, and the host's window and the main window stay as they were.
        for (QWidget* owner : {static_cast<QWidget*>(run().owner), static_cast<QWidget*>(mainWindow_)}) {
            if (owner != nullptr && owner->isMinimized()) {
                owner->showNormal();
            }
        }
        return;
    case SystemCommandAction::Default:
        break;
    }
    switch (command) {
    case SystemCommand::Restore:
        if (isMinimized()) {
            showNormal();
        }
        break;
    case SystemCommand::Close:
        // Goes through Bt_cancelClick(), so closing from the system menu stores the settings and
        // respects a running build.
        reject();
        break;
    case SystemCommand::Minimize:
    case SystemCommand::Maximize: // the window keeps its size
    case SystemCommand::Move:
    case SystemCommand::Other:
        break;
    }
}

// Returning true ends the key's journey. Otherwise an unhandled key would pass on to the parent
// widgets, which carry this filter too, and F1 could open the help again or Esc cancel twice.
bool Tfr_dialogs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1) {
            guarded(run(), [this] { Bt_HelpClick(); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            guarded(run(), [this] { reject(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A key that is missing leaves the default of state_ in place. The drawing kind, page and image
// kind are not among the stored values.
void Tfr_dialogs::restoreStored() {
    QSettings settings(QString::fromLatin1(kSettingsOrganisation), QString::fromLatin1(kSettingsApplication));
    settings.beginGroup(QString::fromLatin1(kSettingsGroup));
    for (const StoredProperty& p : kStoredChecks) {
        const QString key = QString::fromLatin1(p.name);
        if (settings.contains(key)) {
            state_.*p.member = settings.value(key).toBool();
        }
    }
    if (settings.contains(QString::fromLatin1(kStoredScaleEnabled))) {
        state_.scaleEnabled = settings.value(QString::fromLatin1(kStoredScaleEnabled)).toBool();
    }
    mirror();
    // Moves the window only if both coordinates are stored; otherwise its placement is left to Qt.
    if (settings.contains(QStringLiteral("Left")) && settings.contains(QStringLiteral("Top"))) {
        move(settings.value(QStringLiteral("Left")).toInt(), settings.value(QStringLiteral("Top")).toInt());
        positionStored_ = true;
    }
    // A window stored while minimized for a placement opens normally.
    storedActiveControl_ = settings.value(QStringLiteral("ActiveControl")).toString();
}

void Tfr_dialogs::store() {
    // showModelProgress() has disabled the scale button, and readControls() would take that as the
    // user's state and store it for the next opening.
    if (modelMode_) {
        return;
    }
    readControls();
    QSettings settings(QString::fromLatin1(kSettingsOrganisation), QString::fromLatin1(kSettingsApplication));
    settings.beginGroup(QString::fromLatin1(kSettingsGroup));
    for (const StoredProperty& p : kStoredChecks) {
        settings.setValue(QString::fromLatin1(p.name), state_.*p.member);
    }
    settings.setValue(QString::fromLatin1(kStoredScaleEnabled), state_.scaleEnabled);
    // While minimized, the position to keep is the one the window returns to, which
    // normalGeometry() holds.
    const QPoint at = isMinimized() ? normalGeometry().topLeft() : pos();
    settings.setValue(QStringLiteral("Left"), at.x());
    settings.setValue(QStringLiteral("Top"), at.y());
    settings.setValue(QStringLiteral("WindowState"), QStringLiteral("Normal"));
    QWidget* focus = focusWidget();
    settings.setValue(QStringLiteral("ActiveControl"), focus != nullptr ? focus->objectName() : QString());
}

// modelMode_ has to be set before show(), because showEvent() tests it. Nothing here sets it back,
// so an instance used for progress cannot serve as the parameters window afterwards.
void Tfr_dialogs::showModelProgress() {
    modelMode_ = true;
    mirroring_ = true;
    // The page is turned before the other tabs are disabled: disabling the current tab makes Qt
    // select another one, and by then mirroring_ would no longer hold back the page handler.
    pgc_postr_->setCurrentWidget(TabSheet1_);
    mirroring_ = false;
    pgc_postr_->setTabEnabled(0, false);
    pgc_postr_->setTabEnabled(1, false);
    cmb_param_postr_->setEnabled(false);
    bt_scale_->setEnabled(false);
    Bt_ok_->setEnabled(false);
    Bt_cancel_->setEnabled(false);
    agProgress1_->setValue(0);
    show();
}

// QProgressBar ignores a value outside its range, here 0 to kModelProgressEnd, so such a position
// leaves the bar where it was.
void Tfr_dialogs::setModelProgress(int position) {
    agProgress1_->setValue(position);
    agProgress1_->repaint();
    // The build runs on this thread: let the window paint, but take no input meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The active window becomes the parent and so the main window that restoreMainWindow() brings
// back. The dialog lives on the stack and is destroyed when runWindow() returns.
void openBuildWindow(RunContext& run) {
    Tfr_dialogs window(run, activeWindow(run));
    runWindow(run, window);
}

} // namespace spr::forms
