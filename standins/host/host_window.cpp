// The main window of the host program: menus, the drawing's file and exports, the module's command.
#include "host_window.h"

#include "model_window.h"
#include "vapi5_standin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <cstring>

namespace spr::host {

namespace {

// Runs the main window around one current drawing, which lives in vapi2d5 and is drawn by the
// sheet view. Menu actions open, save, export, delete, undo or start the spring command, and
// afterwards the window refreshes the view, title and actions from the current document. Whether
// there are unsaved changes is decided by comparing the document's text with the text remembered
// at the last save, open or new drawing. The flag commandRunning_ is set for the length of a
// module run, and the handlers that would change or replace the drawing refuse to work meanwhile.
// Undo keeps whole earlier documents.
constexpr int kRecentCount = 8;
// Each undo step is a copy of a whole document, so the depth bounds memory as well as the number
// of steps.
constexpr std::size_t kUndoDepth = 20;
const char* const kFormatNames[] = {"A0", "A1", "A2", "A3", "A4"};

// Sheet format and orientation of a new drawing.
class NewSheetDialog : public QDialog {
public:
    explicit NewSheetDialog(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("new_sheet"));
        setWindowTitle(QStringLiteral("Новый чертёж"));
        format_ = new QComboBox(this);
        format_->setObjectName(QStringLiteral("cmb_format"));
        // Filled from A4 down to A0, so the row is not the format number: row 0 is A4 with data 4,
        // row 1 is A3 with data 3. The number travels as item data.
        for (int i = 4; i >= 0; --i) {
            format_->addItem(QString::fromLatin1(kFormatNames[i]), i);
        }
        format_->setCurrentIndex(1); // A3
        orientation_ = new QComboBox(this);
        orientation_->setObjectName(QStringLiteral("cmb_orientation"));
        orientation_->addItem(QStringLiteral("альбомная"));
        orientation_->addItem(QStringLiteral("книжная"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bt_ok"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bt_cancel"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* form = new QFormLayout(this);
        form->addRow(QStringLiteral("Формат листа:"), format_);
        form->addRow(QStringLiteral("Ориентация:"), orientation_);
        form->addRow(buttons);
    }
    // Gives the format number 0 to 4 from the item data, ready for newDrawing(); the row index
    // would name a different format.
    int format() const { return format_->currentData().toInt(); }
    // Depends on the landscape entry being added first, at index 0.
    bool landscape() const { return orientation_->currentIndex() == 0; }

private:
    QComboBox* format_;
    QComboBox* orientation_;
};

// Returned as a fresh object by value, which works although QSettings cannot be copied because
// C++17 builds the result directly in the caller.
QSettings settings() {
    return QSettings(QStringLiteral("Veldar"), QStringLiteral("veldar"));
}

} // namespace

// The order matters: the labels, the placement and the menus must exist before newDrawing() at the
// end, since that runs updateActions(), which dereferences the action pointers set in
// buildMenus().
HostWindow::HostWindow(const std::string& modulePath, QWidget* parent)
    : QMainWindow(parent), module_(modulePath), sheet_(new SheetView(this)) {
    setObjectName(QStringLiteral("veldar"));
    setCentralWidget(sheet_);
    coordinates_ = new QLabel(this);
    coordinates_->setObjectName(QStringLiteral("coordinates"));
    coordinates_->setMinimumWidth(220);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("hint"));
    // Added as a normal widget with stretch 1, so a temporary status message hides it while shown.
    // The coordinates are a permanent widget and stay visible beside such a message.
    statusBar()->addWidget(hint_, 1);
    statusBar()->addPermanentWidget(coordinates_);
    placement_ = std::make_unique<InteractivePlacement>(sheet_, this);
    buildMenus();

