// The controls and handlers the two calculation windows share.
#include "forms/calc_window.h"

#include "calc/reference_workbooks.h"
#include "core/cp1251.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "forms/help.h"
#include "forms/main_window.h"
#include "forms/translator.h"
#include "support/materials_bridge.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace spr::forms {
namespace {

// Size of one picture in the strip. loadSchemePictures steps by this width and returns nothing for
// a strip lower than this height. A strip 500 pixels wide gives three pictures, at x = 0, 164 and
// 328; the last 8 pixels are dropped.
constexpr int kPictureWidth = 164;
constexpr int kPictureHeight = 89;

// A null name leaves the label without an object name. The parent owns the label, so callers may
// drop the returned pointer.
QLabel* label(QWidget* parent, const char* name, const char* caption) {
    auto* l = new QLabel(toQt(caption), parent);
    if (name != nullptr) {
        l->setObjectName(QString::fromLatin1(name));
    }
    return l;
}

// Adding the first item to an empty box makes it current, so a filled list starts at index 0. With
// no items, as for the two diameter boxes, the index stays at -1.
QComboBox* list(QWidget* parent, const char* name, const std::vector<std::string>& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : items) {
        box->addItem(toQt(item));
    }
    return box;
}

// Turns a fixed array of string views into owned strings, so that list() can take constant tables
// and computed item lists alike.
template <std::size_t N> std::vector<std::string> texts(const std::array<std::string_view, N>& items) {
    return std::vector<std::string>(items.begin(), items.end());
}

// The caller still has to add the validator and the event filter; without them the box takes any
// text.
QLineEdit* numberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// A text put into a number box at once (pasted, dropped) must be one the box could have been typed
// into; a comma becomes a point.
class NumberValidator final : public QValidator {
public:
    NumberValidator(NumberBox kind, QObject* parent) : QValidator(parent), kind_(kind) {}
    // Qt calls this after an edit and writes the changed input back to the box, which is how the
    // text gets normalised. There is no Intermediate answer: a text either passes whole or is
    // refused at once. An accepted "2,5" stands in the box as "2.5".
    State validate(QString& input, int&) const override {
        const auto text = numberBoxText(fromQt(input), kind_);
        if (!text) {
            return Invalid;
        }
        input = toQt(*text);
        return Acceptable;
    }

private:
    NumberBox kind_;
};

} // namespace

// The read-only flag goes on the inner editor, not on the spin box: digits can't be typed, while
// the arrows still step the value. The range is set before the value because a spin box clamps
// what it is given to its current range.
ArrowSpinBox::ArrowSpinBox(const char* name, int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
    setObjectName(QString::fromLatin1(name));
    setRange(minimum, maximum);
    setValue(minimum);
    lineEdit()->setReadOnly(true);
    setMinimumWidth(56);
}

// Cuts the bitmap strip from left to right into equal pictures whose order gives the index used by
// showPicture. A file that can't be read, or a strip that is too low, gives an empty vector;
// showPicture then clears the image instead of failing.
std::vector<QPixmap> loadSchemePictures(const std::string& libraryDir) {
    std::vector<QPixmap> out;
    const QImage strip(QString::fromStdString(libraryPath(libraryDir, "Forms\\Plus\\spr_tlv.bmp")));
    if (strip.isNull() || strip.height() < kPictureHeight) {
        return out;
    }
    // The bottom left pixel of the whole strip sets the background colour for all the pictures.
    // Pixels of exactly this colour become transparent through the mask below.
    const QColor transparent = strip.pixelColor(0, strip.height() - 1);
    for (int x = 0; x + kPictureWidth <= strip.width(); x += kPictureWidth) {
        QPixmap picture = QPixmap::fromImage(strip.copy(x, 0, kPictureWidth, kPictureHeight));
        picture.setMask(picture.createMaskFromColor(transparent, Qt::MaskInColor));
        out.push_back(picture);
    }
    return out;
}

// kind_ has to be set before buildControls, which reads it to decide which boxes exist. The
// pictures may come after the controls, since nothing asks for one until the window is filled on
// its first show.
CalcInputWindow::CalcInputWindow(RunContext& run, spr::CalcWindow kind, std::string helpTopic, QWidget* owner)
    : ModuleWindow(run, std::move(helpTopic), owner), kind_(kind) {
    // Single border, system menu and minimize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildControls();
    pictures_ = loadSchemePictures(run.loaded.libraryDir);
}

