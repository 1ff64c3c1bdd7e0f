// The main window: its controls, creation and showing, the summary and the buttons' handlers.
#include "forms/main_window.h"

#include "calc/design_start.h"
#include "calc/reference_workbooks.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "draw2d/drawing_operations.h"
#include "forms/help.h"
#include "forms/platform_service.h"
#include "forms/translator.h"
#include "host/vapi2d5.h"
#include "report/report_variables.h"
#include "report/state_file_host.h"
#include "rules/calc_window_rules.h"
#include "rules/main_window_rules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace spr::forms {
namespace {

// Only a least height is set, so a larger font can still make the button taller.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = namedButton(parent, name, caption);
    b->setMinimumHeight(27);
    return b;
}

} // namespace

// Builds the window with no spring data in it. Translation, the drawing document and the saved
// state wait for FormShow, which runs at the first showing.
TFr_dial_win::TFr_dial_win(RunContext& run, QWidget* owner) : ModuleWindow(run, kMainWindowHelpTopic, owner) {
    setObjectName(QStringLiteral("Fr_dial_win"));
    setWindowTitle(QStringLiteral("Проектирование тарельчатых пружин"));
    // Single border, system menu and minimize box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    GroupBox2_ = new QGroupBox(QStringLiteral("Параметры пружины"), this);
    GroupBox2_->setObjectName(QStringLiteral("GroupBox2"));
    auto* grid = new QGridLayout(GroupBox2_);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 1);
    int row = 0;
    Memo2_ = summaryField("Memo2", "Класс пружин(ы)", false, grid, row++);
    Memo3_ = summaryField("Memo3", "Тип исполнения пружин(ы)", false, grid, row++);
    {
        // The material has its caption and its field on separate rows, each across both columns,
        // so it uses up two row numbers.
        auto* caption = new QLabel(QStringLiteral("Материал пружин(ы)"), GroupBox2_);
        caption->setObjectName(QStringLiteral("LabelMemo5"));
        grid->addWidget(caption, row++, 0, 1, 2);
        Memo5_ = new QLineEdit(GroupBox2_);
        Memo5_->setObjectName(QStringLiteral("Memo5"));
        Memo5_->setReadOnly(true);
        Memo5_->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(Memo5_, row++, 0, 1, 2);
    }
    Memo4_ = summaryField("Memo4", "Наружный диаметр\r\nпружин(ы), мм", true, grid, row++);
    Memo6_ = summaryField("Memo6", "Внутренний диаметр\r\nпружин(ы), мм", true, grid, row++);
    Memo10_ = summaryField("Memo10", " Сила пружины при\r\n максимальной нагрузке, Н", true, grid, row++);
    Memo8_ = summaryField("Memo8", " Сила пружины при\r\n рабочей деформации, Н", true, grid, row++);
    Memo9_ = summaryField("Memo9", " Ход пружин(ы), мм", false, grid, row++);
    // The window's width below is taken from this field: a field of 75 px makes the window 461 +
    // 15 = 476 px wide, one of 60 px leaves it at 461.
    Memo1_ = summaryField("Memo1", "Количество пружин\r\nв пакете", true, grid, row++);
    // The window grows by what its value fields need beyond their usual 60 px, so that the captions
    // beside them keep their room.
    setFixedSize(461 + std::max(0, Memo1_->maximumWidth() - 60), 416);
    grid->setRowStretch(row, 1);

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setFixedSize(160, 112);
    Image1_->setFrameShape(QFrame::StyledPanel);
    // The picture is 2 px smaller each way than its label, 158 by 110, which leaves room for the
    // frame.
    Image1_->setPixmap(paintSpringPicture(Image1_->size() - QSize(2, 2)));
    Image1_->setAlignment(Qt::AlignCenter);

    Bt_Design_calculation_ = button(this, "Bt_Design_calculation", "Проектный расчет");
    Bt_Checking_calculation_ = button(this, "Bt_Checking_calculation", "Проверочный расчет");
    Bt_detail_ = button(this, "Bt_detail", "Результаты расчета");
    Bt_save_ = button(this, "Bt_save", "Сохранить данные");
    // The caption of the column's width; the window it opens is "Проверка по DIN EN 16984".
    Bt_din_check_ = button(this, "Bt_din_check", "Проверка DIN EN 16984");
    // These buttons need a calculated spring. setResultButtonsEnabled switches them on together
    // with the drawing button.
    Bt_detail_->setEnabled(false);
    Bt_din_check_->setEnabled(false);
    Bt_save_->setEnabled(false);
    Bt_save_->setVisible(false);

    rdg_type_ = new QGroupBox(QStringLiteral("Вариант построения"), this);
    rdg_type_->setObjectName(QStringLiteral("rdg_type"));
    rbn2D_ = new QRadioButton(QStringLiteral("плоская модель"), rdg_type_);
    rbn2D_->setObjectName(QStringLiteral("rbn2D"));
    rbn3D_ = new QRadioButton(QStringLiteral("трехмерная модель"), rdg_type_);
    rbn3D_->setObjectName(QStringLiteral("rbn3D"));
    // The two radio buttons have the same parent and so exclude each other; with one checked from
    // the start, Bt_Draw_sprClick finds a choice.
    rbn2D_->setChecked(true);
    auto* typeLayout = new QVBoxLayout(rdg_type_);
    typeLayout->setSpacing(2);
    typeLayout->setContentsMargins(2, 4, 0, 4);
    typeLayout->addWidget(rbn2D_);
    typeLayout->addWidget(rbn3D_);

    Bt_Draw_spr_ = button(this, "Bt_Draw_spr", "Построение");
    Bt_Draw_spr_->setEnabled(false);
    bt_cancel_ = button(this, "bt_cancel", "Отмена");
    bt_help_ = button(this, "bt_help", "Справка");

    auto* rightColumn = new QWidget(this);
    // The column must hold the 160 px picture, so the two widths belong together.
    rightColumn->setFixedWidth(162);
    auto* right = new QVBoxLayout(rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(6);
    right->addWidget(Image1_, 0, Qt::AlignHCenter);
    right->addWidget(Bt_Design_calculation_);
    right->addWidget(Bt_Checking_calculation_);
    right->addWidget(Bt_detail_);
    right->addWidget(Bt_din_check_);
    right->addWidget(Bt_save_);
    right->addWidget(rdg_type_);
    right->addWidget(Bt_Draw_spr_);
    right->addStretch(1);
    right->addWidget(bt_cancel_);
    right->addWidget(bt_help_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(GroupBox2_, 1);
    layout->addWidget(rightColumn);

    onClick(Bt_Design_calculation_, [this] { Bt_Design_calculationClick(); });
    onClick(Bt_Checking_calculation_, [this] { Bt_Checking_calculationClick(); });
    onClick(Bt_detail_, [this] { Bt_detailClick(); });
    // The constructor's parameter run hides the method of that name, so the method has to be
    // called through this.
    onClick(Bt_din_check_, [this] { this->run().openers.check(this->run()); });
    onClick(Bt_Draw_spr_, [this] { Bt_Draw_sprClick(); });
    onClick(bt_cancel_, [this] { reject(); });
    onClick(bt_help_, [this] { bt_helpClick(); });

    // Other code reaches the window through the run context. This comes last, when all controls
    // exist, and the destructor withdraws it.
    run.mainWindow = this;
}

TFr_dial_win::~TFr_dial_win() {
    // FormDestroy: the dictionary goes with the main window.
    run().loaded.dictionary.release();
    // The pointer is cleared only while it still means this window, so that another window entered
    // since then is not lost.
    if (run().mainWindow == this) {
        run().mainWindow = nullptr;
    }
}

// Makes one caption and its read-only value on a grid row. The value takes no focus, so Tab passes
// from button to button.
QLineEdit* TFr_dial_win::summaryField(const char* name, const char* caption, bool twoRows, QGridLayout* grid,
                                      int row) {
    auto* label = new QLabel(toQt(caption), GroupBox2_);
    label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(name));
    auto* field = new QLineEdit(GroupBox2_);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignCenter);
    // Room for the largest value the standard workbooks hold, the force 317399 N with its two
    // decimals, in the window's own font, besides the frame and the text margins.
    constexpr const char* kWidestValue = "317399.00";
    const QMargins margins = field->textMargins();
    // Adds to the text's width the margins, the frame on both sides and 8 px to spare. A text of
    // 58 px with no margins and a 2 px frame gives 58 + 4 + 8 = 70.
    const int room = field->fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestValue)) +
                     margins.left() + margins.right() +
                     2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
    // The fixed width is also what the constructor reads back through maximumWidth() to size the
    // window.
    field->setFixedWidth(std::max(60, room));
    label->setBuddy(field);
    (void)twoRows;
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignVCenter);
    return field;
}

