// The report window: a thin arrangement of the report engine, its painter and the preview.
#include "forms/report_view.h"

#include "calc/results_table.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "forms/build_window.h"
#include "forms/platform_service.h"
#include "forms/translator.h"
#include "forms/window_openers.h"
#include "host/vapi2d5.h"
#include "report/check_report.h"
#include "report/prepared_file.h"
#include "report/report_variables.h"
#include "report/rtf_export.h"
#include "report/source_data_file.h"
#include "report/spring_report.h"
#include "report_paint/report_paint.h"
#include "report_paint/report_pdf.h"
#include "rules/report_export_rules.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstring>

namespace spr::forms {
namespace {

// Shows a calculation's report as pages that the user can zoom, save, print or replace with a
// saved one. Each source, whether a template filled from the design, a check result or a file,
// ends in showReport, which stores the pages in report_; the preview, the exports and the printing
// all read that one copy. Toolbar, zoom list and keys then steer the preview. The open functions
// at the end create the window, load it and only then run it.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Evaluated once, in the constructor's initialiser list, so a report opened later in the same
// window does not change the topic.
std::string helpTopicFor(const SpringDesign& design) {
    // No calculation, no topic: F1 opens nothing.
    const std::optional<CalcKind> kind = calcKindOf(design.paramBlock);
    if (!kind) {
        return {};
    }
    switch (*kind) {
    case CalcKind::Design:
        return kReportDesignHelpTopic;
    case CalcKind::Verification:
        return kReportVerifyHelpTopic;
    case CalcKind::None:
        break;
    }
    return {};
}

// The rows stand in the order of ZoomRow, whose values are used as indices here; moving or adding
// a row means changing the enum as well.
constexpr const char* kZoomTexts[] = {
    "200%",        "150%", "100%", "75%", "50%", "25%", "10%", "Страница целиком", "По ширине страницы",
    "Две страницы"};
// Covers only the seven percentage rows: index 3 is "75%" and 0.75. The last three rows are fitted
// to the view and have no factor.
constexpr double kZoomFactors[] = {2.0, 1.5, 1.0, 0.75, 0.5, 0.25, 0.1};

// Selects the picture in glyphIcon. GlyphNone has no case there and gives a fully transparent
// icon.
enum Glyph {
    GlyphNone,
    GlyphData,
    GlyphSave,
    GlyphOpen,
    GlyphPrint,
    GlyphWhole,
    GlyphWidth,
    GlyphActual,
    GlyphFirst,
    GlyphPrior,
    GlyphNext,
    GlyphLast
};

// Small line pictures for the toolbar, drawn here so that they look the same on every platform.
QIcon glyphIcon(int glyph) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.4));
    // The brush is taken away again after the white sheet, so that shapes drawn later stay plain
    // outlines.
    auto page = [&](QRectF r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    // x is the upright edge and the tip lies 6 units to one side: triangle(13, true) has its tip
    // at 7, triangle(8, false) at 14.
    auto triangle = [&](double x, bool left) {
        const double d = left ? -1 : 1;
        p.setBrush(QColor(40, 40, 40));
        p.drawPolygon(QPolygonF({QPointF(x, 5), QPointF(x + 6 * d, 10), QPointF(x, 15)}));
        p.setBrush(Qt::NoBrush);
    };
    switch (glyph) {
    case GlyphData:
        page(QRectF(4, 2, 12, 16));
        for (int y = 6; y <= 14; y += 4) {
            p.drawLine(QPointF(6.5, y), QPointF(13.5, y));
        }
        break;
    case GlyphSave:
        p.drawRect(QRectF(3, 3, 14, 14));
        p.drawRect(QRectF(6, 3, 8, 5));
        p.drawRect(QRectF(6, 11, 8, 6));
        break;
    case GlyphOpen:
        p.drawPolyline(QPolygonF({QPointF(2, 16), QPointF(2, 5), QPointF(7, 5), QPointF(9, 7), QPointF(16, 7),
                                  QPointF(16, 16), QPointF(2, 16)}));
        p.drawLine(QPointF(5, 10), QPointF(18, 10));
        break;
    case GlyphPrint:
        page(QRectF(6, 2, 8, 6));
        p.drawRect(QRectF(2, 8, 16, 7));
        // Drawn after the printer's body, so the white sheet covers the body's lower edge at y =
        // 15.
        page(QRectF(6, 12, 8, 6));
        break;
    case GlyphWhole:
        page(QRectF(5, 2, 10, 16));
        break;
    case GlyphWidth:
        page(QRectF(5, 2, 10, 16));
        p.drawLine(QPointF(1, 10), QPointF(19, 10));
        break;
    case GlyphActual:
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 6, QFont::Bold));
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    case GlyphFirst:
        p.drawLine(QPointF(5, 5), QPointF(5, 15));
        triangle(13, true);
        break;
    case GlyphPrior:
        triangle(12, true);
        break;
    case GlyphNext:
        triangle(8, false);
        break;
    case GlyphLast:
        triangle(7, false);
        p.drawLine(QPointF(15, 5), QPointF(15, 15));
        break;
    default:
        break;
    }
    // The painter has to release the pixmap before the icon takes it.
    p.end();
    return QIcon(pm);
}

