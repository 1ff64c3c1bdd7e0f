// The own-variant dialog: its two panels, the energy and force boxes, "OK" and the help topics.
#include "forms/own_variant_window.h"

#include "core/record_kinds.h"
#include "forms/help.h"
#include "forms/platform_service.h"
#include "forms/results_window.h"
#include "forms/translator.h"
#include "rules/calc_window_rules.h"
#include "rules/own_variant_rules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace spr::forms {
namespace {

// Lets the user add a variant of their own to the results table, from energy or force in a design
// run and from thickness and travel in a verification run. The constructor builds a panel for
// either kind and shows the one that fits; the first show translates the window and fills in the
// defaults. In a design run an event filter screens the keys of the energy and force boxes and
// recalculates one from the other when the focus leaves. "OK" hands the texts to the rules, shows
// their message and closes the dialog only if a row was appended.
QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLabel* label(QWidget* parent, const char* name, std::string_view caption, QWidget* buddy) {
    auto* l = new QLabel(toQt(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

// Both ratio lists are filled from the same items, so kOwnVariantRatioDefault is a valid choice
// for either or for neither.
QComboBox* ratioList(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : ownVariantRatioItems()) {
        box->addItem(toQt(item));
    }
    return box;
}

} // namespace

// The topic is worked out from the parameter run because designRun() reads the base class, which
// is not yet constructed while its arguments are evaluated.
TFr_dial_sv::TFr_dial_sv(RunContext& run, ResultsTable& table, QWidget* owner)
    : ModuleWindow(run,
                   calcKindOf(run.design.paramBlock) == CalcKind::Verification ? kOwnVerifyHelpTopic
                                                                               : kOwnDesignHelpTopic,
                   owner),
      table_(table) {
    setObjectName(QStringLiteral("Fr_dial_sv"));
    setWindowTitle(QStringLiteral("Свой вариант"));
    // CustomizeWindowHint switches off the default title bar buttons, so just the hints listed
    // here apply: title, system menu and close, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    pnl_proj_ = new QWidget(this);
    pnl_proj_->setObjectName(QStringLiteral("pnl_proj"));
    PageControl2_ = new QTabBar(pnl_proj_);
    PageControl2_->setObjectName(QStringLiteral("PageControl2"));
    PageControl2_->addTab(QStringLiteral("Потенциальная энергия пружин(ы), Нм "));
    PageControl2_->addTab(QStringLiteral("Максимальная сила F3, Н") + QString(23, QLatin1Char(' ')));
    PageControl2_->setShape(QTabBar::RoundedNorth);
    PageControl2_->setExpanding(true);
    PageControl2_->setDrawBase(false);
    // With neither scroll buttons nor shortened captions, the bar asks for the full width of both
    // tabs, and that width enters the fixed size set below.
    PageControl2_->setUsesScrollButtons(false);
    PageControl2_->setElideMode(Qt::ElideNone);
    Energ_poten_ = edit(pnl_proj_, "Energ_poten");
    Max_power_ = edit(pnl_proj_, "Max_power");
    Ot_pred_max_deform1_ = ratioList(pnl_proj_, "Ot_pred_max_deform1");
    // One box on each page: the tab chosen shows its own.
    auto* pages = new QStackedWidget(pnl_proj_);
    pages->setObjectName(QStringLiteral("PageControl2_pages"));
    // The order matters: page 0 is energy and page 1 is force, as in the tabs. The tab index
    // selects the page directly, and PageControl2Change and btn_DaClick rely on the same
    // numbering.
    for (QLineEdit* box : {Energ_poten_, Max_power_}) {
        auto* page = new QWidget(pages);
        auto* pageLayout = new QHBoxLayout(page);
        pageLayout->setContentsMargins(0, 4, 0, 4);
        pageLayout->addWidget(box);
        pages->addWidget(page);
    }
    auto* proj = new QGridLayout(pnl_proj_);
    proj->setContentsMargins(0, 0, 0, 0);
    proj->addWidget(PageControl2_, 0, 0, 1, 2);
    proj->addWidget(pages, 1, 0, 1, 2);
    proj->addWidget(
        label(pnl_proj_, "lbl_ratio1",
              "Отношение предварительной деформации\r\n                     к максимальной деформации",
              Ot_pred_max_deform1_),
        2, 0, 1, 2);
    proj->addWidget(Ot_pred_max_deform1_, 3, 1);

    pnl_prov_ = new QWidget(this);
    pnl_prov_->setObjectName(QStringLiteral("pnl_prov"));
    Thick_of_spr_ = edit(pnl_prov_, "Thick_of_spr");
    Working_move_spr_ = edit(pnl_prov_, "Working_move_spr");
    Ot_pred_max_deform2_ = ratioList(pnl_prov_, "Ot_pred_max_deform2");
    auto* prov = new QGridLayout(pnl_prov_);
    prov->setContentsMargins(0, 0, 0, 0);
    prov->setColumnStretch(0, 1);
    prov->addWidget(label(pnl_prov_, "lbl_thickness", "Толщина диска пружины, мм", Thick_of_spr_), 0, 0);
    prov->addWidget(Thick_of_spr_, 0, 1);
    prov->addWidget(label(pnl_prov_, "lbl_travel", "Рабочий ход пружин(ы), мм", Working_move_spr_), 1, 0);
    prov->addWidget(Working_move_spr_, 1, 1);
    prov->addWidget(
        label(pnl_prov_, "lbl_ratio2",
              "Отношение предварительной деформации \r\n                     к максимальной деформации",
              Ot_pred_max_deform2_),
        2, 0, 1, 2);
    prov->addWidget(Ot_pred_max_deform2_, 3, 1);

    btn_Da_ = namedButton(this, "btn_Da", "OK");
    Btn_cancel_ = namedButton(this, "Btn_cancel", "Отмена");
    Btn_help_ = namedButton(this, "Btn_help", "Справка");

    // Both panels lie in the same place; the run's kind shows one of them.
    auto* panels = new QGridLayout;
    panels->addWidget(pnl_proj_, 0, 0);
    panels->addWidget(pnl_prov_, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_Da_);
    buttons->addWidget(Btn_cancel_);
    buttons->addWidget(Btn_help_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(panels);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Visibility is settled before sizeHint() is taken, because a layout leaves hidden widgets
    // out: the window is sized for the panel in use. The minimum applies to each dimension
    // separately, so a hint of 300 x 200 gives 352 x 200.
    pnl_prov_->setVisible(!designRun());
    pnl_proj_->setVisible(designRun());
    setFixedSize(sizeHint().expandedTo(QSize(352, 158)));

    // The boxes of the verification panel get no filter: their keys are not screened, and leaving
    // them recalculates nothing.
    for (QLineEdit* box : {Energ_poten_, Max_power_}) {
        box->installEventFilter(this);
    }
    connect(PageControl2_, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
    // Slots run in the order of connection, so the stack has already turned its page when the
    // boxes are enabled. Inside the lambda this->run() is needed because the constructor's
    // parameter hides the method's name.
    connect(PageControl2_, &QTabBar::currentChanged, this,
            [this](int page) { guarded(this->run(), [&] { PageControl2Change(page); }); });
    onClick(btn_Da_, [this] { btn_DaClick(); });
    onClick(Btn_cancel_, [this] { reject(); });
    // Uses the window's topic whatever control has the focus, unlike F1, which asks
    // currentHelpTopic().
    onClick(Btn_help_, [this] { showHelpTopic(this->run(), helpTopic()); });
}

// The pointer is cleared only if it still refers to this dialog, so the run keeps no dangling
// pointer and another dialog registered meanwhile stays registered.
TFr_dial_sv::~TFr_dial_sv() {
    if (run().ownVariantForm == this) {
        run().ownVariantForm = nullptr;
    }
}

// Any kind other than Verification counts as a design run, here as in the choice of the help
// topic.
bool TFr_dial_sv::designRun() const {
    return calcKindOf(run().design.paramBlock) != CalcKind::Verification;
}

// Read from the run's calculation inputs at each call. Editing Working_move_spr_ does not change
// it; that box merely starts with this value.
QString TFr_dial_sv::calcWorkingTravel() const {
    return toQt(acceptedWorkingTravel(run().calcInputs));
}

void TFr_dial_sv::showEvent(QShowEvent* event) {
    ModuleWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Together with shown_ the test makes the setup run once, so later shows do not
    // overwrite what the user typed.
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        guarded(run(), [this] {
            translateWindow(this, run().loaded.dictionary);
            FormActivate();
        });
    }
}

void TFr_dial_sv::FormActivate() {
    if (designRun()) {
        pnl_prov_->hide();
        pnl_proj_->show();
        {
            // The first change of tab brings the boxes in line with it, not the opening.
            const QSignalBlocker block(PageControl2_);
            // The blocker also silences the link to the page stack. Tabs and stack both start at
            // index 0, so they still agree.
            PageControl2_->setCurrentIndex(0);
        }
        Energ_poten_->setText(toQt(kOwnEnergyDefault));
        Energ_poten_->setEnabled(false);
        Max_power_->setText(toQt(kOwnForceDefault));
        Max_power_->setEnabled(true);
        Ot_pred_max_deform1_->setCurrentIndex(kOwnVariantRatioDefault);
    } else {
        pnl_proj_->hide();
        pnl_prov_->show();
        Thick_of_spr_->setText(toQt(kOwnThicknessDefault));
        Working_move_spr_->setText(calcWorkingTravel());
        Ot_pred_max_deform2_->setCurrentIndex(kOwnVariantRatioDefault);
    }
}

// Exactly one box is enabled afterwards: page 1 gives the force box, any other index the energy
// box.
void TFr_dial_sv::PageControl2Change(int page) {
    Max_power_->setEnabled(page == 1);
    Energ_poten_->setEnabled(page != 1);
}

// Without a result from the conversion the force box keeps its text. setText causes no focus
// change, so the two exit handlers cannot set each other off.
void TFr_dial_sv::Energ_potenExit() {
    if (const auto force =
            forceTextFromEnergy(run().design, fromQt(Energ_poten_->text()), fromQt(calcWorkingTravel()))) {
        Max_power_->setText(toQt(*force));
    }
}

void TFr_dial_sv::Max_powerExit() {
    if (const auto energy =
            energyTextFromForce(run().design, fromQt(Max_power_->text()), fromQt(calcWorkingTravel()))) {
        Energ_poten_->setText(toQt(*energy));
    }
}

// Returns true when the key is swallowed, false when the box should handle it itself. Keys without
// exactly one character (arrows, for instance), Ctrl and Alt combinations and control characters
// other than kBackspace pass unexamined, which keeps navigation and shortcuts working.
bool TFr_dial_sv::filterKey(QLineEdit* box, QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
        return false;
    }
    const char32_t key = text.at(0).unicode();
    if (key < 0x20 && key != kBackspace) {
        return false;
    }
    const auto accepted = filterNumberKey(fromQt(box->text()), key, NumberBox::Plain);
    if (!accepted) {
        return true;
    }
    // The rules may answer with another character than the one typed; it is then inserted here,
    // replacing any selection as typing would, and the original key is dropped. The cast through
    // unsigned char avoids sign extension: byte 0xE0 has to compare as 224, not as 0xFFFFFFE0.
    if (static_cast<char32_t>(static_cast<unsigned char>(*accepted)) != key) {
        box->insert(QString(QChar::fromLatin1(*accepted)));
        return true;
    }
    return false;
}

bool TFr_dial_sv::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == Energ_poten_ || box == Max_power_) {
        if (event->type() == QEvent::KeyPress) {
            return filterKey(box, static_cast<QKeyEvent*>(event));
        }
        // The event still goes on to the box after the recalculation, as it needs it for its own
        // cursor and selection. Focus is also lost when another window becomes active, so the
        // conversion runs then too.
        if (event->type() == QEvent::FocusOut) {
            guarded(run(), [&] { box == Energ_poten_ ? Energ_potenExit() : Max_powerExit(); });
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

void TFr_dial_sv::btn_DaClick() {
    RunContext& r = run();
    OwnVariantOutcome outcome;
    if (designRun()) {
        // The inputs start from those of the calculation window, and only the fields edited in
        // this dialog are replaced. Texts are passed on as typed; a problem with them comes back
        // in the outcome.
        OwnDesignInputs in = ownDesignInputs(r.calcInputs, r.design.paramBlock);
        in.page = PageControl2_->currentIndex();
        in.energyText = fromQt(Energ_poten_->text());
        in.forceText = fromQt(Max_power_->text());
        in.ratioText = fromQt(Ot_pred_max_deform1_->currentText());
        outcome = designOwnVariant(r.design, r.loaded.dictionary, table_, in);
    } else {
        OwnVerifyInputs in = ownVerifyInputs(r.calcInputs, r.design.paramBlock);
        in.thicknessText = fromQt(Thick_of_spr_->text());
        in.workingTravelText = fromQt(Working_move_spr_->text());
        in.ratioText = fromQt(Ot_pred_max_deform2_->currentText());
        outcome = verifyOwnVariant(r.design, r.loaded.dictionary, table_, in);
    }
    // Message and result are independent: an outcome may carry a warning and still have appended a
    // row. The message is therefore shown first, while this dialog is still open.
    switch (outcome.kind) {
    case OwnVariantOutcome::Message::None:
        break;
    case OwnVariantOutcome::Message::Warning:
        showTranslatedMessage(r, outcome.text, MessageIcon::Warning);
        break;
    case OwnVariantOutcome::Message::Stop:
        showTranslatedMessage(r, outcome.text, MessageIcon::Stop);
        break;
    case OwnVariantOutcome::Message::WarningDialog:
        showTranslatedMessage(r, outcome.text, MessageIcon::Warning, MessageButtons::Ok,
                              r.loaded.translate("Предупреждение"));
        break;
    }
    // Without a new row the dialog stays open with its texts, so the user can correct them and
    // press "OK" again.
    if (outcome.appended) {
        accept();
    }
}

} // namespace spr::forms