bool TFr_dial_win::reloadMainWindow() {
    // The qualifier is needed: the plain name would find this method and not the function below.
    return forms::reloadMainWindow(run());
}

bool reloadMainWindow(RunContext& run) {
    // Reset before the tables are read, so the mark is cleared even when the reload fails.
    run.calcAttempted = 0;
    if (const auto error = reloadLibrary(run.design, run.loaded, libraryDirectory(run))) {
        // The failure is reported here, so a caller that gets false need not show a message of its
        // own.
        showFailure(run, kTableNotRead, *error);
        return false;
    }
    return true;
}

void TFr_dial_win::showEvent(QShowEvent* event) {
    ModuleWindow::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored.
    // shown_ also covers the hide and show around a drawing build; without it FormShow would read
    // the state file again over the current design.
    if (!shown_ && !event->spontaneous()) {
        // Set before FormShow, so that a showing during its messages, or after a failure in it,
        // does not start it again.
        shown_ = true;
        guarded(run(), [this] { FormShow(); });
    }
}

void TFr_dial_win::FormShow() {
    SpringDesign& design = run().design;
    translateWindow(this, run().loaded.dictionary);
    qtTexts_ = std::make_unique<QtTextsLanguage>(run().loaded.dictionary, run().loaded.libraryDir);
    design.sMateril = MaterialAnswer{};
    // A drawing document is created only when none is current.
    if (vlGetCurrentDocument(VL_DOCUMENT_DRAWING) == 0) {
        createSpringDocument(design);
    }
    if (design.entryMode == EntryMode::Edit) {
        // The state file is read first and the edited record is restored after it, so the record
        // has the last word where both set the same data. A failed read gives its message and the
        // steps below still run.
        const StateFileLoad load = loadStateFile(design, run().loaded.dictionary);
        noteStateFileRead(run(), load);
        if (!load.result.ok()) {
            showTranslatedMessage(run(), load.result.error, MessageIcon::Stop);
        }
        if (run().editedRecord) {
            restoreEditedRecord(design, run().loaded.dictionary, *run().editedRecord);
        }
        setResultButtonsEnabled(true);
        // The count must be settled before the summary is taken from the design.
        settlePackageCount(design.paramBlock);
        showSummary();
    }
}