    connect(sheet_, &SheetView::cursorMoved, this, [this](double x, double y) {
        coordinates_->setText(QStringLiteral("X %1  Y %2 мм").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1));
    });
    // During a placement this handler writes both labels: the turning angle goes into the hint,
    // the phantom's position into the coordinates.
    connect(sheet_, &SheetView::phantomChanged, this, [this](double x, double y, double angle) {
        hint_->setText(
            QStringLiteral("Размещение: щелчок — поставить, перетаскивание или ←/→ — повернуть (%1°), "
                           "Esc или правая кнопка — закончить")
                .arg(angle, 0, 'f', 1));
        coordinates_->setText(QStringLiteral("X %1  Y %2 мм").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1));
    });
    // A message such as the one after saving stays up to 4 seconds and would cover the placement
    // hint, so it is taken away when a placement starts.
    connect(placement_.get(), &InteractivePlacement::started, this, [this] { statusBar()->clearMessage(); });
    connect(placement_.get(), &InteractivePlacement::finished, this, [this] { hint_->clear(); });
    connect(sheet_, &SheetView::selectionChanged, this, [this](int macro) {
        updateActions();
        hint_->setText(
            macro != 0
                ? QStringLiteral("Выбрана пружина: команда «Тарельчатая пружина» изменит её, Delete удалит")
                : QString());
    });
    // Activating a spring on the sheet opens it for editing, the same path as the menu command
    // with that spring selected.
    connect(sheet_, &SheetView::macroActivated, this, [this](int macro) {
        if (!commandRunning_) {
            runSpringCommand(macro);
        }
    });

    // The module's windows are owned by this window (the host's main window handle).
    vapi2d5::setHostWindow(static_cast<std::uintptr_t>(winId()));
    // Format 3 is A3, here in landscape. There is a drawing from the start, and it counts as
    // unmodified.
    newDrawing(3, true);
    resize(1280, 860);
}

// The placement goes first, while the sheet view it was given still exists; child widgets are
// deleted only later, in the base class destructor. The handle is then withdrawn, as the native
// window is about to vanish.
HostWindow::~HostWindow() {
    placement_.reset();
    vapi2d5::setHostWindow(0);
}

// The object names are lookup keys, not only labels: the toolbar below and updateActions() find
// actions by them, so a renamed action must be renamed there too.
void HostWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* a =
        file->addAction(QStringLiteral("&Новый..."), QKeySequence::New, this, &HostWindow::newDrawingDialog);
    a->setObjectName(QStringLiteral("actionNew"));
    a = file->addAction(QStringLiteral("&Открыть..."), QKeySequence::Open, this, &HostWindow::openDialog);
    a->setObjectName(QStringLiteral("actionOpen"));
    recentMenu_ = file->addMenu(QStringLiteral("Последние файлы"));
    recentMenu_->setObjectName(QStringLiteral("menuRecent"));
    // Rebuilt each time it is about to open, so a list changed in the settings since then shows up
    // without anyone having to refresh the menu.
    connect(recentMenu_, &QMenu::aboutToShow, this, &HostWindow::fillRecentMenu);
    saveAction_ = file->addAction(QStringLiteral("&Сохранить"), QKeySequence::Save, this, &HostWindow::save);
    saveAction_->setObjectName(QStringLiteral("actionSave"));
    a = file->addAction(QStringLiteral("Сохранить &как..."), QKeySequence::SaveAs, this,
                        &HostWindow::saveAsDialog);
    a->setObjectName(QStringLiteral("actionSaveAs"));
    file->addSeparator();
    QMenu* exports = file->addMenu(QStringLiteral("&Экспорт"));
    a = exports->addAction(QStringLiteral("DXF..."), this,
                           [this] { exportDialog(QStringLiteral("DXF (*.dxf)"), ".dxf"); });
    a->setObjectName(QStringLiteral("actionExportDxf"));
    a = exports->addAction(QStringLiteral("SVG..."), this,
                           [this] { exportDialog(QStringLiteral("SVG (*.svg)"), ".svg"); });
    a->setObjectName(QStringLiteral("actionExportSvg"));
    a = exports->addAction(QStringLiteral("PDF..."), this,
                           [this] { exportDialog(QStringLiteral("PDF (*.pdf)"), ".pdf"); });
    a->setObjectName(QStringLiteral("actionExportPdf"));
    file->addSeparator();
    a = file->addAction(QStringLiteral("В&ыход"), QKeySequence::Quit, this, &QWidget::close);
    a->setObjectName(QStringLiteral("actionQuit"));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    undoAction_ = edit->addAction(QStringLiteral("&Отменить"), QKeySequence::Undo, this, &HostWindow::undo);
    undoAction_->setObjectName(QStringLiteral("actionUndo"));
    deleteAction_ =
        edit->addAction(QStringLiteral("&Удалить"), QKeySequence::Delete, this, &HostWindow::deleteSelected);
    deleteAction_->setObjectName(QStringLiteral("actionDelete"));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
    a = view->addAction(QStringLiteral("Весь лист"), QKeySequence(Qt::Key_Home), sheet_,
                        &SheetView::fitToSheet);
    a->setObjectName(QStringLiteral("actionFit"));
    a = view->addAction(QStringLiteral("Крупнее"), QKeySequence::ZoomIn, this,
                        [this] { sheet_->zoomBy(1.25, sheet_->rect().center()); });
    a->setObjectName(QStringLiteral("actionZoomIn"));
    a = view->addAction(QStringLiteral("Мельче"), QKeySequence::ZoomOut, this,
                        [this] { sheet_->zoomBy(0.8, sheet_->rect().center()); });
    a->setObjectName(QStringLiteral("actionZoomOut"));
    QAction* fit = a;

    QMenu* commands = menuBar()->addMenu(QStringLiteral("&Команды"));
    springAction_ =
        commands->addAction(QStringLiteral("&Тарельчатая пружина..."), QKeySequence(Qt::CTRL | Qt::Key_T),
                            this, [this] { runSpringCommand(sheet_->selectedMacro()); });
    springAction_->setObjectName(QStringLiteral("actionSpring"));
    // Set explicitly because updateActions() changes the action's text with the selection. Without
    // its own icon text, the toolbar button would take its label from that changing text.
    springAction_->setIconText(QStringLiteral("Тарельчатая пружина"));
    springAction_->setToolTip(
        QStringLiteral("Проектирование тарельчатой пружины; на выбранной пружине — её изменение"));

    QToolBar* tools = addToolBar(QStringLiteral("Команды"));
    tools->setObjectName(QStringLiteral("toolbar"));
    // Looks up actions by name, so this must come after the menus have created and named them.
    tools->addAction(findChild<QAction*>(QStringLiteral("actionNew")));
    tools->addAction(findChild<QAction*>(QStringLiteral("actionOpen")));
    tools->addAction(saveAction_);
    tools->addSeparator();
    tools->addAction(springAction_);
    tools->addSeparator();
    tools->addAction(findChild<QAction*>(QStringLiteral("actionFit")));
    Q_UNUSED(fit);
    fillRecentMenu();
}

