// The sheet widget: painting from the document's picture, the view's zoom and pan, picking and
// the interactive phantom.
#include "sheet_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace spr::host {

namespace {

// Both places that set zoom_ clamp it to these limits (pixels per mm), so the divisions by zoom_
// in the mapping, the picking margin and the pan never meet zero.
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 200.0;
constexpr double kFitMargin = 20.0; // pixels round the fitted sheet
constexpr double kDragToTurn = 6.0; // pixels a press must move before it turns the phantom
constexpr double kPickMargin = 2.0; // mm round a macro's box that still picks it...
constexpr double kPickPixels = 8.0; // ...and at least this many pixels

// How many leading objects a picture of the document shows: those after drew nothing, and an
// edit that only changes or adds objects after them leaves the picture of the others as it is.
std::size_t objectsShown(const vapi2d5::Document& doc) {
    std::size_t n = doc.objects.size();
    // Only the tail is trimmed: with five objects, the second deleted and the last two temporary,
    // the result is 3, since a deleted object in the middle still counts as a position.
    while (n > 0 && (doc.objects[n - 1].deleted || doc.objects[n - 1].temporary)) {
        --n;
    }
    return n;
}

} // namespace

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sheet"));
    // Without tracking, Qt sends moves only while a button is held; the phantom and cursorMoved
    // need them all the time.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole widget itself, with the cached image or a plain fill, so Qt need
    // not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
}

void SheetView::setDocument(const vapi2d5::Document* document) {
    document_ = document;
    // Forgetting what was pictured forces a full redraw, even if the new document lies at the
    // address of the old one. The selection is cleared directly, so no selectionChanged goes out.
    pictured_ = nullptr;
    selected_ = 0;
    documentChanged();
    fitToSheet();
}

// Brings picture_ and boxes_ up to date by the cheapest way that holds: empty without a document,
// extended when only later objects changed, else redrawn whole. What was pictured is recorded only
// afterwards, because extendsPicture and the extension compare with the previous state.
void SheetView::documentChanged() {
    if (document_ == nullptr) {
        picture_ = {};
        boxes_.clear();
        cacheValid_ = false;
    } else if (extendsPicture()) {
        // Only objects after those pictured changed or came: the picture and the boxes grow by
        // theirs, and the kept image gets only the new items painted.
        vapi2d5::SheetPicture more = vapi2d5::drawObjectsFrom(*document_, picturedObjects_);
        // Layers are paired by position and new items go behind the old ones. The counts in
        // cachedItems_ thus still mark what is already painted, and cacheValid_ can stay as it is.
        for (std::size_t i = 0; i < picture_.layers.size() && i < more.layers.size(); ++i) {
            auto& items = picture_.layers[i].items;
            auto& added = more.layers[i].items;
            items.insert(items.end(), std::make_move_iterator(added.begin()),
                         std::make_move_iterator(added.end()));
        }
        std::vector<vapi2d5::MacroBox> boxes = vapi2d5::macroBoxes(*document_, picturedObjects_);
        boxes_.insert(boxes_.end(), boxes.begin(), boxes.end());
    } else {
        picture_ = vapi2d5::drawSheet(*document_);
        boxes_ = vapi2d5::macroBoxes(*document_);
        // Room for as much again: the springs placed next grow the layers without moving them.
        for (vapi2d5::PictureLayer& layer : picture_.layers) {
            layer.items.reserve(2 * layer.items.size());
        }
        boxes_.reserve(2 * boxes_.size());
        // The counts in cachedItems_ belong to the former picture, so the image has to be painted
        // from the start.
        cacheValid_ = false;
    }
    pictured_ = document_;
    if (document_ != nullptr) {
        picturedRevision_ = document_->changes.revision();
        // Trailing temporary objects stay out of the count, so a group that stops being temporary
        // on placement is drawn by the next extension.
        picturedObjects_ = objectsShown(*document_);
        picturedSheet_ = vapi2d5::sheetParts(*document_);
    }
    // An edit may have removed the selected macro; going through setSelectedMacro lets listeners
    // hear of it.
    if (selected_ != 0 && (document_ == nullptr || document_->find(selected_) == nullptr)) {
        setSelectedMacro(0);
    }
    if (placing_) {
        refreshPhantom();
    }
    update();
}