void TFr_dial_win::setResultButtonsEnabled(bool enabled) {
    Bt_detail_->setEnabled(enabled);
    Bt_din_check_->setEnabled(enabled);
    Bt_Draw_spr_->setEnabled(enabled);
    Bt_save_->setEnabled(enabled);
}

void TFr_dial_win::showSummary() {
    // The fields hold no data of their own. After any change to the design this must be called
    // again for the window to show it.
    const MainSummary s = mainSummary(run().design, run().loaded.dictionary);
    Memo2_->setText(toQt(s.springClass));
    Memo3_->setText(toQt(s.executionType));
    Memo4_->setText(toQt(s.outerDiameter));
    Memo5_->setText(toQt(s.material));
    // setText leaves the cursor at the end, which would scroll a long material name to its tail;
    // position 0 shows its beginning.
    Memo5_->setCursorPosition(0);
    Memo6_->setText(toQt(s.innerDiameter));
    Memo8_->setText(toQt(s.workingForce));
    Memo10_->setText(toQt(s.maxForce));
    Memo9_->setText(toQt(s.travel));
    Memo1_->setText(toQt(s.count));
}

namespace {

// Both calculation buttons start afresh with the chosen kind and refuse while a workbook of the
// calculation is held open elsewhere.
void openCalculation(RunContext& run, CalcKind kind, const std::function<void(RunContext&)>& open) {
    SpringDesign& design = run.design;
    // The kind and the marks below are set before the workbooks are checked, so they stay changed
    // even when the calculation is then refused.
    setCalcKind(design.paramBlock, kind);
    run.outerBox.listOpened = 0;
    run.calcAttempted = 0;
    const WorkbookCheck check = checkWorkbooksFree(run.loaded);
    if (!check.free) {
        showTranslatedMessage(run, check.message, MessageIcon::Stop);
        return;
    }
    open(run);
}

} // namespace

void TFr_dial_win::Bt_Design_calculationClick() {
    openCalculation(run(), CalcKind::Design, run().openers.design);
}

void TFr_dial_win::Bt_Checking_calculationClick() {
    openCalculation(run(), CalcKind::Verification, run().openers.verify);
}

void TFr_dial_win::Bt_detailClick() {
    // Without a choice the template of the run context stays as it was, and the report opens with
    // that one.
    if (const auto chosen = chooseReportTemplate(run().design, run().loaded)) {
        run().reportTemplate = *chosen;
    }
    run().openers.report(run(), run().reportTemplate);
}

void TFr_dial_win::Bt_Draw_sprClick() {
    SpringDesign& design = run().design;
    if (rbn2D_->isChecked()) {
        // Tested again although FormShow did the same, since the document may have been closed in
        // the meantime.
        if (vlGetCurrentDocument(VL_DOCUMENT_DRAWING) == 0) {
            createSpringDocument(design);
        }
        // Out of the way while the build runs, hidden rather than minimized: a window manager may
        // iconify the owner of a minimized modal window with it, and the owner is the host's window
        // the spring is placed in. The window's modal run goes on while it is hidden.
        hide();
        run().openers.build(run());
        // The build window puts the main window back when it ends; a build that did not (or did not
        // open) must not leave it hidden under a modal run.
        if (!isVisible() && !run().aborted) {
            show();
        }
        return;
    }
    // The flat branch has returned by now. Here the main window stays visible while the model is
    // built.
    if (rbn3D_->isChecked()) {
        run().openers.model3D(run());
    }
}

void TFr_dial_win::bt_helpClick() {
    showHelpTopic(run(), kMainWindowHelpTopic);
}

} // namespace spr::forms