// Creates the controls, lays them out, and connects signals last, so setting the start values runs
// no handler. The two force boxes are made for the design window alone and the maximum travel box
// for the other kind. Later methods test those pointers for null rather than ask for the kind.
void CalcInputWindow::buildControls() {
    const bool design = kind_ == spr::CalcWindow::Design;
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("MainMenu1"));
    mnm_Load_ = menu_->addAction(QStringLiteral("Загрузить данные"));
    mnm_Load_->setObjectName(QStringLiteral("mnm_Load"));
    mnm_Load_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // The action is added to the window as well as to the menu bar, so that Ctrl+L belongs to the
    // window itself.
    addAction(mnm_Load_);
    about_ = menu_->addAction(QStringLiteral("О программе"));
    about_->setObjectName(design ? QStringLiteral("N2") : QStringLiteral("N3"));

    Class_of_spr_ = new ArrowSpinBox("Class_of_spr", 1, 2, this);
    type_of_performances_of_spr_ = new ArrowSpinBox("type_of_performances_of_spr", 1, 4, this);
    Me_Ac_fab_spr_ = new ArrowSpinBox("Me_Ac_fab_spr", 1, 3, this);
    Pace_spr_ = new ArrowSpinBox("Pace_spr", 1, 4, this);
    lbl_Kol_spr_ = label(this, "lbl_Kol_spr", "Количество\r\nпружин в пакете");
    Material_ = list(this, "Material", texts(kMaterialItems));
    BitBtnOth_Mat_ = new QToolButton(this);
    BitBtnOth_Mat_->setObjectName(QStringLiteral("BitBtnOth_Mat"));
    BitBtnInputOth_Mat_ = new QToolButton(this);
    BitBtnInputOth_Mat_->setObjectName(QStringLiteral("BitBtnInputOth_Mat"));
    // Both buttons start hidden. applyMaterialButtons decides when the first one appears, and the
    // second is shown just while a material is being picked.
    for (QToolButton* b : {BitBtnOth_Mat_, BitBtnInputOth_Mat_}) {
        b->setText(QStringLiteral("…"));
        b->setFixedSize(24, 22);
        b->hide();
    }
    cmb_External_diam_ = list(this, "cmb_External_diam", {});
    cmb_Internal_diam_ = list(this, "cmb_Internal_diam", {});
    // setEditable must come first: a combo box has no line edit before it, and both the validator
    // and the event filter need one. Keys go to that inner line edit, so the filter is installed
    // there. NoInsert keeps a typed diameter from becoming a list item when Enter is pressed.
    for (QComboBox* box : {cmb_External_diam_, cmb_Internal_diam_}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setValidator(new NumberValidator(NumberBox::Plain, box));
        box->lineEdit()->installEventFilter(this);
    }
    Cmb_sxema_ = list(this, "Cmb_sxema", texts(kSchemeItems));
    Image_ = new QLabel(this);
    Image_->setObjectName(QStringLiteral("Image"));
    Image_->setFixedSize(160, 85);
    Image_->setAlignment(Qt::AlignCenter);
    Value_preliminary_deform_ = list(this, "Value_preliminary_deform", preliminaryRatioItems());
    Value_working_deform1_ = list(this, "Value_working_deform1", workingRatioItems1());
    Value_working_deform2_ = list(this, "Value_working_deform2", workingRatioItems2());
    // The two working ratio lists take turns in the same column; showWorkingList swaps them.
    Value_working_deform2_->hide();
    for (QComboBox* box : {Value_preliminary_deform_, Value_working_deform1_, Value_working_deform2_}) {
        box->installEventFilter(this);
    }
    Label28_ = label(this, "Label28", "Рабочий ход пружин(ы), мм");
    Working_move_spr1_ = numberEdit(this, "Working_move_spr1");
    // The same choice of kind is made again for this box in eventFilter. The two must agree, or a
    // key could pass the filter and then be refused by the validator.
    const NumberBox travelKind = design ? NumberBox::Plain : NumberBox::Travel;
    Working_move_spr1_->setValidator(new NumberValidator(travelKind, Working_move_spr1_));
    Working_move_spr1_->installEventFilter(this);
    if (design) {
        Power_p_compressions_ = numberEdit(this, "Power_p_compressions");
        Power_r_compressions_ = numberEdit(this, "Power_r_compressions");
        for (QLineEdit* e : {Power_p_compressions_, Power_r_compressions_}) {
            e->setValidator(new NumberValidator(NumberBox::Plain, e));
            e->installEventFilter(this);
        }
    } else {
        Max_move_spr1_ = numberEdit(this, "Max_move_spr1");
        Max_move_spr1_->setValidator(new NumberValidator(NumberBox::Travel, Max_move_spr1_));
        Max_move_spr1_->installEventFilter(this);
    }
    ButtonOk_ = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk_->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk_->setDefault(true);
    Btn_Cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    Btn_Cancel_->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Help_ = new QPushButton(QStringLiteral("Справка"), this);
    Btn_Help_->setObjectName(QStringLiteral("Btn_Help"));
    for (QPushButton* b : {ButtonOk_, Btn_Cancel_, Btn_Help_}) {
        b->setMinimumSize(88, 27);
    }
    // A button with autoDefault takes over Enter when it gets the focus. Switching it off here
    // leaves OK as the default button.
    Btn_Cancel_->setAutoDefault(false);
    Btn_Help_->setAutoDefault(false);

    // Left: the spring and its size; right: forces, ratios and travels.
    auto* left = new QGridLayout;
    left->setVerticalSpacing(5);
    int row = 0;
    left->addWidget(label(this, "Label1", "Класс пружин(ы)"), row, 0);
    left->addWidget(Class_of_spr_, row++, 1, 1, 2, Qt::AlignLeft);
    left->addWidget(label(this, "Label2", "Тип исполнения пружин(ы)"), row, 0);
    left->addWidget(type_of_performances_of_spr_, row++, 1, 1, 2, Qt::AlignLeft);
    left->addWidget(label(this, "Label3", "Группа точности пружин(ы)"), row, 0);
    left->addWidget(Me_Ac_fab_spr_, row++, 1, 1, 2, Qt::AlignLeft);
    left->addWidget(label(this, "Label4", "Материал пружин(ы)"), row++, 0, 1, 3);
    left->addWidget(Material_, row, 0, 1, 2);
    // Both buttons go into the same grid cell, as the row advances with the second one. The button
    // created later lies on top while both are visible.
    left->addWidget(BitBtnOth_Mat_, row, 2);
    left->addWidget(BitBtnInputOth_Mat_, row++, 2);
    auto* frame = new QGroupBox(QStringLiteral("Предварительные габариты пружин(ы)"), this);
    frame->setObjectName(QStringLiteral("GroupBox1"));
    auto* frameGrid = new QGridLayout(frame);
    frameGrid->addWidget(label(frame, "Label5", "Наружный диаметр, мм, не более"), 0, 0);
    frameGrid->addWidget(cmb_External_diam_, 0, 1);
    frameGrid->addWidget(label(frame, "Label6", "Внутренний диаметр, мм, не менее"), 1, 0);
    frameGrid->addWidget(cmb_Internal_diam_, 1, 1);
    // The boxes were created as children of the window, but the frame's grid can manage only
    // children of the frame.
    cmb_External_diam_->setParent(frame);
    cmb_Internal_diam_->setParent(frame);
    cmb_External_diam_->setFixedWidth(76);
    // The two captions of the frame take a second line rather than widen the window.
    for (QLabel* caption : frame->findChildren<QLabel*>()) {
        caption->setWordWrap(true);
    }
    cmb_Internal_diam_->setFixedWidth(76);
    left->addWidget(frame, row++, 0, 1, 3);
    left->setColumnStretch(0, 1);

    auto* scheme = new QGridLayout;
    scheme->addWidget(label(this, "Label7", "Схема сборки"), 0, 0);
    scheme->addWidget(Cmb_sxema_, 1, 0);
    scheme->addWidget(lbl_Kol_spr_, 2, 0);
    scheme->addWidget(Pace_spr_, 3, 0, Qt::AlignLeft | Qt::AlignTop);
    scheme->addWidget(Image_, 0, 1, 4, 1, Qt::AlignCenter);
    scheme->setRowStretch(3, 1);
    // The package count and its caption stay hidden until applyScheme gets a view that asks for
    // them.
    lbl_Kol_spr_->hide();
    Pace_spr_->hide();

    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    if (design) {
        right->addWidget(label(this, "Label8", "Сила пружин(ы) при предварительном сжатии, Н"));
        right->addWidget(Power_p_compressions_);
        right->addWidget(label(this, "Label9", "Сила пружин(ы) при рабочей деформации, Н"));
        right->addWidget(Power_r_compressions_);
    }
    right->addWidget(
        label(this, "Label10",
              "Отношение предварительной деформации\r\n                     к максимальной деформации"));
    right->addWidget(Value_preliminary_deform_);
    right->addWidget(label(
        this, "Label11", "Отношение рабочей деформации\r\n                      к максимальной деформации"));
    right->addWidget(Value_working_deform1_);
    right->addWidget(Value_working_deform2_);
    right->addWidget(Label28_);
    right->addWidget(Working_move_spr1_);
    if (!design) {
        right->addWidget(label(this, "Label12", "Максимальный ход одной пружин(ы), мм"));
        right->addWidget(Max_move_spr1_);
    }
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addLayout(left);
    leftColumn->addLayout(scheme);
    leftColumn->addStretch(1);
    columns->addLayout(leftColumn, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonOk_);
    buttons->addWidget(Btn_Cancel_);
    buttons->addWidget(Btn_Help_);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu_);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    setHelpTopic(type_of_performances_of_spr_, "Hlp_SpringPlat_Typ");
    setHelpTopic(Me_Ac_fab_spr_, "Hlp_SpringPlat_Group");
    setHelpTopic(Material_, "Hlp_SpringPlat_Mater");
    setHelpTopic(Class_of_spr_, "Hlp_SpringPlat_Klass");

    // A click on the digits of a spin box reaches its inner editor, not the box, so the class
    // control needs the filter on both.
    Class_of_spr_->installEventFilter(this);
    Class_of_spr_->editor()->installEventFilter(this);
    type_of_performances_of_spr_->installEventFilter(this);
    cmb_External_diam_->installEventFilter(this);

    // Wraps a member handler into a slot that runs it through guarded(). The slot takes no
    // arguments, so Qt drops those of the signal, and the handlers read the current values from
    // the controls themselves.
    auto guard = [this](auto handler) {
        return [this, handler] { guarded(run(), [&] { (this->*handler)(); }); };
    };
    // activated comes from a choice by the user and not from setCurrentIndex. valueChanged, used
    // for the spin boxes, also comes when code sets a value, which is why the setters elsewhere
    // block signals.
    connect(Cmb_sxema_, &QComboBox::activated, this, guard(&CalcInputWindow::Cmb_sxemaChange));
    connect(Pace_spr_, &QSpinBox::valueChanged, this, guard(&CalcInputWindow::Pace_sprChange));
    // Each step of the execution type recounts the table rows. The diameter texts follow later,
    // when type_of_performances_of_sprExit runs as the focus leaves the box.
    connect(type_of_performances_of_spr_, &QSpinBox::valueChanged, this,
            [this] { guarded(run(), [this] { countTableRows(run().design, run().loaded); }); });
    connect(Material_, &QComboBox::activated, this, guard(&CalcInputWindow::MaterialChange));
    connect(cmb_External_diam_, &QComboBox::activated, this, guard(&CalcInputWindow::cmb_External_diamClick));
    // This signal comes for typed text as well as for a chosen item. Code that sets the outer text
    // without wanting the inner list rebuilt must go through setTextQuietly.
    connect(cmb_External_diam_, &QComboBox::editTextChanged, this,
            guard(&CalcInputWindow::cmb_External_diamChange));
    onClick(BitBtnOth_Mat_, [this] { BitBtnOth_MatClick(); });
    onClick(BitBtnInputOth_Mat_, [this] { BitBtnOth_MatClick(); });
    onClick(ButtonOk_, [this] { ButtonOkClick(); });
    onClick(Btn_Help_, [this] { Btn_HelpClick(); });
    connect(mnm_Load_, &QAction::triggered, this, guard(&CalcInputWindow::mnm_LoadClick));
    connect(about_, &QAction::triggered, this, guard(&CalcInputWindow::aboutClick));
}

