// The host program's main window: one drawing on the sheet, its file, the exports, the
// disc-spring command of the module, the 3D windows of what the module built.
#pragma once

#include "module_library.h"
#include "placement_session.h"
#include "sheet_view.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

namespace spr::host {

class ModelWindow;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(const std::string& modulePath, QWidget* parent = nullptr);
    ~HostWindow() override;

    SheetView* sheet() const { return sheet_; }
    const QString& filePath() const { return path_; }
    bool isModified() const;
    bool commandRunning() const { return commandRunning_; }
    bool placing() const { return placement_->active(); }
    ModuleLibrary& module() { return module_; }
    std::vector<ModelWindow*> modelWindows() const;

    // A blank drawing: sheet format 0..4 for A0..A4, landscape or portrait.
    void newDrawing(int format, bool landscape);
    // Each returns false after telling the user why; the drawing on screen stays as it was.
    bool openFile(const QString& path);
    bool saveTo(const QString& path);
    bool exportTo(const QString& path); // by extension: .dxf, .svg, .pdf
    // The disc-spring command: an edit run on `editMacro` when it is not 0. Returns false when the
    // module could not be started or failed.
    bool runSpringCommand(vlRef editMacro = 0);
    bool deleteSelected();
    bool undo();
    // Asks about unsaved changes: true when the drawing may be dropped now.
    bool maySwitchDrawing();
    QStringList recentFiles() const;

signals:
    void drawingChanged();
    void commandFinished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void newDrawingDialog();
    void openDialog();
    bool save();
    bool saveAsDialog();
    void exportDialog(const QString& filter, const QString& suffix);
    void showDrawing(bool fromFile);
    void afterChange();
    void rememberRecent(const QString& path);
    void fillRecentMenu();
    void updateTitle();
    void updateActions();
    int message(int icon, const QString& text, int buttons, int defaultButton = 0);
    QString drawingName() const;

    ModuleLibrary module_;
    SheetView* sheet_;
    std::unique_ptr<InteractivePlacement> placement_;
    QLabel* coordinates_;
    QLabel* hint_;
    QMenu* recentMenu_ = nullptr;
    QAction* springAction_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QString path_;
    std::string savedText_;
    std::vector<vapi2d5::Document> undo_;
    std::vector<QPointer<ModelWindow>> models_;
    // Opens, or brings up, the 3D window of the automation host's document `index` once it holds a body.
    void showModel(int index);
    bool commandRunning_ = false;
};

} // namespace spr::host