// What the window keeps between openings: its size and place, and the folder of the last file saved.
constexpr const char* kSettingsGroup = "frReportView";
constexpr const char* kGeometryKey = "Geometry";
constexpr const char* kFolderKey = "LastFolder";

// Reads a key such as "frReportView/Geometry", which storeValue has to build in the same way. A
// key never stored gives an invalid value, and its toString() and toByteArray() are empty, which
// the callers test for.
QVariant storedValue(const char* key) {
    const QSettings settings(QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication));
    return settings.value(QString::fromLatin1(kSettingsGroup) + QLatin1Char('/') + QLatin1String(key));
}

// The settings object lives only for this call; its destructor writes the change out.
void storeValue(const char* key, const QVariant& value) {
    QSettings settings(QString::fromLatin1(kSettingsOrganisation), QString::fromLatin1(kSettingsApplication));
    settings.setValue(QString::fromLatin1(kSettingsGroup) + QLatin1Char('/') + QLatin1String(key), value);
}

// The folder of the host's current drawing, when it has been saved or opened from a file.
QString drawingFolder() {
    const vlRef document = vlGetCurrentDocument(VL_DOCUMENT_DRAWING);
    if (document == 0) {
        return {};
    }
    VlDocumentRecord record{};
    // A result of zero or less counts as a failed read, and the caller gets an empty folder.
    if (GetObjParam(document, &record, static_cast<int32_t>(sizeof record), VL_PARAM_DOCUMENT) <= 0) {
        return {};
    }
    // strnlen stops at the end of the array, so a name that fills it without a closing zero is not
    // read past its end.
    const std::string name(record.fileName, strnlen(record.fileName, sizeof record.fileName));
    if (name.empty()) {
        return {};
    }
    const QFileInfo file(QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())));
    // Only the folder has to exist, since it serves as a starting place for a file dialog and the
    // drawing itself is not opened.
    return file.absoluteDir().exists() ? file.absolutePath() : QString();
}

} // namespace

QString TfrReportView::dialogFolder() const {
    // The last folder saved in, while it is there; else the drawing's; else the module's own.
    const QString last = storedValue(kFolderKey).toString();
    if (!last.isEmpty() && QDir(last).exists()) {
        return last;
    }
    const QString drawing = drawingFolder();
    return drawing.isEmpty() ? q(run().loaded.libraryDir) : drawing;
}

// Both save handlers call this after a successful write, so a cancelled or failed save keeps the
// earlier folder. Opening a report does not change it.
void TfrReportView::rememberFolder(const QString& savedFile) {
    storeValue(kFolderKey, QFileInfo(savedFile).absolutePath());
}

