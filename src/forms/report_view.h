// The report window TfrReportView: the prepared calculation report in a preview, with one toolbar
// to save the source data, save and reopen the prepared report (also as RTF or PDF), print, zoom
// and move between pages.
#pragma once

#include "forms/module_window.h"
#include "report/report_layout.h"

#include <string>
#include <string_view>

class QAction;
class QComboBox;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QToolBar;
class QWidget;

namespace spr {
struct ResultsRow;
} // namespace spr
namespace spr::check {
struct CheckResult;
} // namespace spr::check

namespace spr::forms {

inline constexpr const char* kReportDesignHelpTopic = "Hlp_SpringPlatProject_rezult";
inline constexpr const char* kReportVerifyHelpTopic = "Hlp_SpringPlatVerify_rezult";

// The rows of the zoom list cmbScale, by index.
enum class ZoomRow { P200, P150, P100, P75, P50, P25, P10, WholePage, PageWidth, TwoPages };

class TfrReportView : public ModuleWindow {
    Q_OBJECT
public:
    TfrReportView(RunContext& run, QWidget* owner);
    ~TfrReportView() override;

    // The template choice's second half: reads the template, prepares the report from the design
    // state and shows it. A template that cannot be read is reported naming the file and the
    // reason; the preview then stays empty and the window open.
    void loadReportTemplate(const std::string& templatePath);
    // The page of a DIN EN 16984 check, from the check's own result rather than the design state.
    void loadCheckReport(const check::CheckResult& result);
    const report::PreparedReport& preparedReport() const { return report_; }

    void SaveDataClick();
    void SaveReportClick();
    void LoadReportClick();
    void PrintReportClick();
    void Scale100Click();
    void ScaleWidthPageClick();
    void ScaleAllPageClick();
    void cmbScaleChange(int index);
    void GoFirstReportClick();
    void GoPriorPageClick();
    void GoNextPageClick();
    void GoExitReportClick();

    QPrintPreviewWidget* preview() const { return frPreview_; }
    int currentPage() const;
    int pageCount() const;

    // Where its file dialogs open: the folder of the last file saved, else the drawing's.
    QString dialogFolder() const;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* item(const char* name, const char* caption, const char* hint, int glyph);
    void showReport(report::PreparedReport report);
    void checkZoomItem(QAction* checked);
    void applyZoomRow(ZoomRow row);
    void goToPage(int page);
    void rememberFolder(const QString& savedFile);
    // Keys for the window, btnCancel and the zoom list: Esc closes, page keys move the preview.
    bool previewKey(QKeyEvent* event);

    report::PreparedReport report_;
    QPrinter* printer_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QAction* TBItem1_ = nullptr;
    QAction* SaveData_ = nullptr;
    QAction* SaveReport_ = nullptr;
    QAction* LoadReport_ = nullptr;
    QAction* PrintReport_ = nullptr;
    QAction* Scale100_ = nullptr;
    QAction* ScaleWidthPage_ = nullptr;
    QAction* ScaleAllPage_ = nullptr;
    QComboBox* cmbScale_ = nullptr;
    QAction* GoFirstReport_ = nullptr;
    QAction* GoPriorPage_ = nullptr;
    QAction* GoNextPage_ = nullptr;
    QAction* GoExitReport_ = nullptr;
    QPrintPreviewWidget* frPreview_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

// The details buttons of the results window: the row copied and recomputed as for an acceptance,
// the template chosen by its kind and method (an unknown pair keeps the one chosen before), and
// the report window opened on it.
void openRowReport(RunContext& run, const ResultsRow& row, double maxTravel);

} // namespace spr::forms