void CalcInputWindow::showEvent(QShowEvent* event) {
    ModuleWindow::showEvent(event);
    // The fill runs once per window. Spontaneous events come from the window system, for example
    // on restoring a minimised window, and must not start it. The flag is set before the work, so
    // another show event does not repeat it.
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        guarded(run(), [this] {
            // Translation precedes fitting because translated captions can change the space the
            // layout needs. The diameters' type is taken from the box first; applyFill replaces it
            // if FormActivate fills the window.
            translateWindow(this, run().loaded.dictionary);
            fitWindow(clientArea_);
            typeOfTheDiameters_ = type_of_performances_of_spr_->value();
            FormActivate();
        });
    }
}

// Fixes the window at the larger of the given client area and the layout's minimum, for each
// direction separately. The menu bar is part of the layout, so its height is added to the client
// height. With an area of 600 x 400, a menu 22 high and a minimum of 640 x 410, the window becomes
// 640 x 422.
void CalcInputWindow::fitWindow(QSize clientArea) {
    clientArea_ = clientArea;
    // Without this the layout could report a minimum size worked out before the captions changed.
    layout()->activate();
    const QSize needed = layout()->minimumSize();
    setFixedSize(std::max(clientArea.width(), needed.width()),
                 std::max(clientArea.height() + menu_->sizeHint().height(), needed.height()));
}