// Shows a modal box and returns the standard button pressed, as an int. Icon and buttons are
// passed as ints holding QMessageBox values; a defaultButton of 0 leaves the choice of default to
// Qt.
int HostWindow::message(int icon, const QString& text, int buttons, int defaultButton) {
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), QStringLiteral("Veldar"), text,
                    static_cast<QMessageBox::StandardButtons>(buttons), this);
    box.setObjectName(QStringLiteral("message"));
    if (defaultButton != 0) {
        box.setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    }
    if (auto* b = box.button(QMessageBox::Cancel)) {
        b->setText(QStringLiteral("Отмена"));
    }
    if (auto* b = box.button(QMessageBox::Save)) {
        b->setText(QStringLiteral("Сохранить"));
    }
    if (auto* b = box.button(QMessageBox::Discard)) {
        b->setText(QStringLiteral("Не сохранять"));
    }
    return box.exec();
}

QString HostWindow::drawingName() const {
    return path_.isEmpty() ? QStringLiteral("Без имени") : QFileInfo(path_).fileName();
}

// Compares content rather than keeping a flag, so undoing back to the saved state makes the
// drawing unmodified again. The price is that the whole document is turned into text on every
// call.
bool HostWindow::isModified() const {
    return vapi2d5::hasCurrentDocument() && vapi2d5::documentText(vapi2d5::currentDocument()) != savedText_;
}

void HostWindow::updateTitle() {
    // Qt replaces [*] with the modified mark when setWindowModified() is true; the placeholder has
    // to be in the title for that to show.
    setWindowTitle(QStringLiteral("%1[*] — Veldar").arg(drawingName()));
    setWindowModified(isModified());
}

