// The main window's picture, drawn from the section points of a typical spring (execution type 1,
// 40 x 20.4 x 2, cone height 1.4): the disc seen at a slant, and its axial section with hatching and
// the axis. Heights are drawn taller than they are so that the cone can be seen.
#include "core/cone_angle.h"
#include "draw2d/section_points.h"
#include "forms/main_window.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace spr::forms {
namespace {

SectionPointSet typicalSection() {
    SpringDesign design;
    spring_t& r = design.paramBlock;
    r.executionType = 1;
    r.outerDiameter = 40;
    r.innerDiameter = 20.4;
    r.thickness = 2;
    r.maxTravel = 1.4;
    r.freeHeight = 3.4;
    design.coneAngle = coneAngle(r.maxTravel, r.outerDiameter, r.innerDiameter);
    computeSectionPoints(design);
    return design.sectionPoints[0];
}

// A ring of the disc at `radius` and `height`, seen at a slant: an ellipse centred on the axis.
QRectF ring(QPointF axis, double radius, double height, double scale, double slant, double rise) {
    const double rx = radius * scale;
    const double ry = rx * slant;
    const QPointF c(axis.x(), axis.y() - height * scale * rise);
    return {c.x() - rx, c.y() - ry, 2 * rx, 2 * ry};
}

void paintSlantView(QPainter& p, const SectionPointSet& s, QRectF area) {
    const double outerR = s[P3].x;
    const double slant = 0.32;
    const double rise = 3.0;
    // As large as the area allows, the ring's depth and the cone's height both inside it.
    const double scale = std::min((area.width() - 4) / (2 * outerR),
                                  (area.height() - 4) / (2 * outerR * slant + s[P4].y * rise));
    const QPointF axis(area.center().x(), area.bottom() - outerR * scale * slant - 2);
    const QRectF outerBottom = ring(axis, s[P1].x, s[P1].y, scale, slant, rise);
    const QRectF outerTop = ring(axis, s[P3].x, s[P3].y, scale, slant, rise);
    const QRectF innerTop = ring(axis, s[P5].x, s[P5].y, scale, slant, rise);
    const QRectF innerBottom = ring(axis, s[P6].x, s[P6].y, scale, slant, rise);

    const QColor steel(150, 160, 172);
    const QPen edge(QColor(40, 45, 55), 1.0);

    // The rim: the front halves of the lower and upper outer edges.
    QPainterPath rim;
    rim.arcMoveTo(outerBottom, 180);
    rim.arcTo(outerBottom, 180, 180);
    rim.arcTo(outerTop, 0, -180);
    rim.closeSubpath();
    p.setPen(edge);
    p.setBrush(steel.darker(135));
    p.drawPath(rim);

    // The upper cone face: between the outer top edge and the inner top edge.
    QPainterPath face;
    face.addEllipse(outerTop);
    QPainterPath hole;
    hole.addEllipse(innerTop);
    QLinearGradient shine(outerTop.topLeft(), outerTop.bottomRight());
    shine.setColorAt(0, steel.lighter(135));
    shine.setColorAt(0.55, steel);
    shine.setColorAt(1, steel.darker(120));
    p.setBrush(shine);
    p.drawPath(face.subtracted(hole));

    // Through the hole: the far half of the bore, from its top edge down to its lower edge.
    QPainterPath bore;
    bore.arcMoveTo(innerTop, 0);
    bore.arcTo(innerTop, 0, 180);
    bore.arcTo(innerBottom, 180, -180);
    bore.closeSubpath();
    p.save();
    p.setClipPath(hole);
    p.setBrush(steel.darker(160));
    p.drawPath(bore);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(innerTop);
}

void paintSection(QPainter& p, const SectionPointSet& s, QRectF area) {
    const double outerR = s[P3].x;
    const double height = s[P4].y;
    const double scale = (area.width() - 8) / (2 * outerR);
    const double rise = 2.0;
    const QPointF origin(area.center().x(), area.center().y() + height * scale * rise / 2);
    auto at = [&](const SectionPoint& pt, double side) {
        return QPointF(origin.x() + side * pt.x * scale, origin.y() - pt.y * scale * rise);
    };

    const QPen edge(QColor(20, 20, 30), 1.4);
    const QPen thin(QColor(20, 20, 30), 0.8);
    for (const double side : {-1.0, 1.0}) {
        QPolygonF outline;
        for (const SectionPoint& pt : s) {
            const QPointF q = at(pt, side);
            if (outline.isEmpty() || outline.back() != q) {
                outline << q;
            }
        }
        QPainterPath section;
        section.addPolygon(outline);
        section.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 238, 242));
        p.drawPath(section);
        p.save();
        p.setClipPath(section);
        p.setPen(thin);
        const QRectF box = section.boundingRect();
        for (double x = box.left() - box.height(); x < box.right(); x += 3.0) {
            p.drawLine(QPointF(x, box.bottom()), QPointF(x + box.height(), box.top()));
        }
        p.restore();
        p.setPen(edge);
        p.setBrush(Qt::NoBrush);
        p.drawPath(section);
    }
    // The edges of the bore seen between the two sections.
    p.setPen(edge);
    p.drawLine(at(s[P5], -1), at(s[P5], 1));
    p.drawLine(at(s[P6], -1), at(s[P6], 1));
    // The axis.
    QPen axis(QColor(180, 30, 30), 0.8, Qt::DashDotLine);
    p.setPen(axis);
    p.drawLine(QPointF(origin.x(), area.top()), QPointF(origin.x(), area.bottom()));
}

} // namespace

QPixmap paintSpringPicture(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    const SectionPointSet section = typicalSection();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, size.width(), size.height());
    const double split = whole.height() * 0.62;
    paintSlantView(p, section, QRectF(whole.left() + 6, whole.top() + 4, whole.width() - 12, split - 6));
    paintSection(p, section, QRectF(whole.left() + 4, split, whole.width() - 8, whole.height() - split - 4));
    return pixmap;
}

} // namespace spr::forms
