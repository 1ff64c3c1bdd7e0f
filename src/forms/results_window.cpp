// The results window: its grid and buttons, the fill, the click, the acceptance and its opening.
#include "forms/results_window.h"

#include "core/record_kinds.h"
#include "forms/help.h"
#include "forms/main_window.h"
#include "forms/own_variant_window.h"
#include "forms/platform_service.h"
#include "forms/report_view.h"
#include "forms/translator.h"
#include "forms/window_openers.h"
#include "report/state_file_host.h"
#include "rules/main_window_rules.h"
#include "rules/own_variant_rules.h"
#include "rules/results_window_rules.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

namespace spr::forms {
namespace {

// The column count fixes the length of kTitles, kWidths and the pointer table in field(). The four
// are matched by position, so a column added or moved in one has to change in the others too.
constexpr int kColumns = 8;
constexpr std::array<const char*, kColumns> kTitles = {"",
                                                       "Максимальная сила F3, Н",
                                                       "Наружный диаметр D1, мм",
                                                       "Внутренний диаметр D2, мм",
                                                       "Толщина диска пружины t, мм",
                                                       "Деформация S3, мм",
                                                       "Высота пружины lo, мм",
                                                       ""};
// Relative weights rather than final pixels: fitColumns scales those of the visible columns to the
// grid's width. The first and last entries belong to the columns the window hides.
constexpr std::array<int, kColumns> kWidths = {36, 90, 70, 70, 58, 80, 60, 144};
constexpr int kNumerColumn = 0;
constexpr int kMethodColumn = 7;
constexpr int kF3Column = 1;

// Maps a column index to the row's string through a table of pointers, so nothing is copied and
// the reference lives as long as the row. There is no range check: column must be 0 to 7.
const std::string& field(const ResultsRow& row, int column) {
    const std::string* fields[kColumns] = {&row.numer, &row.F3, &row.D1, &row.D2,
                                           &row.t,     &row.S3, &row.lo, &row.Da_No};
    return *fields[column];
}

// The own-variant button's picture: a disc spring's section with a plus beside it.
QIcon ownVariantIcon() {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 120), 2));
    p.drawLine(QPointF(2, 14), QPointF(9, 8));
    p.drawLine(QPointF(9, 8), QPointF(16, 14));
    p.setPen(QPen(QColor(0, 120, 0), 2));
    p.drawLine(QPointF(14, 2), QPointF(14, 8));
    p.drawLine(QPointF(11, 5), QPointF(17, 5));
    return QIcon(pixmap);
}

// A message of the engine with its lines ending in LF CR, as the platform shows CR LF lines.
std::string withCrLf(std::string text) {
    return replaceAll(text, "\n\r", "\r\n");
}

} // namespace

// The captions are copied into titles_ so that setHeaderData can replace them while the program
// runs. The rows stay in the window's table, which is filled outside the model; after such a
// change the model has to be told through reload().
ResultsModel::ResultsModel(ResultsTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    for (int c = 0; c < kColumns; ++c) {
        titles_[static_cast<std::size_t>(c)] = QString::fromUtf8(kTitles[static_cast<std::size_t>(c)]);
    }
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children, hence 0.
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the present table, since an index made before a refill may point
    // past its end.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return toQt(field(table_.rows[static_cast<std::size_t>(index.row())], index.column()));
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() == kF3Column ? QVariant(Qt::AlignCenter)
                                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns) {
        return titles_[static_cast<std::size_t>(section)];
    }
    // When no row is current, table_.current equals the row count. Sections end one below that, so
    // no section matches and the mark disappears.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // The indicator column: a mark on the current row.
        return static_cast<std::size_t>(section) == table_.current ? QStringLiteral("\u25B6") : QString();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ResultsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    // The role must be given as Qt::DisplayRole. Qt's default for this call is Qt::EditRole, which
    // is turned down here with false.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) {
        return false;
    }
    titles_[static_cast<std::size_t>(section)] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// The rows have already changed by the time this runs, so the reset just makes the view read them