// Lays out the toolbar, the preview and the bottom bar from top to bottom and connects them. No
// report is loaded yet; one of the load methods has to follow.
TfrReportView::TfrReportView(RunContext& run, QWidget* owner)
    : ModuleWindow(run, helpTopicFor(run.design), owner) {
    setObjectName(QStringLiteral("frReportView"));
    setWindowTitle(q("Результаты расчета"));
    // The minimise box minimises this window alone; the windows below it stay as they are.
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    resize(601, 418);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar_ = new QToolBar(q("Диалоговое меню"), this);
    toolbar_->setObjectName(QStringLiteral("TBToolbar1"));
    toolbar_->setIconSize(QSize(20, 20));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    TBItem1_ = item("TBItem1", "Редактировать", "Редактировать", GlyphNone);
    TBItem1_->setVisible(false); // the report designer is not part of the module
    SaveData_ = item("SaveData", "Сохранить исходные данные", "Сохранить исходные данные", GlyphData);
    SaveReport_ =
        item("SaveReport", "Сохранить результаты расчета", "Сохранить результаты расчета", GlyphSave);
    LoadReport_ =
        item("LoadReport", "Открыть ранее сохранненый отчет", "Открыть ранее сохранненый отчет", GlyphOpen);
    PrintReport_ = item("PrintReport", "Печать отчет", "Печать", GlyphPrint);
    toolbar_->addSeparator();
    Scale100_ = item("Scale100", "Страница целиком", "Страница целиком", GlyphWhole);
    ScaleWidthPage_ = item("ScaleWidthPage", "По ширине страницы", "По ширине страницы", GlyphWidth);
    ScaleAllPage_ = item("ScaleAllPage", "100%", "100%", GlyphActual);
    // The items are checkable but belong to no exclusive group; checkZoomItem keeps at most one of
    // them checked.
    for (QAction* a : {Scale100_, ScaleWidthPage_, ScaleAllPage_}) {
        a->setCheckable(true);
    }
    // This item, the zoom list and the preview's fitToWidth() below must start out agreeing on
    // page width.
    ScaleWidthPage_->setChecked(true);
    toolbar_->addSeparator();
    cmbScale_ = new QComboBox(toolbar_);
    cmbScale_->setObjectName(QStringLiteral("cmbScale"));
    cmbScale_->setEditable(false);
    for (const char* text : kZoomTexts) {
        cmbScale_->addItem(q(text));
    }
    cmbScale_->setCurrentIndex(static_cast<int>(ZoomRow::PageWidth));
    cmbScale_->setMinimumContentsLength(14);
    toolbar_->addWidget(cmbScale_);
    toolbar_->addSeparator();
    GoFirstReport_ =
        item("GoFirstReport", "Перейти к первой странице", "Перейти к первой странице", GlyphFirst);
    GoPriorPage_ =
        item("GoPriorPage", "Перейти к предыдущей странице", "Перейти к предыдущей странице", GlyphPrior);
    GoNextPage_ =
        item("GoNextPage", "Перейти к следующей странице", "Перейти к следующей странице", GlyphNext);
    GoExitReport_ =
        item("GoExitReport", "Перейти к последней странице", "Перейти к последней странице", GlyphLast);
    layout->addWidget(toolbar_);

    // Serves the preview only; PrintReportClick makes a printer of its own. A QPrinter is no
    // QObject and has no parent to delete it, so the destructor does.
    printer_ = new QPrinter(QPrinter::HighResolution);
    // Full-page mode puts the painting origin at the corner of the paper instead of inside the
    // printer's margins.
    printer_->setFullPage(true);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    frPreview_ = new QPrintPreviewWidget(printer_, this);
    frPreview_->setObjectName(QStringLiteral("frPreview"));
    // The preview asks for this each time it rebuilds its pages, and gets report_ as it is at that
    // moment. Changing report_ therefore shows only after updatePreview().
    connect(frPreview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        guarded(this->run(), [this, printer] { report::printReport(report_, *printer); });
    });
    frPreview_->fitToWidth();
    layout->addWidget(frPreview_, 1);

    bottomPanel_ = new QWidget(this);
    bottomPanel_->setObjectName(QStringLiteral("Panel1"));
    bottomPanel_->setFixedHeight(41);
    btnCancel_ = new QPushButton(q("Закрыть"), bottomPanel_);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->resize(75, 25);
    // No layout manages this button. At the starting width of 601 its left edge is 601 - 75 - 20 =
    // 506, and resizeEvent keeps the same gap of 20.
    btnCancel_->move(width() - btnCancel_->width() - 20, 8);
    layout->addWidget(bottomPanel_);

    onClick(btnCancel_, [this] { reject(); });
    connect(SaveData_, &QAction::triggered, this,
            [this] { guarded(this->run(), [this] { SaveDataClick(); }); });
    connect(SaveReport_, &QAction::triggered, this,
            [this] { guarded(this->run(), [this] { SaveReportClick(); }); });
    connect(LoadReport_, &QAction::triggered, this,
            [this] { guarded(this->run(), [this] { LoadReportClick(); }); });
    connect(PrintReport_, &QAction::triggered, this,
            [this] { guarded(this->run(), [this] { PrintReportClick(); }); });
    connect(Scale100_, &QAction::triggered, this, [this] { Scale100Click(); });
    connect(ScaleWidthPage_, &QAction::triggered, this, [this] { ScaleWidthPageClick(); });
    connect(ScaleAllPage_, &QAction::triggered, this, [this] { ScaleAllPageClick(); });
    // activated is sent for the user's own choice only, so the setCurrentIndex calls in the zoom
    // handlers do not come back through cmbScaleChange.
    connect(cmbScale_, &QComboBox::activated, this, [this](int index) { cmbScaleChange(index); });
    connect(GoFirstReport_, &QAction::triggered, this, [this] { GoFirstReportClick(); });
    connect(GoPriorPage_, &QAction::triggered, this, [this] { GoPriorPageClick(); });
    connect(GoNextPage_, &QAction::triggered, this, [this] { GoNextPageClick(); });
    connect(GoExitReport_, &QAction::triggered, this, [this] { GoExitReportClick(); });
    // These two controls can hold the focus and use some of the paging keys themselves, so the
    // filter has to see their keys first.
    btnCancel_->installEventFilter(this);
    cmbScale_->installEventFilter(this);
}