// The first time the window becomes active it shows the state's values (or the defaults).
void CalcInputWindow::FormActivate() {
    SpringDesign& design = run().design;
    // calcAttempted belongs to the run, not to this window. Once it is non-zero the fill is
    // skipped and the controls stay as they are.
    if (run().calcAttempted != 0) {
        return;
    }
    applyFill(kind_ == spr::CalcWindow::Design ? initDesignWindow(design) : initVerifyWindow(design));
}

// Puts a prepared set of values into the controls. The scheme comes first because applyScheme may
// disable and clear the travel box; the travel text set further down would otherwise be wiped.
void CalcInputWindow::applyFill(const CalcWindowFill& fill) {
    {
        const QSignalBlocker block(Cmb_sxema_);
        Cmb_sxema_->setCurrentIndex(fill.scheme.schemeIndex);
    }
    applyScheme(fill.scheme);
    {
        // With signals on, setting the execution type would start a row count in the middle of the
        // fill.
        const QSignalBlocker b1(Class_of_spr_);
        const QSignalBlocker b2(type_of_performances_of_spr_);
        const QSignalBlocker b3(Me_Ac_fab_spr_);
        Class_of_spr_->setValue(fill.springClass);
        type_of_performances_of_spr_->setValue(fill.executionType);
        // Keeps in mind which execution type the diameter texts belong to. eventFilter hands it to
        // executionTypeLeaveApplies when the focus leaves the box.
        typeOfTheDiameters_ = fill.executionType;
        Me_Ac_fab_spr_->setValue(fill.accuracyGroup);
    }
    // Only an empty diameter box is filled, so a text already standing there survives.
    if (cmb_External_diam_->currentText().isEmpty()) {
        setTextQuietly(cmb_External_diam_, fill.outerText);
    }
    if (cmb_Internal_diam_->currentText().isEmpty()) {
        setTextQuietly(cmb_Internal_diam_, fill.innerText);
    }
    if (Power_p_compressions_ != nullptr) {
        Power_p_compressions_->setText(toQt(fill.preloadForceText));
        Power_r_compressions_->setText(toQt(fill.workingForceText));
    }
    if (Max_move_spr1_ != nullptr) {
        Max_move_spr1_->setText(toQt(fill.maxTravelText));
    }
    Value_preliminary_deform_->setCurrentIndex(fill.preliminaryIndex);
    Value_working_deform1_->setCurrentIndex(fill.working1Index);
    Value_working_deform2_->setCurrentIndex(fill.working2Index);
    showWorkingList(fill.visibleWorking);
    // A scheme that disables travel keeps the box empty, even if the fill carries a travel text.
    if (fill.workingTravelText && fill.scheme.travelEnabled) {
        Working_move_spr1_->setText(toQt(*fill.workingTravelText));
    }
    selectMaterial(fill.materialIndex, fill.materialToAppend);
    applyMaterialButtons(fill.material);
    if (fill.scheme.paceValue) {
        const QSignalBlocker block(Pace_spr_);
        Pace_spr_->setValue(*fill.scheme.paceValue);
    }
}