// Derives the enabled state from commandRunning_, the selection and the undo stack, so it has to
// be called after any of them changes. Calling it too early leaves the actions in the former
// state.
void HostWindow::updateActions() {
    const bool idle = !commandRunning_;
    deleteAction_->setEnabled(idle && sheet_->selectedMacro() != 0);
    undoAction_->setEnabled(idle && !undo_.empty());
    springAction_->setEnabled(idle);
    // While the module runs (its windows, a placement) the drawing stays the one it works on.
    for (const char* name : {"actionNew", "actionOpen", "actionSave", "actionSaveAs", "actionExportDxf",
                             "actionExportSvg", "actionExportPdf", "actionQuit"}) {
        if (QAction* a = findChild<QAction*>(QLatin1String(name))) {
            a->setEnabled(idle);
        }
    }
    recentMenu_->setEnabled(idle);
    springAction_->setText(sheet_->selectedMacro() != 0 ? QStringLiteral("&Тарельчатая пружина: изменить...")
                                                        : QStringLiteral("&Тарельчатая пружина..."));
}

// Used when another document becomes the current one. With fromFile true its present text becomes
// the saved state, also for a blank new drawing; with false the caller has already set savedText_.
void HostWindow::showDrawing(bool fromFile) {
    sheet_->setDocument(vapi2d5::hasCurrentDocument() ? &vapi2d5::currentDocument() : nullptr);
    if (fromFile) {
        savedText_ =
            vapi2d5::hasCurrentDocument() ? vapi2d5::documentText(vapi2d5::currentDocument()) : std::string();
    }
    // The snapshots belong to the previous drawing; restoring one here would put its contents into
    // the new one.
    undo_.clear();
    updateTitle();
    updateActions();
    emit drawingChanged();
}

// For changes within the same document: unlike showDrawing() it keeps the undo stack and the saved
// text. Callers adjust undo_ and the selection first, since updateActions() reads both.
void HostWindow::afterChange() {
    sheet_->documentChanged();
    updateTitle();
    updateActions();
    emit drawingChanged();
}

// Returns true when the current drawing may be replaced or closed. Choosing to save counts only if
// the save succeeds: a cancelled file dialog or a write error returns false, and the drawing
// stays.
bool HostWindow::maySwitchDrawing() {
    if (!isModified()) {
        return true;
    }
    const int answer = message(
        QMessageBox::Question, QStringLiteral("Чертёж «%1» изменён. Сохранить изменения?").arg(drawingName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        return save();
    }
    return answer == QMessageBox::Discard;
}

// Does not ask about unsaved changes; newDrawingDialog() does that before calling. It does nothing
// while the module runs.
void HostWindow::newDrawing(int format, bool landscape) {
    if (commandRunning_) {
        return;
    }
    VlDocumentRecord record{};
    record.sheetCount = 1;
    record.drawingStandard = 1;
    // Limits the format to 0 to 4, A0 to A4, before narrowing to a byte: 7 becomes 4, and -1
    // becomes 0 instead of wrapping to 255.
    record.sheetFormat = static_cast<std::uint8_t>(std::clamp(format, 0, 4));
    record.formatMultiple = 1;
    record.orientation = landscape ? 1 : 0;
    PascalCreateDocument(&record);
    // Cleared before showDrawing(), which builds the title from it. An empty path also makes the
    // next save ask for a file name.
    path_.clear();
    showDrawing(true);
}

void HostWindow::newDrawingDialog() {
    if (commandRunning_ || !maySwitchDrawing()) {
        return;
    }
    NewSheetDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        newDrawing(dialog.format(), dialog.landscape());
    }
}

// Replaces the drawing without asking about unsaved changes, so callers go through
// maySwitchDrawing() first. The path, title and recent list change only after the document has
// been opened.
bool HostWindow::openFile(const QString& path) {
    if (commandRunning_) {
        return false;
    }
    try {
        vapi2d5::openDocument(path.toStdString());
    } catch (const std::exception& e) {
        // The reader changed nothing: the drawing on screen is still the current one.
        message(QMessageBox::Warning,
                QStringLiteral("Чертёж не открыт:\n%1").arg(QString::fromStdString(e.what())),
                QMessageBox::Ok);
        return false;
    }
    path_ = QFileInfo(path).absoluteFilePath();
    showDrawing(true);
    rememberRecent(path_);
    return true;
}

void HostWindow::openDialog() {
    if (commandRunning_ || !maySwitchDrawing()) {
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть чертёж"), QString(),
                                                      QStringLiteral("Чертежи (*.vdoc);;Все файлы (*)"));
    if (!path.isEmpty()) {
        openFile(path);
    }
}

