// Painting a sheet picture with Qt: the screen, the PDF export and the pictures all go through here.
#pragma once

#include "vapi2d5/sheet_picture.h"

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace spr::host {

// Where the sheet lies on a device: `pixelsPerMm` device units per sheet millimetre, and the
// device point of the sheet's origin (its lower left corner; the sheet's y runs upwards).
struct SheetMapping {
    double pixelsPerMm = 1.0;
    QPointF origin;

    QPointF toDevice(vapi2d5::Point p) const {
        return {origin.x() + p.x * pixelsPerMm, origin.y() - p.y * pixelsPerMm};
    }
    vapi2d5::Point toSheet(QPointF d) const {
        return {(d.x() - origin.x()) / pixelsPerMm, (origin.y() - d.y()) / pixelsPerMm};
    }
};

// Draws every layer of the picture in `ink`; lines never get thinner than one device unit, so that
// a whole sheet stays readable on a screen.
void paintPicture(QPainter& painter, const vapi2d5::SheetPicture& picture, const SheetMapping& mapping,
                  const QColor& ink = Qt::black);

// The white sheet with a shadow, under the picture.
void paintPaper(QPainter& painter, const vapi2d5::SheetPicture& picture, const SheetMapping& mapping);

// The whole sheet into a PDF file of the sheet's size; written beside the file and renamed over it.
// Throws std::runtime_error naming the file and the reason.
void exportPdf(const vapi2d5::SheetPicture& picture, const QString& path);

} // namespace spr::host