// again. It also drops the view's current cell and selection, which showCurrentRow then restores.
void ResultsModel::reload() {
    beginResetModel();
    endResetModel();
}

void ResultsModel::setCurrent(int row) {
    // A negative row stands for "none" and is stored as the row count: with 5 rows, -1 becomes 5,
    // an index that no row has.
    table_.current = row < 0 ? table_.rows.size() : static_cast<std::size_t>(row);
    const int count = rowCount();
    // All vertical sections are announced because the mark leaves one row and appears on another.
    // An empty table is skipped, as its range would run from 0 to -1.
    if (count > 0) {
        emit headerDataChanged(Qt::Vertical, 0, count - 1);
    }
}

// Builds the window with its row buttons off and its table still empty. The fill comes later from
// openResultsWindow through fillTable, and the first showEvent brings its outcome into the
// controls.
TFr_tab_gost::TFr_tab_gost(RunContext& run, QWidget* owner) : ModuleWindow(run, kResultsHelpTopic, owner) {
    setObjectName(QStringLiteral("Fr_tab_gost"));
    setWindowTitle(QStringLiteral("Результаты расчета"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(574, 196);

    model_ = new ResultsModel(table_, this);
    DBGridEh1_ = new QTableView(this);
    DBGridEh1_->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1_->setModel(model_);
    DBGridEh1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1_->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGridEh1_->setWordWrap(true);
    // Hidden after setModel, because a view without a model has no columns to hide. Both columns
    // remain in the model; they are just not drawn, and fitColumns leaves them out of the sharing.
    DBGridEh1_->setColumnHidden(kNumerColumn, true);
    DBGridEh1_->setColumnHidden(kMethodColumn, true);
    QHeaderView* titles = DBGridEh1_->horizontalHeader();
    titles->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    titles->setSectionResizeMode(QHeaderView::Fixed);
    // Room for four lines of text plus 4 pixels, since the long captions wrap in narrow columns.
    titles->setFixedHeight(titles->fontMetrics().lineSpacing() * 4 + 4);
    titles->setHighlightSections(false);
    QHeaderView* indicator = DBGridEh1_->verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultSectionSize(indicator->fontMetrics().lineSpacing() + 4);
    indicator->setFixedWidth(14);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setHighlightSections(false);
    DBGridEh1_->setGeometry(6, 6, 562, 150);
    // The filter sits on the viewport because a scroll area's mouse events go there, not to the
    // view itself.
    DBGridEh1_->viewport()->installEventFilter(this);

    // Outside the visible area, yet first in the tab order: Tab from the grid's neighbour lands on it.
    Bt_detail_ = namedButton(this, "Bt_detail", " Подробно   ");
    Bt_detail_->setGeometry(-200, 200, 90, 25);
    btn_detal_ = namedButton(this, "btn_detal", " Подробно   ");
    btn_detal_->setGeometry(6, 164, 90, 25);
    RxSdBtn_ = new QToolButton(this);
    RxSdBtn_->setObjectName(QStringLiteral("RxSdBtn"));
    RxSdBtn_->setIcon(ownVariantIcon());
    RxSdBtn_->setGeometry(112, 164, 25, 25);
    lbl_ = new QLabel(QStringLiteral("Свой вариант"), this);
    lbl_->setObjectName(QStringLiteral("lbl"));
    lbl_->setGeometry(141, 164, 84, 25);
    btn_din_ = namedButton(this, "btn_din", "DIN EN 16984");
    btn_din_->setToolTip(QStringLiteral("Проверка по DIN EN 16984"));
    btn_din_->setGeometry(228, 164, 80, 25);
    btn_Da_ = namedButton(this, "btn_Da", "OK");
    btn_Da_->setGeometry(312, 164, 80, 25);
    Btn_refusal_ = namedButton(this, "Btn_refusal", "Отмена");
    Btn_refusal_->setGeometry(398, 164, 80, 25);
    Btn_help_ = namedButton(this, "Btn_help", "Справка");
    Btn_help_->setGeometry(484, 164, 84, 25);

    // Each call places its second widget right after its first, so the pairs form a chain and have
    // to stay in this order.
    setTabOrder(Bt_detail_, DBGridEh1_);
    setTabOrder(DBGridEh1_, btn_detal_);
    setTabOrder(btn_detal_, RxSdBtn_);
    setTabOrder(RxSdBtn_, btn_din_);
    setTabOrder(btn_din_, btn_Da_);
    setTabOrder(btn_Da_, Btn_refusal_);
    setTabOrder(Btn_refusal_, Btn_help_);
    // Off until FormActivate applies what the fill allowed.
    setRowButtonsEnabled(false);

    onClick(btn_Da_, [this] { btn_DaClick(); });
    onClick(btn_detal_, [this] { btn_detalClick(); });
    onClick(Bt_detail_, [this] { btn_detalClick(); });
    onClick(RxSdBtn_, [this] { RxSdBtnClick(); });
    onClick(btn_din_, [this] { btn_dinClick(); });
    onClick(Btn_refusal_, [this] { Btn_refusalClick(); });
    onClick(Btn_help_, [this] { Btn_helpClick(); });
    // Within the constructor, plain run is the parameter, so the lambda goes through this->run()
    // to reach the accessor and needs to capture nothing but this.
    connect(DBGridEh1_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { guarded(this->run(), [&] { DBGridEh1CellClick(index); }); });
    // Follows moves by keyboard as well as by mouse, but just shifts the mark; copying the row
    // into the design is left to the cell click. The connection must come after setModel, which
    // gives the view a new selection model.
    connect(
        DBGridEh1_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { model_->setCurrent(current.isValid() ? current.row() : -1); });

    run.resultsForm = this;
}

TFr_tab_gost::~TFr_tab_gost() {
    // Cleared only while it still points here, so that another window registered in the meantime
    // keeps its entry.
    if (run().resultsForm == this) {
        run().resultsForm = nullptr;
    }
}

void TFr_tab_gost::showEvent(QShowEvent* event) {
    ModuleWindow::showEvent(event);
    fitColumns();
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and do not count as the first showing. The flag is set before the work, so an error
    // in it does not lead to a second attempt.
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        // FormShow, then FormActivate: the window fills itself once, when it is first shown;
        // returning from the windows it opens does not fill it again.
        guarded(run(), [this] {
            translateWindow(this, run().loaded.dictionary);
            FormActivate();
        });
    }
}

void TFr_tab_gost::resizeEvent(QResizeEvent* event) {
    ModuleWindow::resizeEvent(event);
    fitColumns();
}

// The visible columns share the grid's width in the proportions of their widths.
void TFr_tab_gost::fitColumns() {
    // The visible weights add up to 90+70+70+58+80+60 = 428. For a viewport 546 pixels wide the
    // integer shares are 114, 89, 89, 73, 102 and 76, together 543.
    int total = 0;
    for (int c = 0; c < kColumns; ++c) {
        if (!DBGridEh1_->isColumnHidden(c)) {
            total += kWidths[static_cast<std::size_t>(c)];
        }
    }
    const int room = DBGridEh1_->viewport()->width();
    int used = 0;
    int last = -1;
    for (int c = 0; c < kColumns; ++c) {
        if (DBGridEh1_->isColumnHidden(c)) {
            continue;
        }
        // total cannot be zero here: a visible column is being handled, and its own positive
        // weight is part of the sum.
        const int width = kWidths[static_cast<std::size_t>(c)] * room / total;
        DBGridEh1_->setColumnWidth(c, width);
        used += width;
        last = c;
    }
    // The pixels lost to rounding go to the last visible column, so no gap stays at the right
    // edge. In the example above, 3 pixels turn its 76 into 79.
    if (last >= 0) {
        DBGridEh1_->setColumnWidth(last, DBGridEh1_->columnWidth(last) + room - used);
    }
}

bool TFr_tab_gost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridEh1_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Anywhere in the grid, on a row or not, and whether OK is enabled or not.
        guarded(run(), [this] { DBGridEh1DblClick(); });
        // The event is consumed, so the grid does not process the double click as well.
        return true;
    }
    return ModuleWindow::eventFilter(watched, event);
}