// Writes the current document and, on success, makes the path the drawing's own. On failure path_
// and savedText_ are untouched, so the drawing still counts as modified if it did before.
bool HostWindow::saveTo(const QString& path) {
    if (!vapi2d5::hasCurrentDocument()) {
        return false;
    }
    // Keeps the old name so that a failed save can put it back. The length is bounded by the field
    // size, because the name may fill the array with no terminating zero.
    const std::string before(vapi2d5::currentDocument().record.fileName,
                             strnlen(vapi2d5::currentDocument().record.fileName,
                                     sizeof vapi2d5::currentDocument().record.fileName));
    try {
        // The name is set before writing, so the document already carries its new name when it is
        // saved.
        vapi2d5::setCurrentDocumentFileName(QFileInfo(path).absoluteFilePath().toLocal8Bit().toStdString());
        vapi2d5::saveDocument(vapi2d5::currentDocument(), path.toStdString());
    } catch (const std::exception& e) {
        vapi2d5::setCurrentDocumentFileName(before);
        message(QMessageBox::Warning,
                QStringLiteral("Чертёж не сохранён:\n%1").arg(QString::fromStdString(e.what())),
                QMessageBox::Ok);
        return false;
    }
    path_ = QFileInfo(path).absoluteFilePath();
    // Taken again after the save because the file name in the document may have changed; an older
    // text could make the drawing look modified at once.
    savedText_ = vapi2d5::documentText(vapi2d5::currentDocument());
    rememberRecent(path_);
    updateTitle();
    statusBar()->showMessage(QStringLiteral("Сохранено: %1").arg(path_), 4000);
    return true;
}

bool HostWindow::save() {
    // Returns the result of whichever path it takes, which maySwitchDrawing() relies on to tell a
    // cancelled save from a finished one.
    return path_.isEmpty() ? saveAsDialog() : saveTo(path_);
}

bool HostWindow::saveAsDialog() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить чертёж"), path_,
                                                QStringLiteral("Чертежи (*.vdoc)"));
    if (path.isEmpty()) {
        return false;
    }
    // The extension is added only when there is none: "spring" becomes "spring.vdoc", while
    // "spring.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".vdoc");
    }
    return saveTo(path);
}

// Chooses the exporter by the path's extension, ignoring case. It leaves path_ and savedText_
// alone, so an export does not count as saving the drawing.
bool HostWindow::exportTo(const QString& path) {
    if (!vapi2d5::hasCurrentDocument()) {
        return false;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    try {
        const vapi2d5::Document& doc = vapi2d5::currentDocument();
        if (suffix == QLatin1String("dxf")) {
            vapi2d5::exportDxf(doc, path.toStdString());
        } else if (suffix == QLatin1String("svg")) {
            vapi2d5::exportSvg(doc, path.toStdString());
        } else if (suffix == QLatin1String("pdf")) {
            // PDF is made from the drawn sheet, while the DXF and SVG exporters take the document
            // itself.
            exportPdf(vapi2d5::drawSheet(doc), path);
        } else {
            message(QMessageBox::Warning,
                    QStringLiteral("Формат файла «%1» не известен: экспорт в DXF, SVG или PDF.").arg(path),
                    QMessageBox::Ok);
            return false;
        }
    } catch (const std::exception& e) {
        message(QMessageBox::Warning,
                QStringLiteral("Экспорт не выполнен:\n%1").arg(QString::fromStdString(e.what())),
                QMessageBox::Ok);
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Записано: %1").arg(path), 4000);
    return true;
}

void HostWindow::exportDialog(const QString& filter, const QString& suffix) {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт чертежа"), QString(), filter);
    if (path.isEmpty()) {
        return;
    }
    // Compares with the chosen format's own extension, since exportTo() goes by the extension
    // alone. With the DXF filter, "a.DXF" stays and "a.svg" becomes "a.svg.dxf" and is written as
    // DXF.
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) {
        path += suffix;
    }
    exportTo(path);
}

void HostWindow::rememberRecent(const QString& path) {
    QSettings s = settings();
    QStringList list = s.value(QStringLiteral("recentFiles")).toStringList();
    // Removing the path before putting it in front avoids duplicates: with a, b, c in the list,
    // opening c gives c, a, b. With eight other entries a new path makes nine, and the last one
    // drops out.
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kRecentCount) {
        list.removeLast();
    }
    s.setValue(QStringLiteral("recentFiles"), list);
    // The menu is made anew when it opens: an entry may be the one being triggered now.
    recentMenu_->setEnabled(!commandRunning_);
}

