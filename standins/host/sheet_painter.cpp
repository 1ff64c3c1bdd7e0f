// Sheet pictures painted with QPainter: lines batched by pen, arrows filled, texts in DejaVu Sans
// at the letter height of the sheet.
#include "sheet_painter.h"

#include "core/file_io.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QVector>
#include <cmath>
#include <stdexcept>

namespace spr::host {

namespace {

using vapi2d5::Pen;
using vapi2d5::PictureItem;

struct PenShape {
    double widthMm;
    double minimumPixels;
};

PenShape penShape(Pen pen) {
    switch (pen) {
    case Pen::Main:
        return {0.5, 1.4};
    case Pen::Thin:
    case Pen::Axis:
        return {0.25, 1.0};
    case Pen::Hatch:
    case Pen::Dimension:
        return {0.18, 0.8};
    }
    return {0.25, 1.0};
}

QPen qtPen(Pen pen, double pixelsPerMm, const QColor& ink) {
    const PenShape shape = penShape(pen);
    const double width = std::max(shape.widthMm * pixelsPerMm, shape.minimumPixels);
    QPen p(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (pen == Pen::Axis) {
        // The dash-dot of an axis in sheet millimetres; Qt counts dashes in pen widths.
        const double unit = pixelsPerMm / width;
        p.setDashPattern({12.0 * unit, 3.0 * unit, 2.0 * unit, 3.0 * unit});
        p.setCapStyle(Qt::FlatCap);
    }
    return p;
}

void paintText(QPainter& painter, const PictureItem& t, const SheetMapping& m, const QFont& font,
               const QFontMetricsF& metrics) {
    // The font is laid out at 100 device units and scaled to the letter height, so that small
    // heights keep their proportions.
    const double emPixels = t.height / 0.72 * m.pixelsPerMm;
    if (emPixels < 1.5) {
        return;
    }
    const QString text = QString::fromStdString(t.text);
    double dx = 0.0;
    double dy = 0.0;
    switch (t.anchor) {
    case vapi2d5::TextAnchor::Start:
        break;
    case vapi2d5::TextAnchor::Middle:
        dx = -metrics.horizontalAdvance(text) / 2.0;
        break;
    case vapi2d5::TextAnchor::Centred:
        dx = -metrics.horizontalAdvance(text) / 2.0;
        dy = (metrics.ascent() - metrics.descent()) / 2.0;
        break;
    }
    painter.save();
    painter.translate(m.toDevice(t.at));
    painter.rotate(-t.angle);
    painter.scale(emPixels / 100.0, emPixels / 100.0);
    painter.setFont(font);
    painter.drawText(QPointF(dx, dy), text);
    painter.restore();
}

} // namespace

void paintPaper(QPainter& painter, const vapi2d5::SheetPicture& picture, const SheetMapping& m) {
    const QPointF a = m.toDevice({0.0, picture.size.y});
    const QRectF sheet(a, QSizeF(picture.size.x * m.pixelsPerMm, picture.size.y * m.pixelsPerMm));
    painter.fillRect(sheet.translated(3.0, 3.0), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);
}

void paintPicture(QPainter& painter, const vapi2d5::SheetPicture& picture, const SheetMapping& m,
                  const QColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    const QFontMetricsF metrics(font);
    QVector<QLineF> batch;
    for (const vapi2d5::PictureLayer& layer : picture.layers) {
        // Lines of one pen go out in one call; the order of the layers is kept.
        Pen current = Pen::Thin;
        auto flush = [&] {
            if (!batch.isEmpty()) {
                painter.setPen(qtPen(current, m.pixelsPerMm, ink));
                painter.drawLines(batch);
                batch.clear();
            }
        };
        for (const PictureItem& item : layer.items) {
            switch (item.kind) {
            case PictureItem::Kind::Line:
                if (item.pen != current) {
                    flush();
                    current = item.pen;
                }
                batch.append(QLineF(m.toDevice({item.line.x1, item.line.y1}),
                                    m.toDevice({item.line.x2, item.line.y2})));
                break;
            case PictureItem::Kind::Arrow: {
                flush();
                const QPointF points[3] = {m.toDevice(item.arrow[0]), m.toDevice(item.arrow[1]),
                                           m.toDevice(item.arrow[2])};
                painter.setPen(Qt::NoPen);
                painter.setBrush(ink);
                painter.drawPolygon(points, 3);
                painter.setBrush(Qt::NoBrush);
                break;
            }
            case PictureItem::Kind::Text:
                flush();
                painter.setPen(ink);
                paintText(painter, item, m, font, metrics);
                break;
            }
        }
        flush();
    }
    painter.restore();
}

// The PDF is made in memory and saved by the module's one writer, so that a full disk is reported
// and the old file kept, and a link at the target is replaced rather than written through.
void exportPdf(const vapi2d5::SheetPicture& picture, const QString& path) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(picture.size.x, picture.size.y), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QStringLiteral("Чертёж"));
        writer.setCreator(QStringLiteral("veldar"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw std::runtime_error(path.toStdString() + ": the PDF could not be started");
        }
        const double pixelsPerMm = writer.resolution() / 25.4;
        paintPicture(painter, picture, {pixelsPerMm, QPointF(0.0, picture.size.y * pixelsPerMm)});
        painter.end();
    }
    const FileResult result = replaceFile(
        path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!result.ok()) {
        throw std::runtime_error(result.error);
    }
}

} // namespace spr::host