bool SheetView::extendsPicture() const {
    // The revision is meaningful only for the document it was taken from, so this test comes
    // before any question about changes.
    if (document_ != pictured_) {
        return false;
    }
    // The marks say which objects changed; the sheet's own parts are compared as well, so that an
    // edit of them that was not marked, or marked as if it were one of the objects, still shows.
    const std::optional<std::size_t> kept = document_->changes.keptSince(picturedRevision_);
    // With 5 objects pictured, a kept count of 5 or more passes; 4 means a pictured object was
    // touched, and no count at all also leads to a full redraw.
    return kept && *kept >= picturedObjects_ && vapi2d5::sheetParts(*document_) == picturedSheet_;
}

SheetMapping SheetView::mapping() const {
    // Solves for the origin that puts centre_ in the middle of the widget; the y sign differs
    // because sheet y runs upwards. For an 800 by 600 widget, zoom 2 and centre (210, 148.5), the
    // origin is (-20, 597), and the centre maps back to (400, 300).
    return {zoom_, QPointF(width() / 2.0 - centre_.x * zoom_, height() / 2.0 + centre_.y * zoom_)};
}

void SheetView::fitToSheet() {
    const vapi2d5::Point size = document_ != nullptr ? document_->sheetSize() : vapi2d5::Point{420.0, 297.0};
    const double zx = (width() - 2.0 * kFitMargin) / size.x;
    const double zy = (height() - 2.0 * kFitMargin) / size.y;
    // The smaller ratio lets both sides fit: 800 by 600 pixels and a 420 by 297 sheet give 1.81
    // and 1.89, so 1.81 is taken.
    zoom_ = std::clamp(std::min(zx, zy), kMinZoom, kMaxZoom);
    centre_ = {size.x / 2.0, size.y / 2.0};
    cacheValid_ = false;
    // Makes resizeEvent fit again; a zoom or pan by the user clears it.
    fitted_ = true;
    update();
}

void SheetView::zoomBy(double factor, QPointF widgetPoint) {
    // Must be read before zoom_ changes, as toSheet uses the current mapping. In an 800 pixel wide
    // widget with centre x 210 and zoom 2, the pixel x 600 is sheet x 310; at zoom 2.5 the centre
    // becomes 310 - 200 / 2.5 = 230.
    const vapi2d5::Point fixed = toSheet(widgetPoint);
    zoom_ = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
    // Keep `fixed` under widgetPoint.
    centre_ = {fixed.x - (widgetPoint.x() - width() / 2.0) / zoom_,
               fixed.y + (widgetPoint.y() - height() / 2.0) / zoom_};
    fitted_ = false;
    update();
}

vlRef SheetView::macroAt(vapi2d5::Point p) const {
    // Below zoom 4 the pixel margin rules, above it the millimetres: zoom 1 gives 8 mm, zoom 10
    // gives 2 mm.
    const double margin = std::max(kPickMargin, kPickPixels / zoom_);
    vlRef best = 0;
    double bestArea = INFINITY;
    for (const vapi2d5::MacroBox& b : boxes_) {
        if (p.x >= b.min.x - margin && p.x <= b.max.x + margin && p.y >= b.min.y - margin &&
            p.y <= b.max.y + margin) {
            const double area = (b.max.x - b.min.x) * (b.max.y - b.min.y);
            // The smallest box wins so that a macro inside a larger one can still be picked; of
            // equal areas the earlier box stays.
            if (area < bestArea) {
                best = b.macro;
                bestArea = area;
            }
        }
    }
    return best;
}

void SheetView::setSelectedMacro(vlRef macro) {
    // An unchanged selection sends no signal, so a slot that sets the same macro again does not
    // loop.
    if (macro == selected_) {
        return;
    }
    selected_ = macro;
    update();
    emit selectionChanged(macro);
}

void SheetView::beginPlacement(vlRef group, double angle) {
    placing_ = true;
    phantomGroup_ = group;
    phantomAngle_ = angle;
    // A press left over from an earlier placement must not place or turn this phantom.
    pressAt_.reset();
    turningByDrag_ = false;
    // The phantom starts under the cursor when it is over the sheet, else in the middle of it.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (rect().contains(cursor)) {
        phantomAt_ = toSheet(cursor);
    } else if (document_ != nullptr) {
        const vapi2d5::Point size = document_->sheetSize();
        phantomAt_ = {size.x / 2.0, size.y / 2.0};
    }
    setCursor(Qt::CrossCursor);
    // Esc, the arrows and Return reach keyPressEvent only with the focus here.
    setFocus(Qt::OtherFocusReason);
    refreshPhantom();
}