QStringList HostWindow::recentFiles() const {
    return settings().value(QStringLiteral("recentFiles")).toStringList();
}

void HostWindow::fillRecentMenu() {
    // Deletes the entries made for this menu the last time, which is why it must not run from
    // inside one of their handlers.
    recentMenu_->clear();
    const QStringList list = recentFiles();
    for (const QString& path : list) {
        // The path is captured by value, because the list it comes from is gone by the time the
        // entry is chosen.
        recentMenu_->addAction(path, this, [this, path] {
            if (!commandRunning_ && maySwitchDrawing()) {
                openFile(path);
            }
        });
    }
}

bool HostWindow::deleteSelected() {
    const vlRef macro = sheet_->selectedMacro();
    if (commandRunning_ || macro == 0 || !vapi2d5::hasCurrentDocument()) {
        return false;
    }
    // The copy has to be taken before the deletion, but it becomes an undo step only if something
    // was really deleted.
    vapi2d5::Document before = vapi2d5::currentDocument();
    if (!vapi2d5::deletePlacedMacro(macro)) {
        return false;
    }
    undo_.push_back(std::move(before));
    sheet_->setSelectedMacro(0);
    afterChange();
    return true;
}

// Puts back the latest snapshot and drops it; the state being left is not kept, so there is no
// redo.
bool HostWindow::undo() {
    if (commandRunning_ || undo_.empty() || !vapi2d5::hasCurrentDocument()) {
        return false;
    }
    vapi2d5::restoreCurrentDocument(undo_.back());
    undo_.pop_back();
    // The selected spring may not exist in the restored document, so the selection is dropped
    // before the actions are updated.
    sheet_->setSelectedMacro(0);
    afterChange();
    return true;
}

std::vector<ModelWindow*> HostWindow::modelWindows() const {
    std::vector<ModelWindow*> out;
    for (const auto& w : models_) {
        // Entries without a window are passed over, not removed, so the result can be shorter than
        // models_.
        if (w) {
            out.push_back(w.data());
        }
    }
    return out;
}