TfrReportView::~TfrReportView() {
    delete frPreview_; // it paints through the printer, so it goes first
    frPreview_ = nullptr;
    delete printer_;
}

// Adds an action to the toolbar, which owns it. The caption and the hint are module texts in
// UTF-8, while the name is Latin-1 and serves as the object name.
QAction* TfrReportView::item(const char* name, const char* caption, const char* hint, int glyph) {
    QAction* action = toolbar_->addAction(glyphIcon(glyph), q(caption));
    action->setObjectName(QString::fromLatin1(name));
    // The item's hint is its status tip, which the translator knows, and the tool tip shows it.
    action->setStatusTip(q(hint));
    action->setToolTip(q(hint));
    // The button carries the item's name too, so that it can be found and pressed like any control.
    if (QWidget* button = toolbar_->widgetForAction(action)) {
        button->setObjectName(QString::fromLatin1(name));
    }
    return action;
}

// Reads the template, fills it with the values of the run's design and shows the result. Both
// failure branches tell the user and then show an empty report, so the window can still be run
// afterwards.
void TfrReportView::loadReportTemplate(const std::string& templatePath) {
    SpringDesign& design = run().design;
    if (templatePath.empty()) {
        showTranslatedMessage(run(), run().loaded.translate("Для этого расчета нет шаблона отчета."),
                              MessageIcon::Stop);
        showReport({});
        return;
    }
    const report::TemplateLoad load = report::loadReportTemplate(templatePath);
    if (!load.ok()) {
        showFailure(run(), "Шаблон отчета не прочитан.", load.error);
        showReport({});
        return;
    }
    showReport(report::prepareReport(load.report, SpringReportData(design, run().loaded.dictionary)));
}

// Works like loadReportTemplate, but takes no path: prepareCheckReport returns either the finished
// report or an error in one object.
void TfrReportView::loadCheckReport(const check::CheckResult& result) {
    const SpringDesign& design = run().design;
    SpringReport made = report::prepareCheckReport(design, run().loaded, result);
    if (!made.ok()) {
        showFailure(run(), "Шаблон отчета не прочитан.", made.error);
        showReport({});
        return;
    }
    showReport(std::move(made.report));
}

void TfrReportView::showReport(report::PreparedReport prepared) {
    report_ = std::move(prepared);
    // An empty report has no first page to read, so the paper size set before stays in use.
    if (!report_.pages.empty()) {
        const report::ReportPage& first = report_.pages.front();
        // The paper follows the first page alone, measured in millimetres. It has to be set before
        // updatePreview(), which lays the pages out on the printer's paper.
        printer_->setPageSize(QPageSize(QSizeF(first.width, first.height), QPageSize::Millimeter));
    }
    frPreview_->updatePreview();
    // A new report opens at its first page, wherever the previous one had been left.
    frPreview_->setCurrentPage(1);
}

int TfrReportView::currentPage() const {
    return frPreview_->currentPage();
}

int TfrReportView::pageCount() const {
    return frPreview_->pageCount();
}

