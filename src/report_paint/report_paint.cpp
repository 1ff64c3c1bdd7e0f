// Every item kind painted in millimetres through one world transform per page.
#include "report_paint/report_paint.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPrinter>

namespace spr::report {
namespace {

// Draws prepared report pages with millimetre coordinates on whatever device the painter is open
// on. paintPage sets up the transform from page millimetres to the target and sends the items of
// the bands, in their stored order, to the matching overload of Painter::item, so later items
// cover earlier ones. printReport opens the printer, asks for a new sheet between pages and calls
// paintPage with the full sheet as target. Pens, brushes and fonts are set per item on the shared
// painter, so an overload must set the state its own drawing depends on.
QPen penOf(double width, bool dashed) {
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A zero width stays solid, since the pattern divides by it. With width 0.3 the first dash is
    // 6.0 / 0.3 = 20 pen widths, which is 6 mm.
    if (dashed && width > 0.0) {
        // Dash-dot in millimetres, whatever the width (Qt counts dash lengths in pen widths).
        pen.setDashPattern({6.0 / width, 1.2 / width, 0.6 / width, 1.2 / width});
    }
    return pen;
}

struct Painter {
    QPainter& p;
    double dpi;

    void item(const TextItem& t) const {
        if (t.text.empty()) {
            return;
        }
        QFont font(QString::fromStdString(t.font.family));
        // The world unit is a millimetre: a point size is turned into millimetres of the device.
        font.setPointSizeF(t.font.size * 25.4 / dpi);
        font.setBold(t.font.bold);
        font.setItalic(t.font.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        p.setFont(font);
        p.setPen(Qt::black);
        const int h = t.align == Align::Center  ? Qt::AlignHCenter
                      : t.align == Align::Right ? Qt::AlignRight
                                                : Qt::AlignLeft;
        p.drawText(QRectF(t.x, t.y, t.width, t.height), h | Qt::AlignVCenter | Qt::TextDontClip,
                   QString::fromStdString(t.text));
    }
    void item(const LineItem& l) const {
        p.setPen(penOf(l.width, l.dashed));
        p.drawLine(QPointF(l.from.x, l.from.y), QPointF(l.to.x, l.to.y));
    }
    void item(const RectItem& r) const {
        p.setPen(penOf(r.lineWidth, false));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(r.x, r.y, r.width, r.height));
    }
    void item(const PolylineItem& pl) const {
        QPolygonF poly;
        for (const Point& pt : pl.points) {
            poly << QPointF(pt.x, pt.y);
        }
        p.setPen(penOf(pl.width, false));
        if (pl.closed) {
            p.setBrush(pl.fill == Fill::Grey    ? QBrush(QColor(200, 200, 200))
                       : pl.fill == Fill::Black ? QBrush(Qt::black)
                                                : QBrush(Qt::NoBrush));
            p.drawPolygon(poly);
            // Puts the brush back so that a grey or black fill does not carry over to later
            // shapes.
            p.setBrush(Qt::NoBrush);
        } else {
            p.drawPolyline(poly);
        }
    }
    void item(const ImageItem& im) const {
        // fromRawData does not copy, so the item's bytes must stay alive while they are decoded
        // here. Bytes that are no readable image give a null QImage, and the item is skipped.
        const QImage image = QImage::fromData(
            QByteArray::fromRawData(im.bytes.data(), static_cast<qsizetype>(im.bytes.size())));
        if (!image.isNull()) {
            p.drawImage(QRectF(im.x, im.y, im.width, im.height), image);
        }
    }
};

} // namespace

void paintPage(QPainter& painter, const ReportPage& page, const QRectF& target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(target.topLeft());
    // Both page sides must be nonzero, as they divide. The two axes scale separately, so a target
    // of other proportions stretches the page.
    painter.scale(target.width() / page.width, target.height() / page.height);
    const double dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 96.0;
    const Painter p{painter, dpi};
    for (const PreparedBand& band : page.bands) {
        for (const Item& item : band.items) {
            std::visit([&](const auto& it) { p.item(it); }, item);
        }
    }
    painter.restore();
}

std::string printReport(const PreparedReport& report, QPrinter& printer) {
    if (report.pages.empty()) {
        return "the report has no pages";
    }
    printer.setFullPage(true);
    // The sheet size has to be set before the painter opens the printer, and it comes from the
    // first page.
    printer.setPageSize(
        QPageSize(QSizeF(report.pages.front().width, report.pages.front().height), QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return "the printer cannot be opened";
    }
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        // begin() already provides the first sheet, so a new one is requested from the second page
        // on.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return "the printer refused a new page";
        }
        const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
        paintPage(painter, report.pages[i], QRectF(0, 0, target.width(), target.height()));
    }
    painter.end();
    return {};
}

} // namespace spr::report