// Runs the module's command, editing the spring editMacro or making a new one when it is 0.
// Returns false if a run is already going, the module does not load, or it throws. commandFinished
// is emitted only once the module's entry has actually been called.
bool HostWindow::runSpringCommand(vlRef editMacro) {
    if (commandRunning_) {
        return false;
    }
    if (!module_.load()) {
        message(QMessageBox::Critical, QString::fromStdString(module_.error()), QMessageBox::Ok);
        return false;
    }
    // The pointer tells later whether the same document is still current; the copy in before holds
    // its contents for undo and for recovery after a failure.
    const vapi2d5::Document* shown = vapi2d5::hasCurrentDocument() ? &vapi2d5::currentDocument() : nullptr;
    std::optional<vapi2d5::Document> before;
    if (shown != nullptr) {
        before = *shown;
    }
    // Model documents from this index onwards are the ones added by this run.
    const int models = vapi5::documentCount();
    if (editMacro != 0) {
        try {
            vapi2d5::setEditMacro(editMacro);
        } catch (const std::exception&) {
            // If the spring cannot be edited, the command goes on as one for a new spring, and the
            // reset below keeps finishEditRun() from being called.
            editMacro = 0;
        }
    }
    if (editMacro == 0) {
        vapi2d5::clearEditMode();
    }
    // Set before the module starts and followed by updateActions(), so that the menus are locked
    // while its windows are open.
    commandRunning_ = true;
    updateActions();
    // A solid shows the moment its part is refreshed, not when the module's windows have closed:
    // the engineer sees what was built while the module still waits for the next step.
    vapi5::setPartRefreshObserver([this](int index) { showModel(index); });
    bool ok = true;
    QString failure;
    // Both handlers only record the failure, so the clean-up after them runs whether the module
    // returned or threw, even something not derived from std::exception.
    try {
        module_.entry()();
    } catch (const std::exception& e) {
        ok = false;
        failure = QString::fromStdString(e.what());
    } catch (...) {
        ok = false;
        failure = QStringLiteral("неизвестная ошибка");
    }
    // The observer holds this window's pointer and is meant for this run only, so it is removed
    // before anything else happens.
    vapi5::setPartRefreshObserver({});
    if (editMacro != 0) {
        vapi2d5::finishEditRun();
    }
    // Must be reset before afterChange() or showDrawing() below, because updateActions() would
    // otherwise leave the menus disabled.
    commandRunning_ = false;
    if (!ok) {
        // Whatever the module left half done goes; the drawing is the one it had.
        if (before && vapi2d5::hasCurrentDocument() && &vapi2d5::currentDocument() == shown) {
            vapi2d5::restoreCurrentDocument(*before);
        }
        afterChange();
        message(QMessageBox::Critical, QStringLiteral("Модуль завершился с ошибкой:\n%1").arg(failure),
                QMessageBox::Ok);
        emit commandFinished(false);
        return false;
    }
    const vapi2d5::Document* now = vapi2d5::hasCurrentDocument() ? &vapi2d5::currentDocument() : nullptr;
    // Compares addresses, not contents: a different document object means another drawing is
    // current, while changes to the same drawing are handled in the next branch.
    if (now != shown) {
        // The module made a drawing of its own: that is the one shown now, not saved yet. The
        // drawing shown before leaves the screen; its changes are offered for saving first.
        if (shown != nullptr && vapi2d5::documentText(*shown) != savedText_ &&
            message(QMessageBox::Question,
                    QStringLiteral("Модуль открыл новый чертёж. Сохранить изменения в чертеже «%1»?")
                        .arg(drawingName()),
                    QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save) == QMessageBox::Save) {
            // Saves the former document directly; save() would write the current one, which is now
            // the module's. Nothing can be cancelled here, as the switch has already happened, so
            // an empty choice in the dialog goes on without saving.
            QString path = path_;
            if (path.isEmpty()) {
                path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить чертёж"), QString(),
                                                    QStringLiteral("Чертежи (*.vdoc)"));
            }
            if (!path.isEmpty()) {
                try {
                    vapi2d5::saveDocument(*shown, path.toStdString());
                    rememberRecent(QFileInfo(path).absoluteFilePath());
                } catch (const std::exception& e) {
                    message(QMessageBox::Warning,
                            QStringLiteral("Чертёж не сохранён:\n%1").arg(QString::fromStdString(e.what())),
                            QMessageBox::Ok);
                }
            }
        }
        path_.clear();
        // With no saved text, the module's drawing compares as modified, and showDrawing(false)
        // keeps it so. Closing or switching will therefore offer to save it.
        savedText_.clear();
        showDrawing(false);
    } else if (before && vapi2d5::documentText(*now) != vapi2d5::documentText(*before)) {
        // Reached only if the text changed, so a run that was cancelled or altered nothing adds no
        // empty undo step.
        undo_.push_back(std::move(*before));
        // Drops the oldest snapshot, at the front: the 21st step pushes out the first and leaves
        // 20.
        if (undo_.size() > kUndoDepth) {
            undo_.erase(undo_.begin());
        }
        afterChange();
    } else {
        // Needed even when the drawing is unchanged, because the actions were disabled for the run
        // and have to be enabled again.
        afterChange();
    }
    // Catches new models that were not shown through the refresh observer during the run. For
    // those already on screen, showModel() merely raises the window.
    for (int i = models; i < vapi5::documentCount(); ++i) {
        showModel(i);
    }
    emit commandFinished(true);
    return true;
}

// Keeps one window per model document, so it can be called repeatedly for the same index, as it is
// on every part refresh.
void HostWindow::showModel(int index) {
    for (const auto& w : models_) {
        if (w && w->documentIndex() == index) {
            w->raise();
            return;
        }
    }
    // A document with nothing built yet gets no window; a later call for the same index can still
    // open one.
    if (vapi5::documentBody(index).empty()) {
        return;
    }
    auto* w = new ModelWindow(index, this);
    // Makes it a separate top-level window although it has a parent. This must come before show(),
    // since changing window flags hides a widget.
    w->setWindowFlag(Qt::Window);
    models_.emplace_back(w);
    w->show();
    w->raise();
}

void HostWindow::closeEvent(QCloseEvent* event) {
    // While the module runs, closing is refused without a question, because its call is still on
    // the stack and works with this window. Otherwise the user may save, discard or cancel.
    if (commandRunning_ || !maySwitchDrawing()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace spr::host