void SheetView::refreshPhantom() {
    phantom_ = document_ != nullptr
                   ? vapi2d5::drawPhantom(*document_, phantomGroup_, phantomAt_, phantomAngle_)
                   : vapi2d5::SheetPicture{};
    update();
    emit phantomChanged(phantomAt_.x, phantomAt_.y, phantomAngle_);
}

void SheetView::movePhantom(vapi2d5::Point at) {
    phantomAt_ = at;
    refreshPhantom();
}

void SheetView::turnPhantom(double degrees) {
    if (!placing_) {
        return;
    }
    // Keeps the angle within -180 to 180: 170 plus 15 gives -175.
    phantomAngle_ = std::remainder(phantomAngle_ + degrees, 360.0);
    refreshPhantom();
}

void SheetView::cancelPlacement() {
    if (placing_) {
        endPlacement(false, {});
    }
}

void SheetView::finishPlacement(vapi2d5::Point at) {
    if (placing_) {
        phantomAt_ = at;
        endPlacement(true, at);
    }
}

void SheetView::endPlacement(bool placed, vapi2d5::Point at) {
    // The mode is left before the signal goes out, so a slot may edit the document without the
    // phantom being redrawn, or begin the next placement at once.
    placing_ = false;
    phantom_ = {};
    unsetCursor();
    update();
    emit placementFinished(placed, at.x, at.y, phantomAngle_);
}

void SheetView::paintSheetCache(const SheetMapping& m) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Pan, zoom and resize are all noticed here through the mapping and size, which is why zoomBy
    // and the pan leave cacheValid_ alone.
    if (sheetCache_.size() != pixels || sheetCache_.devicePixelRatioF() != ratio ||
        cacheMapping_.pixelsPerMm != m.pixelsPerMm || cacheMapping_.origin != m.origin) {
        cacheValid_ = false;
    }
    if (!cacheValid_) {
        if (sheetCache_.size() != pixels) {
            sheetCache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        }
        // Lets the painter work in widget coordinates on an image of device pixels: 800 by 600 at
        // ratio 1.5 is 1200 by 900.
        sheetCache_.setDevicePixelRatio(ratio);
        QPainter painter(&sheetCache_);
        painter.fillRect(rect(), QColor(0x8a, 0x93, 0x9e));
        paintPaper(painter, picture_, m);
        paintPicture(painter, picture_, m);
        cacheMapping_ = m;
        cachedItems_.clear();
        for (const vapi2d5::PictureLayer& layer : picture_.layers) {
            cachedItems_.push_back(layer.items.size());
        }
        cacheValid_ = true;
        return;
    }
    // The image is still good, so only items beyond the cached counts are painted: with 40 cached
    // and 46 present, the last 6. Indexing cachedItems_ by layer relies on a full redraw of the
    // picture having cleared cacheValid_.
    vapi2d5::SheetPicture rest;
    rest.size = picture_.size;
    bool missing = false;
    for (std::size_t i = 0; i < picture_.layers.size(); ++i) {
        const auto& items = picture_.layers[i].items;
        const auto from = items.begin() + static_cast<std::ptrdiff_t>(cachedItems_[i]);
        rest.layers.push_back({picture_.layers[i].id, {from, items.end()}});
        missing = missing || from != items.end();
        cachedItems_[i] = items.size();
    }
    if (missing) {
        QPainter painter(&sheetCache_);
        paintPicture(painter, rest, m);
    }
}

void SheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (document_ == nullptr) {
        painter.fillRect(rect(), QColor(0x8a, 0x93, 0x9e));
        return;
    }
    const SheetMapping m = mapping();
    paintSheetCache(m);
    painter.drawImage(QPointF(0, 0), sheetCache_);
    if (selected_ != 0) {
        for (const vapi2d5::MacroBox& b : boxes_) {
            if (b.macro == selected_) {
                // The top left corner on screen takes the largest sheet y.
                const QRectF box(m.toDevice({b.min.x - kPickMargin, b.max.y + kPickMargin}),
                                 m.toDevice({b.max.x + kPickMargin, b.min.y - kPickMargin}));
                painter.setPen(QPen(QColor(0x1f, 0x6f, 0xd0), 1.5, Qt::DashLine));
                painter.setBrush(QColor(0x1f, 0x6f, 0xd0, 30));
                painter.drawRect(box);
            }
        }
    }
    if (placing_) {
        // The phantom is painted over the cached image and never into it, so moving it leaves no
        // trace.
        paintPicture(painter, phantom_, m, QColor(0x1f, 0x6f, 0xd0));
        const QPointF at = m.toDevice(phantomAt_);
        painter.setPen(QPen(QColor(0xd0, 0x40, 0x20), 1.0));
        painter.drawLine(at - QPointF(8, 0), at + QPointF(8, 0));
        painter.drawLine(at - QPointF(0, 8), at + QPointF(0, 8));
        painter.drawText(at + QPointF(12, 22), QStringLiteral("%1°").arg(phantomAngle_, 0, 'f', 1));
    }
}