// Shows what a scheme allows. Clearing a disabled travel box matters for the calculation too:
// readInputs reads it whether enabled or not and then gets an empty text.
void CalcInputWindow::applyScheme(const SchemeView& view) {
    showPicture(view.picture);
    Working_move_spr1_->setEnabled(view.travelEnabled);
    Label28_->setEnabled(view.travelEnabled);
    if (!view.travelEnabled) {
        Working_move_spr1_->clear();
    }
    lbl_Kol_spr_->setVisible(view.paceVisible);
    Pace_spr_->setVisible(view.paceVisible);
    if (view.paceValue) {
        // Pace_sprChange would answer the new value by replacing the picture just taken from the
        // view.
        const QSignalBlocker block(Pace_spr_);
        Pace_spr_->setValue(*view.paceValue);
    }
}

void CalcInputWindow::applyMaterialButtons(const MaterialButtons& buttons) {
    BitBtnInputOth_Mat_->hide();
    BitBtnOth_Mat_->setVisible(buttons.otherVisible);
    ButtonOk_->setEnabled(buttons.okEnabled);
}

// A text to append wins over the index and is selected as the new last item. An index outside the
// list leaves the selection alone. Neither way emits activated, so MaterialChange does not run and
// callers must set the buttons themselves when they need to.
void CalcInputWindow::selectMaterial(int index, const std::optional<std::string>& toAppend) {
    if (toAppend) {
        Material_->addItem(toQt(*toAppend));
        Material_->setCurrentIndex(Material_->count() - 1);
    } else if (index >= 0 && index < Material_->count()) {
        Material_->setCurrentIndex(index);
    }
}

// 1 shows the first list and any other number the second. The hidden list keeps its index, and
// readInputs still reports its text.
void CalcInputWindow::showWorkingList(int list) {
    Value_working_deform1_->setVisible(list == 1);
    Value_working_deform2_->setVisible(list != 1);
}

// Blocking the combo box holds back its editTextChanged. For the outer diameter that signal would
// run cmb_External_diamChange, which may replace the list and text of the inner box.
void CalcInputWindow::setTextQuietly(QComboBox* box, const std::string& text) {
    const QSignalBlocker block(box);
    box->setEditText(toQt(text));
}

void CalcInputWindow::showPicture(int index) {
    if (index >= 0 && index < static_cast<int>(pictures_.size())) {
        Image_->setPixmap(pictures_[static_cast<std::size_t>(index)]);
    } else {
        Image_->clear();
    }
    // The requested index is kept as a property even when there was no picture to show for it.
    Image_->setProperty("picture", index);
}

// changeScheme works on the run's design and returns the view; the controls follow that view and
// not the combo box directly.
void CalcInputWindow::Cmb_sxemaChange() {
    showSchemeChoice(
        changeScheme(run().design, Cmb_sxema_->currentIndex(), fromQt(Cmb_sxema_->currentText())));
}

// Used after a choice by the user and after loading a file. With nothing selected the list falls
// back to its first item; setCurrentIndex emits no activated, so the view just applied stays.
void CalcInputWindow::showSchemeChoice(const SchemeView& view) {
    applyScheme(view);
    if (Cmb_sxema_->currentIndex() < 0) {
        Cmb_sxema_->setCurrentIndex(0);
    }
}

void CalcInputWindow::Pace_sprChange() {
    showPicture(pacePicture(Pace_spr_->value()));
}

// eventFilter calls this on a mouse release over the class box. A change by keyboard or wheel does
// not come here.
void CalcInputWindow::Class_of_sprClick() {
    showWorkingList(workingListForClass(Class_of_spr_->value()));
}

// The new type is stored in the design before the reload. If the reload fails, the diameter texts
// stay as they were. After it succeeds, both boxes take the diameters of the first row in the
// loaded data, quietly, so that the outer text does not trigger a change of the inner one.
void CalcInputWindow::type_of_performances_of_sprExit() {
    run().design.paramBlock.executionType = type_of_performances_of_spr_->value();
    typeOfTheDiameters_ = type_of_performances_of_spr_->value();
    if (!reloadMain()) {
        return;
    }
    const DiameterTexts first = firstRowDiameters(run().loaded);
    setTextQuietly(cmb_External_diam_, first.outer);
    setTextQuietly(cmb_Internal_diam_, first.inner);
}

void CalcInputWindow::MaterialChange() {
    applyMaterialButtons(
        chooseMaterial(run().design, kind_, Material_->currentIndex(), fromQt(Material_->currentText())));
}

// Opens the material choice with this window's native handle. A picked grade replaces the text of
// the item at kOtherMaterialIndex, so the list does not grow with repeated picks; without a grade
// the text stays. OK is set from the design after the pick, since the pick may have changed it.
void CalcInputWindow::BitBtnOth_MatClick() {
    BitBtnInputOth_Mat_->show();
    pickMaterial(run().design, run().loaded, static_cast<std::uintptr_t>(winId()));
    if (const auto grade = pickedMaterialItem(run().design)) {
        Material_->setItemText(kOtherMaterialIndex, toQt(*grade));
    }
    ButtonOk_->setEnabled(okEnabledAfterPick(run().design));
    BitBtnInputOth_Mat_->hide();
}