// Covers the four buttons that work on the current row. The own-variant button is left out because
// its state comes from a separate flag of the fill.
void TFr_tab_gost::setRowButtonsEnabled(bool enabled) {
    btn_Da_->setEnabled(enabled);
    btn_detal_->setEnabled(enabled);
    Bt_detail_->setEnabled(enabled);
    btn_din_->setEnabled(enabled);
}

// The order matters: the reset clears the view's current cell without a selection signal, so
// table_.current survives it and can then be used to select the row again.
void TFr_tab_gost::showCurrentRow() {
    model_->reload();
    if (table_.current < table_.rows.size()) {
        // The F3 column is used because it is visible; the first column is hidden, and a view
        // cannot scroll to a hidden cell.
        const QModelIndex index = model_->index(static_cast<int>(table_.current), kF3Column);
        DBGridEh1_->setCurrentIndex(index);
        DBGridEh1_->scrollTo(index);
    }
    // Selecting a row already reports it through the signal, but with no row to select no signal
    // comes. This call covers that case and brings an out-of-range value back to the row count.
    model_->setCurrent(table_.current < table_.rows.size() ? static_cast<int>(table_.current) : -1);
    // A changed number of rows can show or hide the vertical scroll bar, which alters the
    // viewport's width without resizing the window.
    fitColumns();
}