void TfrReportView::SaveDataClick() {
    SpringDesign& design = run().design;
    const auto file = run().platform.saveFileName(
        this, FileRequest{q(run().loaded.translate("Сохранить исходные данные")), dialogFolder(),
                          q(run().loaded.translate("Сохранить исходные данные")) + QStringLiteral(" (*.tlv)"),
                          QStringLiteral("tlv")});
    // Cancelling is not a failure: no message appears and the remembered folder stays.
    if (!file || file->name.isEmpty()) {
        return;
    }
    const FileResult saved = saveSourceDataFile(design, file->name.toStdString());
    if (!saved.ok()) {
        showFailure(run(), "Исходные данные не сохранены.", saved.error);
        return;
    }
    rememberFolder(file->name);
}

void TfrReportView::SaveReportClick() {
    // The order matters, because the position of the chosen filter in this list is passed to
    // reportExportOf: 0 for the report's own format, 1 for RTF, 2 for PDF.
    const QStringList filters = {q(run().loaded.translate("Отчет")) + QStringLiteral(" (*.frp)"),
                                 QStringLiteral("RTF (*.rtf)"), QStringLiteral("PDF (*.pdf)")};
    const auto file = run().platform.saveFileName(
        this, FileRequest{q(run().loaded.translate("Сохранить результаты расчета")), dialogFolder(),
                          filters.join(QStringLiteral(";;")), QStringLiteral("frp")});
    if (!file || file->name.isEmpty()) {
        return;
    }
    // The dialog returns the filter as text, so it is looked up again: "PDF (*.pdf)" gives 2, and
    // an empty or unknown filter gives -1.
    const ReportExport target =
        reportExportOf(file->name.toStdString(), static_cast<int>(filters.indexOf(file->filter)));
    // From here on the path chosen by the export rule counts, not the name from the dialog, both
    // for writing and for the remembered folder.
    const std::string& path = target.path;
    const QString name = QString::fromStdString(path);
    // Whatever is neither RTF nor PDF is written as a prepared report, the kind that
    // LoadReportClick opens.
    const FileResult saved = target.format == ReportFormat::Rtf   ? report::saveRtf(report_, path)
                             : target.format == ReportFormat::Pdf ? report::savePdf(report_, path)
                                                                  : report::savePreparedReport(report_, path);
    if (!saved.ok()) {
        showFailure(run(), "Отчет не сохранен.", saved.error);
        return;
    }
    rememberFolder(name);
}

void TfrReportView::LoadReportClick() {
    const auto file = run().platform.openFileName(
        this,
        FileRequest{q(run().loaded.translate("Открыть ранее сохранненый отчет")), dialogFolder(),
                    q(run().loaded.translate("Отчет")) + QStringLiteral(" (*.frp)"), QStringLiteral("frp")});
    if (!file || file->isEmpty()) {
        return;
    }
    // The file is read into a local object, so a failed read cannot touch report_.
    report::PreparedLoad load = report::openPreparedReport(file->toStdString());
    if (!load.ok()) {
        // The report shown so far stays.
        showFailure(run(), "Отчет не открыт.", load.error);
        return;
    }
    showReport(std::move(load.report));
}

void TfrReportView::PrintReportClick() {
    // A separate printer, so that what the user picks in the print dialog does not alter the paper
    // or layout of the preview.
    QPrinter printer(QPrinter::HighResolution);
    // The same mode as the preview's printer, so that printReport paints from the corner of the
    // paper in both.
    printer.setFullPage(true);
    printer.setDocName(q(report_.title));
    if (!run().platform.printDialog(this, printer)) {
        return;
    }
    const std::string error = report::printReport(report_, printer);
    // An empty string means that the printing succeeded.
    if (!error.empty()) {
        showFailure(run(), "Отчет не напечатан.", error);
    }
}

// Checks one item and clears the other two, or clears all three for nullptr. Clicking a checkable
// item toggles it, so a click on the one already checked would switch it off; setting the state
// here puts it back.
void TfrReportView::checkZoomItem(QAction* checked) {
    for (QAction* a : {Scale100_, ScaleWidthPage_, ScaleAllPage_}) {
        a->setChecked(a == checked);
    }
}

// Fits one whole page into the view; the true 100% scale is set by ScaleAllPageClick.
void TfrReportView::Scale100Click() {
    // The two-page row leaves the preview in the view of all pages, so each zoom button first
    // returns it to a single page.
    frPreview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    frPreview_->fitInView();
    cmbScale_->setCurrentIndex(static_cast<int>(ZoomRow::WholePage));
    checkZoomItem(Scale100_);
    // The focus goes to the close button because its keys pass through eventFilter, so paging by
    // keyboard works right after a click.
    btnCancel_->setFocus();
}