// Rebuilds the outer list when the box gets the focus, while keeping what was typed. clear()
// empties the edit text, and the first addItem selects that item and shows its text. The index is
// therefore put back to -1 and the saved text restored last.
void CalcInputWindow::cmb_External_diamEnter() {
    const QString text = cmb_External_diam_->currentText();
    const QSignalBlocker block(cmb_External_diam_);
    cmb_External_diam_->clear();
    for (const std::string& item : buildOuterList(run().design, run().loaded)) {
        cmb_External_diam_->addItem(toQt(item));
    }
    cmb_External_diam_->setCurrentIndex(-1);
    cmb_External_diam_->setEditText(text);
}

// The text has already changed when activated arrives, so editTextChanged may have run the handler
// before the choice was recorded in outerBox. Calling it again lets it work with the recorded
// choice.
void CalcInputWindow::cmb_External_diamClick() {
    outerListChosen(run().outerBox);
    cmb_External_diamChange();
}

// Passes the outer text and the outerBox state to innerListAfterOuterChange. No result means the
// inner box keeps both list and text; a result replaces both.
void CalcInputWindow::cmb_External_diamChange() {
    const std::optional<InnerList> inner = innerListAfterOuterChange(
        run().design, run().loaded, run().outerBox, fromQt(cmb_External_diam_->currentText()));
    if (!inner) {
        return;
    }
    const QSignalBlocker block(cmb_Internal_diam_);
    cmb_Internal_diam_->clear();
    for (const std::string& item : inner->items) {
        cmb_Internal_diam_->addItem(toQt(item));
    }
    // Adding items selected the first one; it is deselected so that the text comes from the result
    // and not from the list.
    cmb_Internal_diam_->setCurrentIndex(-1);
    cmb_Internal_diam_->setEditText(toQt(inner->text));
}

// Loads a source data file into the design and then into the controls. loadDialogAccepted is
// cleared first and set once a name was chosen, so cancelling leaves it at 0. A file that fails to
// load still leaves it at 1, shows the error and does not touch the controls.
void CalcInputWindow::mnm_LoadClick() {
    SpringDesign& design = run().design;
    run().loadDialogAccepted = 0;
    FileRequest request;
    request.caption = translateText(run().loaded, "Загрузить данные");
    request.directory = toQt(run().loaded.libraryDir);
    request.filter = translateText(run().loaded, "Загрузить исходные данные") + QStringLiteral(" (*.tlv)");
    request.defaultSuffix = QStringLiteral("tlv");
    const std::optional<QString> name = run().platform.openFileName(this, request);
    if (!name || name->isEmpty()) {
        return;
    }
    run().loadDialogAccepted = 1;
    const std::string path = name->toLocal8Bit().toStdString();
    const SourceDataLoad load = kind_ == spr::CalcWindow::Design ? loadSourceDataDesign(design, path)
                                                                 : loadSourceDataVerify(design, path);
    if (!load.result.ok()) {
        showTranslatedMessage(run(), load.result.error, MessageIcon::Stop);
        return;
    }
    // The order matters: applyLoaded selects the file's scheme in the combo box, and
    // schemeAfterLoad is then given the index and text read from that box.
    applyLoaded(load.form);
    showSchemeChoice(schemeAfterLoad(design, Cmb_sxema_->currentIndex(), fromQt(Cmb_sxema_->currentText()),
                                     load.form.paceValue));
}

// Copies the loaded values into the controls. An optional field the file did not supply leaves its
// control unchanged, and boxes this kind of window lacks are skipped.
void CalcInputWindow::applyLoaded(const SourceDataForm& form) {
    {
        const QSignalBlocker b1(Class_of_spr_);
        const QSignalBlocker b2(type_of_performances_of_spr_);
        const QSignalBlocker b3(Me_Ac_fab_spr_);
        // The spin boxes clamp what they are given: a class read as 3 becomes 2, since the range
        // is 1 to 2.
        Class_of_spr_->setValue(static_cast<int>(readInteger(form.classText)));
        type_of_performances_of_spr_->setValue(static_cast<int>(readInteger(form.executionTypeText)));
        // Read back from the box, not from the file, so that the remembered type is the clamped
        // one.
        typeOfTheDiameters_ = type_of_performances_of_spr_->value();
        Me_Ac_fab_spr_->setValue(static_cast<int>(readInteger(form.accuracyText)));
    }
    selectMaterial(form.materialIndex, form.materialToAppend);
    // Set quietly, so that the loaded outer diameter does not replace the inner one through the
    // change handler.
    setTextQuietly(cmb_External_diam_, form.outerDiameterText);
    setTextQuietly(cmb_Internal_diam_, form.innerDiameterText);
    if (Power_p_compressions_ != nullptr) {
        if (form.preloadForceText) {
            Power_p_compressions_->setText(toQt(*form.preloadForceText));
        }
        if (form.workingForceText) {
            Power_r_compressions_->setText(toQt(*form.workingForceText));
        }
    }
    if (form.workingTravelText) {
        Working_move_spr1_->setText(toQt(*form.workingTravelText));
    }
    if (Max_move_spr1_ != nullptr && form.maxTravelText) {
        Max_move_spr1_->setText(toQt(*form.maxTravelText));
    }
    // The three ratio indexes and the choice of the visible list come together or not at all.
    if (form.ratios) {
        Value_preliminary_deform_->setCurrentIndex(form.ratios->preliminary);
        Value_working_deform1_->setCurrentIndex(form.ratios->working1);
        Value_working_deform2_->setCurrentIndex(form.ratios->working2);
        showWorkingList(form.ratios->visibleWorking);
    }
    {
        const QSignalBlocker block(Cmb_sxema_);
        Cmb_sxema_->setCurrentIndex(form.schemeIndex);
    }
    if (form.paceValue) {
        const QSignalBlocker block(Pace_spr_);
        Pace_spr_->setValue(*form.paceValue);
    }
    showPicture(form.schemePicture);
}