// Runs before the window is shown. A message from the fill is displayed and gives false, upon
// which openResultsWindow does not show the window; otherwise filled_ is kept for FormActivate.
bool TFr_tab_gost::fillTable() {
    filled_ = fillResultsTable(run().design, run().loaded, table_);
    if (!filled_.message.empty()) {
        showTranslatedMessage(run(), filled_.message, MessageIcon::Information);
        return false;
    }
    return true;
}

void TFr_tab_gost::FormActivate() {
    showCurrentRow();
    setRowButtonsEnabled(filled_.rowButtonsEnabled);
    RxSdBtn_->setEnabled(filled_.ownVariantEnabled);
    lbl_->setEnabled(filled_.ownVariantEnabled);
}

void TFr_tab_gost::DBGridEh1CellClick(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    // Set before currentRow() is asked, so that the row copied into the design is the one clicked.
    model_->setCurrent(index.row());
    if (const ResultsRow* row = table_.currentRow()) {
        copyClickedRow(run().design, *row);
    }
}

void TFr_tab_gost::DBGridEh1DblClick() {
    btn_DaClick();
}

// Acceptance, details and the DIN check all take the limit from here, so a row is treated with the
// same travel in the three.
double TFr_tab_gost::maxTravel() const {
    return acceptedMaxTravel(run().calcInputs);
}