void TfrReportView::ScaleWidthPageClick() {
    frPreview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    frPreview_->fitToWidth();
    cmbScale_->setCurrentIndex(static_cast<int>(ZoomRow::PageWidth));
    checkZoomItem(ScaleWidthPage_);
    btnCancel_->setFocus();
}

// Sets the scale to 1.0, at which a page is shown at its own size, and brings the zoom list and
// the toolbar item into line.
void TfrReportView::ScaleAllPageClick() {
    frPreview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    frPreview_->setZoomFactor(1.0);
    cmbScale_->setCurrentIndex(static_cast<int>(ZoomRow::P100));
    checkZoomItem(ScaleAllPage_);
    btnCancel_->setFocus();
}

// Clears the toolbar items first and lets applyZoomRow check the one that matches the row.
// Choosing "75%" thus leaves none checked, while "100%" checks ScaleAllPage_.
void TfrReportView::cmbScaleChange(int index) {
    checkZoomItem(nullptr);
    // TwoPages is the last row; the bounds keep the cast from producing a value outside the enum.
    if (index >= 0 && index <= static_cast<int>(ZoomRow::TwoPages)) {
        applyZoomRow(static_cast<ZoomRow>(index));
    }
}

void TfrReportView::applyZoomRow(ZoomRow row) {
    // Two pages side by side: the facing-pages view of the preview puts the first page alone, as
    // a book's cover; the view of all pages sets a report's two pages in one row.
    frPreview_->setViewMode(row == ZoomRow::TwoPages ? QPrintPreviewWidget::AllPagesView
                                                     : QPrintPreviewWidget::SinglePageView);
    switch (row) {
    case ZoomRow::P200:
    case ZoomRow::P150:
    case ZoomRow::P100:
    case ZoomRow::P75:
    case ZoomRow::P50:
    case ZoomRow::P25:
    case ZoomRow::P10:
        frPreview_->setZoomFactor(kZoomFactors[static_cast<int>(row)]);
        // Of the percentage rows only 100% has a toolbar item of its own.
        if (row == ZoomRow::P100) {
            ScaleAllPage_->setChecked(true);
        }
        break;
    case ZoomRow::WholePage:
        frPreview_->fitInView();
        Scale100_->setChecked(true);
        break;
    case ZoomRow::PageWidth:
        frPreview_->fitToWidth();
        ScaleWidthPage_->setChecked(true);
        break;
    case ZoomRow::TwoPages:
        // With the view of all pages set above, this fits the pages together instead of one. No
        // toolbar item stands for this row.
        frPreview_->fitInView();
        break;
    }
}

// Callers pass the current page plus or minus one unchecked, and the clamp holds them at the ends:
// on page 3 of 3 the next page asks for 4 and stays at 3. The inner max keeps the upper bound at 1
// or more, since std::clamp is undefined when the upper bound lies below the lower one, as with a
// page count of 0.
void TfrReportView::goToPage(int page) {
    frPreview_->setCurrentPage(std::clamp(page, 1, std::max(1, frPreview_->pageCount())));
}

void TfrReportView::GoFirstReportClick() {
    goToPage(1);
    btnCancel_->setFocus();
}

void TfrReportView::GoPriorPageClick() {
    goToPage(frPreview_->currentPage() - 1);
    btnCancel_->setFocus();
}

void TfrReportView::GoNextPageClick() {
    goToPage(frPreview_->currentPage() + 1);
    btnCancel_->setFocus();
}

void TfrReportView::GoExitReportClick() {
    goToPage(frPreview_->pageCount());
    btnCancel_->setFocus();
}

void TfrReportView::showEvent(QShowEvent* event) {
    ModuleWindow::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. The property marks the first opening as done, so a window hidden and shown again
    // is neither translated twice nor moved back.
    if (!event->spontaneous() && property("sprTranslated").isNull()) {
        setProperty("sprTranslated", true);
        translateWindow(this, run().loaded.dictionary);
        for (QAction* a : toolbar_->actions()) {
            if (!a->isSeparator() && !a->statusTip().isEmpty()) {
                // Tool tips are separate copies made before the translation, so they are renewed
                // from the translated status tips.
                a->setToolTip(a->statusTip());
            }
        }
        // The size and place of the last opening, else centred on the screen.
        const QByteArray geometry = storedValue(kGeometryKey).toByteArray();
        // Stored data that Qt cannot restore is treated like no data, and the window is centred.
        if (geometry.isEmpty() || !restoreGeometry(geometry)) {
            if (const QScreen* screen = this->screen()) {
                const QRect area = screen->availableGeometry();
                // With the centre of the screen area at (960, 540) and a window of 601 by 418,
                // whose own centre is (300, 208), the top left corner goes to (660, 332).
                move(area.center() - rect().center());
            }
        }
    }
}