void CalcInputWindow::aboutClick() {
    showAboutBox(run().loaded, static_cast<std::uintptr_t>(winId()));
}

void CalcInputWindow::Btn_HelpClick() {
    showHelpTopic(run(), helpTopic());
}

bool CalcInputWindow::reloadMain() {
    // The same reload whether the main window is open or not (pictures, tools).
    return reloadMainWindow(run());
}

// Takes a snapshot of the controls for the calculation. Texts are passed on as they stand, with no
// conversion to numbers. Fields for boxes that this kind of window lacks keep the defaults of
// CalcInputs.
CalcInputs CalcInputWindow::readInputs() const {
    CalcInputs in;
    in.springClass = Class_of_spr_->value();
    in.executionType = type_of_performances_of_spr_->value();
    in.accuracyGroup = Me_Ac_fab_spr_->value();
    in.materialIndex = Material_->currentIndex();
    in.materialText = fromQt(Material_->currentText());
    in.outerText = fromQt(cmb_External_diam_->currentText());
    in.innerText = fromQt(cmb_Internal_diam_->currentText());
    in.schemeIndex = Cmb_sxema_->currentIndex();
    in.schemeText = fromQt(Cmb_sxema_->currentText());
    in.paceValue = Pace_spr_->value();
    // isHidden tells whether the box itself was hidden. isVisible would also be false whenever the
    // window is not on screen.
    in.paceVisible = !Pace_spr_->isHidden();
    if (Power_p_compressions_ != nullptr) {
        in.preloadForceText = fromQt(Power_p_compressions_->text());
        in.workingForceText = fromQt(Power_r_compressions_->text());
    }
    in.preliminaryRatioText = fromQt(Value_preliminary_deform_->currentText());
    in.workingRatio1Text = fromQt(Value_working_deform1_->currentText());
    in.workingRatio2Text = fromQt(Value_working_deform2_->currentText());
    in.workingTravelText = fromQt(Working_move_spr1_->text());
    if (Max_move_spr1_ != nullptr) {
        in.maxTravelText = fromQt(Max_move_spr1_->text());
    }
    return in;
}

// Shows the outcome of a start attempt and returns whether the results are to be opened. The
// message comes before the focus change, so the focus is set after the message has been dealt
// with. When the results will open, the focus is left alone.
bool CalcInputWindow::showStart(const CalcStart& start) {
    applyMaterialButtons(start.material);
    if (!start.message.empty()) {
        showTranslatedMessage(run(), start.message, start.icon);
    }
    if (!start.openResults) {
        focusFor(start.focus);
    }
    return start.openResults;
}

// The inputs are kept in the run while the results opener works and are removed afterwards, so no
// later step finds old ones there. The return value is the opener's own answer.
bool CalcInputWindow::openResults(const CalcInputs& inputs) {
    run().calcInputs = inputs;
    const bool accepted = run().openers.results(run());
    run().calcInputs.reset();
    return accepted;
}

void CalcInputWindow::focusFor(CalcFocus focus) {
    QWidget* target = nullptr;
    switch (focus) {
    case CalcFocus::None:
        return;
    case CalcFocus::OuterDiameter:
        target = cmb_External_diam_;
        break;
    case CalcFocus::InnerDiameter:
        target = cmb_Internal_diam_;
        break;
    case CalcFocus::WorkingForce:
        target = Power_r_compressions_;
        break;
    case CalcFocus::WorkingTravel:
        target = Working_move_spr1_;
        break;
    case CalcFocus::MaxTravel:
        target = Max_move_spr1_;
        break;
    }
    // The target is null when this kind of window has no such box, as with WorkingForce in the
    // verification window or MaxTravel in the design window. A disabled travel box is skipped too.
    // The cast succeeds for plain line edits, so the diameter combo boxes get the focus without
    // this selectAll.
    if (target != nullptr && target->isEnabled()) {
        target->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(target)) {
            edit->selectAll();
        }
    }
}

