// PDF through QPdfWriter into memory, then one replace-by-rename write of the file.
#include "report_paint/report_pdf.h"

#include "report/prepared_file.h"
#include "report_paint/report_paint.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace spr::report {

// Renders a prepared report to PDF bytes in memory and stores them as a file. savePdf asks for a
// refusal first, then has pdfBytes draw the pages through paintPage, and hands the finished bytes
// to replaceFile. pdfBytes itself makes sure that an application object exists before it touches
// fonts.
void ensureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    // QGuiApplication keeps references to argc and argv, so they are static and outlive this call
    // along with the application.
    static int argc = 3;
    static char name[] = "spring", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QGuiApplication app(argc, argv);
}

QByteArray pdfBytes(const PreparedReport& report) {
    ensureGuiApplication();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the bytes are returned, so the document is
        // complete by then.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setTitle(QString::fromStdString(report.title));
        writer.setCreator(QStringLiteral("Spr_Tlv"));
        const ReportPage first = report.pages.empty() ? ReportPage{} : report.pages.front();
        // Portrait takes width and height as given; Landscape would swap them. An empty report
        // uses the size of a default ReportPage.
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(first.width, first.height), QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            const ReportPage& page = report.pages[i];
            if (i > 0) {
                // A new size applies from the next page on, so it must come before newPage().
                writer.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter));
                writer.newPage();
            }
            paintPage(painter, page, QRectF(0, 0, writer.width(), writer.height()));
        }
        painter.end();
    }
    return bytes;
}

FileResult savePdf(const PreparedReport& report, const std::string& path) {
    if (auto refused = refusedReport(report, path)) {
        return FileResult{std::move(*refused)};
    }
    const QByteArray bytes = pdfBytes(report);
    // The view points into `bytes`, which must live until replaceFile returns.
    return replaceFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace spr::report