void TFr_tab_gost::btn_DaClick() {
    RunContext& r = run();
    SpringDesign& design = r.design;
    // Acceptance has two stages: this one either refuses with a message or supplies the question
    // to ask, and answerAcceptanceQuestion then acts on the reply, with the saving of the state
    // file handed to it as a callback.
    const AcceptOutcome outcome = acceptCurrentRow(design, r.loaded.dictionary, table_, maxTravel());
    if (!outcome.message.empty()) {
        showTranslatedMessage(r, outcome.message, MessageIcon::Information);
        return;
    }
    const MessageAnswer answer = showTranslatedMessage(r, withCrLf(outcome.confirmation),
                                                       MessageIcon::Information, MessageButtons::YesNo);
    const Acceptance acceptance = answerAcceptanceQuestion(
        design, static_cast<std::int16_t>(answer), [](const SpringDesign& d) { return saveStateFile(d); });
    // An error is shown but does not end the method by itself; whether to go on depends on the
    // accepted flag alone.
    if (!acceptance.error.empty()) {
        showTranslatedMessage(r, acceptance.error, MessageIcon::Stop);
    }
    if (!acceptance.accepted) {
        return;
    }
    accepted_ = true;
    const std::optional<CalcKind> kind = calcKindOf(design.paramBlock);
    // An empty kind equals neither value, so it ends in nullptr and no calculation window is
    // closed.
    QDialog* calcWindow = kind == CalcKind::Design         ? r.designForm
                          : kind == CalcKind::Verification ? r.verifyForm
                                                           : nullptr;
    if (calcWindow != nullptr) {
        calcWindow->close();
    }
    if (r.mainWindow != nullptr) {
        // Settled before the summary is shown, so that the design already holds the final count by
        // then.
        settlePackageCount(design.paramBlock);
        r.mainWindow->showSummary();
    }
    // Ends the dialog but does not destroy it, as the window is a local of openResultsWindow; the
    // lines after it may still use r.
    accept();
    if (r.mainWindow != nullptr) {
        r.mainWindow->setResultButtonsEnabled(true);
    }
}

void TFr_tab_gost::btn_detalClick() {
    static const ResultsRow kEmptyRow;
    // currentRow() gives null when no row is current; an empty row then takes its place, so the
    // reference passed on is valid.
    const ResultsRow* row = table_.currentRow();
    openRowReport(run(), row != nullptr ? *row : kEmptyRow, maxTravel());
}

void TFr_tab_gost::btn_dinClick() {
    // The row is copied and recomputed as for its details, then checked as it stands.
    static const ResultsRow kEmptyRow;
    const ResultsRow* row = table_.currentRow();
    prepareRowDetails(run().design, row != nullptr ? *row : kEmptyRow, maxTravel());
    // The opener receives just the run, so the row reaches the check through run().design and must
    // have been prepared there first.
    run().openers.check(run());
}

void TFr_tab_gost::RxSdBtnClick() {
    TFr_dial_sv dialog(run(), table_, this);
    // Points to a local object, so it must be reset before the dialog goes. Forget is declared
    // after the dialog and is therefore destroyed before it.
    run().ownVariantForm = &dialog;
    // The reference goes with the dialog, also when an error ends its run.
    struct Forget {
        RunContext& run;
        ~Forget() { run.ownVariantForm = nullptr; }
    } forget{run()};
    const int result = runWindow(run(), dialog);
    if (result == QDialog::Accepted) {
        ownVariantAppended();
    }
}

// The row buttons are switched on whatever the fill had decided, since an accepted own variant
// gives them a row to work on.
void TFr_tab_gost::ownVariantAppended() {
    showCurrentRow();
    setRowButtonsEnabled(true);
}

void TFr_tab_gost::Btn_refusalClick() {
    // Refusing leaves its trace in the run before the dialog closes: the maximum force is zeroed
    // and the calculation is marked as attempted.
    run().design.paramBlock.maxForce = 0.0;
    run().calcAttempted = 1;
    reject();
}

void TFr_tab_gost::Btn_helpClick() {
    showHelpTopic(run(), kResultsHelpTopic);
}

bool openResultsWindow(RunContext& run) {
    TFr_tab_gost window(run, activeWindow(run));
    // Starts as false, so a fill that stops on an error counts as not filled and the window is not
    // shown.
    bool filled = false;
    guarded(run, [&] { filled = window.fillTable(); });
    if (!filled) {
        return false;
    }
    runWindow(run, window);
    // The answer is whether a spring was accepted; the value returned by runWindow is not used.
    return window.springAccepted();
}

} // namespace spr::forms