// The character filter of a number box: a refused key goes nowhere, a comma arrives as a point.
bool CalcInputWindow::filterNumberKey(QLineEdit* box, QKeyEvent* event, NumberBox kind) {
    // Returning true swallows the key; false lets the box handle it as usual.
    const QString text = event->text();
    // Keys without a single character, such as the arrows, and combinations with Ctrl or Alt pass
    // through. Text pasted with Ctrl+V is then checked by the validator instead.
    if (text.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
        return false;
    }
    const char32_t key = text.at(0).unicode();
    if (key < 0x20 && key != kBackspace) {
        return false; // Enter, Esc and the like are keys of the window
    }
    // The verdict depends on the text already in the box as well as on the key, so the same
    // character can be accepted once and refused later.
    const auto accepted = spr::filterNumberKey(fromQt(box->text()), key, kind);
    if (!accepted) {
        return true;
    }
    // The accepted character differs from the typed one, so it is inserted here and the original
    // key swallowed; otherwise the box would add the typed one as well. For an unchanged character
    // the box does the typing itself.
    if (*accepted != static_cast<char>(key)) {
        box->insert(QString(QChar(*accepted)));
        return true;
    }
    return false;
}

// A click leaves the box for another control of this window only when the focus went there; the
// focus widget is the new one already while the old one hears that it lost it.
spr::FocusLeave CalcInputWindow::focusLeave(Qt::FocusReason reason) const {
    switch (reason) {
    case Qt::TabFocusReason:
        return spr::FocusLeave::Tab;
    case Qt::BacktabFocusReason:
        return spr::FocusLeave::Backtab;
    case Qt::MouseFocusReason: {
        // The focus widget is null when the focus went outside the application; that counts as
        // Other, as does a click into another window.
        const QWidget* now = QApplication::focusWidget();
        return now != nullptr && now->window() == this ? spr::FocusLeave::ClickInWindow
                                                       : spr::FocusLeave::Other;
    }
    default:
        return spr::FocusLeave::Other;
    }
}

// Sees events before the watched control does. Number boxes return the verdict of filterNumberKey
// directly. The focus and mouse branches only run a handler and then fall through to the base
// class, so the control still gets its event unless the base filter stops it.
bool CalcInputWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool design_ = kind_ == spr::CalcWindow::Design;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cmb_External_diam_->lineEdit()) {
            // Any key (in the design window any but F1) takes the inner box's list away.
            if (!design_ || key->key() != Qt::Key_F1) {
                // clear() would also wipe the typed inner diameter, so the text is saved and put
                // back.
                const QString inner = cmb_Internal_diam_->currentText();
                const QSignalBlocker block(cmb_Internal_diam_);
                cmb_Internal_diam_->clear();
                cmb_Internal_diam_->setEditText(inner);
            }
            const QString text = key->text();
            if (design_ && text.size() == 1 &&
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0 &&
                (text.at(0).unicode() >= 0x20 || text.at(0).unicode() == kBackspace)) {
                // This runs before the key takes effect, so outerKeyTyped gets the text as it was
                // and the new character separately. It is told of the key even if the filter below
                // refuses it.
                outerKeyTyped(run().outerBox, fromQt(cmb_External_diam_->currentText()),
                              text.at(0).unicode());
            }
            return filterNumberKey(cmb_External_diam_->lineEdit(), key, NumberBox::Plain);
        }
        if (watched == cmb_Internal_diam_->lineEdit()) {
            return filterNumberKey(cmb_Internal_diam_->lineEdit(), key, NumberBox::Plain);
        }
        if (watched == Working_move_spr1_) {
            return filterNumberKey(Working_move_spr1_, key, design_ ? NumberBox::Plain : NumberBox::Travel);
        }
        if (watched == Max_move_spr1_) {
            return filterNumberKey(Max_move_spr1_, key, NumberBox::Travel);
        }
        // In the verification window both pointers are null, and a watched object never is, so the
        // test simply fails there.
        if (watched == Power_p_compressions_ || watched == Power_r_compressions_) {
            return filterNumberKey(static_cast<QLineEdit*>(watched), key, NumberBox::Plain);
        }
        if (watched == Value_preliminary_deform_ || watched == Value_working_deform1_ ||
            watched == Value_working_deform2_) {
            // Lists, not boxes: in the design window the number characters look for an item, in the
            // verification window nothing is typed.
            const QString text = key->text();
            if (text.size() == 1 && text.at(0).unicode() >= 0x20 &&
                (key->modifiers() & Qt::ControlModifier) == 0) {
                // The design window judges the character against an empty text, as if it were the
                // first one typed. Returning true swallows it; the verification window does so for
                // each printable character that gets here.
                return !design_ || !spr::filterNumberKey("", text.at(0).unicode(), NumberBox::Plain);
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == Class_of_spr_ || watched == Class_of_spr_->editor())) {
        guarded(run(), [this] { Class_of_sprClick(); });
    } else if (event->type() == QEvent::FocusOut && watched == type_of_performances_of_spr_) {
        // The decision rests on how the focus left, the type now shown and the type the diameters
        // belong to, so a mere visit to the box need not cause a reload.
        if (executionTypeLeaveApplies(focusLeave(static_cast<QFocusEvent*>(event)->reason()),
                                      type_of_performances_of_spr_->value(), typeOfTheDiameters_)) {
            guarded(run(), [this] { type_of_performances_of_sprExit(); });
        }
    } else if (event->type() == QEvent::FocusIn &&
               (watched == cmb_External_diam_ || watched == cmb_External_diam_->lineEdit())) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // Focus returning from a popup, such as the box's own drop-down list, is not a fresh
        // entry. A rebuild at that moment would clear the list and the current index.
        if (focus->reason() != Qt::PopupFocusReason) {
            guarded(run(), [this] { cmb_External_diamEnter(); });
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

} // namespace spr::forms