// Accepting, rejecting and the close box all end here, so the geometry is kept however the window
// is closed. It is saved before the base class hides the window.
void TfrReportView::done(int result) {
    storeValue(kGeometryKey, saveGeometry());
    ModuleWindow::done(result);
}

void TfrReportView::resizeEvent(QResizeEvent* event) {
    ModuleWindow::resizeEvent(event);
    btnCancel_->move(width() - btnCancel_->width() - 20, btnCancel_->y());
}

void TfrReportView::changeEvent(QEvent* event) {
    ModuleWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        cmbScale_->setCurrentIndex(static_cast<int>(ZoomRow::PageWidth));
    }
}

// Returns true when the key was used. keyPressEvent and eventFilter share it, so the keys act
// alike whether the window or one of its two filtered controls receives them. A key pressed with a
// modifier is left to the usual handling.
bool TfrReportView::previewKey(QKeyEvent* event) {
    if (event->modifiers() != Qt::NoModifier) {
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_PageDown:
        goToPage(frPreview_->currentPage() + 1);
        return true;
    case Qt::Key_PageUp:
        goToPage(frPreview_->currentPage() - 1);
        return true;
    case Qt::Key_Home:
        goToPage(1);
        return true;
    case Qt::Key_End:
        goToPage(frPreview_->pageCount());
        return true;
    default:
        return false;
    }
}

void TfrReportView::keyPressEvent(QKeyEvent* event) {
    if (previewKey(event)) {
        event->accept();
        return;
    }
    // Without a topic F1 is used up here and does not reach the base class.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && helpTopic().empty()) {
        event->accept();
        return;
    }
    ModuleWindow::keyPressEvent(event);
}

bool TfrReportView::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the key from the control itself; otherwise Home or Page Down in the
    // zoom list would change its row instead of the page.
    if (event->type() == QEvent::KeyPress && (watched == btnCancel_ || watched == cmbScale_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (previewKey(key)) {
            return true;
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

namespace {

// The report window is the run's report form while it is open; a nested one gives the outer one back.
template <typename Load> void runReportWindow(RunContext& run, Load load) {
    TfrReportView view(run, activeWindow(run));
    QDialog* const before = run.reportForm;
    run.reportForm = &view;
    // Restoring in a destructor gives the earlier form back also when loading or running throws.
    // The object is declared after view and so destroyed before it, which means reportForm lets go
    // of the window while it still exists.
    struct Restore {
        RunContext& run;
        QDialog* before;
        ~Restore() { run.reportForm = before; }
    } restore{run, before};
    // Loading comes first, so the pages are in place when the window appears, and a failure is
    // reported before it is run.
    load(view);
    runWindow(run, view);
}

} // namespace

void openReportWindow(RunContext& run, const std::string& templatePath) {
    runReportWindow(run, [&](TfrReportView& view) { view.loadReportTemplate(templatePath); });
}

void openCheckReportWindow(RunContext& run, const check::CheckResult& result) {
    runReportWindow(run, [&](TfrReportView& view) { view.loadCheckReport(result); });
}

// Prepares the details of one results row and opens its report. The design is passed to the
// preparation before the window opens, because loadReportTemplate later fills the report from the
// same run.design.
void openRowReport(RunContext& run, const ResultsRow& row, double maxTravel) {
    const DetailsOutcome details = prepareRowDetails(run.design, row, maxTravel);
    // An empty template name leaves run.reportTemplate as it was, and the call below uses that
    // path.
    if (!details.reportTemplate.empty()) {
        run.reportTemplate = templatePath(run.loaded, details.reportTemplate);
    }
    // The window is reached through the run's own opener, so whatever function is set there
    // decides how the report is shown.
    run.openers.report(run, run.reportTemplate);
}

} // namespace spr::forms