void SheetView::resizeEvent(QResizeEvent*) {
    if (fitted_) {
        fitToSheet();
    }
}

void SheetView::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (event->button() == Qt::MiddleButton) {
        panFrom_ = pos;
        return;
    }
    if (placing_) {
        if (event->button() == Qt::RightButton) {
            cancelPlacement();
        } else if (event->button() == Qt::LeftButton) {
            // The press only fixes the spot; the release places, which leaves room for a drag to
            // turn the phantom in between.
            pressAt_ = pos;
            turningByDrag_ = false;
            movePhantom(toSheet(pos));
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        setSelectedMacro(macroAt(toSheet(pos)));
    }
}

void SheetView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const vapi2d5::Point sheet = toSheet(pos);
    emit cursorMoved(sheet.x, sheet.y);
    if (panFrom_) {
        const QPointF d = pos - *panFrom_;
        // The centre moves against the drag: 50 pixels to the right at zoom 2 shift it 25 mm to
        // the left. panFrom_ then advances, so each move adds only its own part.
        centre_ = {centre_.x - d.x() / zoom_, centre_.y + d.y() / zoom_};
        panFrom_ = pos;
        fitted_ = false;
        update();
        return;
    }
    if (!placing_) {
        return;
    }
    if (pressAt_) {
        // A second drag: the phantom stays where the button went down and turns towards the cursor.
        const QPointF d = pos - *pressAt_;
        // Once turning has begun it goes on even when the cursor comes back within the threshold.
        if (turningByDrag_ || std::hypot(d.x(), d.y()) >= kDragToTurn) {
            turningByDrag_ = true;
            // Widget y runs downwards, hence the minus: 10 pixels right and 10 up give 45 degrees.
            phantomAngle_ = std::atan2(-d.y(), d.x()) * 180.0 / std::numbers::pi;
            refreshPhantom();
        }
        return;
    }
    movePhantom(sheet);
}

void SheetView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        panFrom_.reset();
        return;
    }
    // Without a recorded press, a release belongs to a click begun before the placement and must
    // not place anything. The spring goes where the button went down, not where it came up.
    if (placing_ && event->button() == Qt::LeftButton && pressAt_) {
        const QPointF at = *pressAt_;
        pressAt_.reset();
        finishPlacement(toSheet(at));
    }
}

void SheetView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (placing_) {
        // Qt sends a double click in place of the second press, so a quick second click would
        // otherwise be lost to the placement.
        mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const vlRef macro = macroAt(toSheet(event->position()));
        setSelectedMacro(macro);
        if (macro != 0) {
            emit macroActivated(macro);
        }
    }
}

void SheetView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch reports 120; finer devices give fractions, and a purely sideways scroll
    // gives zero.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0) {
        return;
    }
    if (placing_ && (event->modifiers() & Qt::ShiftModifier)) {
        turnPhantom(15.0 * steps);
        return;
    }
    // A power makes opposite steps cancel: two notches in give 1.5625, two out undo it, short of
    // the zoom limits.
    zoomBy(std::pow(1.25, steps), event->position());
}

void SheetView::keyPressEvent(QKeyEvent* event) {
    // Shift turns finely, by one degree.
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 1.0 : 15.0;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (placing_) {
            cancelPlacement();
        } else {
            setSelectedMacro(0);
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        if (placing_) {
            turnPhantom(step);
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        if (placing_) {
            turnPhantom(-step);
            return;
        }
        break;
    case Qt::Key_Space:
        if (placing_) {
            turnPhantom(90.0);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (placing_) {
            finishPlacement(phantomAt_);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not used here, including the turning keys outside a placement, go on to Qt's default
    // handling.
    QWidget::keyPressEvent(event);
}

} // namespace spr::host
