// The 3D window: flat-shaded triangles sorted by depth, a turn by dragging, zoom by the wheel.
#include "model_window.h"

#include "vapi5_standin.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace spr::host {

namespace {

// Shows a body of the automation host as a shaded picture that the mouse turns and zooms, and
// saves it to a file on request. The window fetches the body by its document index, triangulates
// it and hands the mesh to its view. The view's setters only store values, mark the kept image as
// stale and ask for a repaint; the next paint event then rebuilds the image. Rendering moves the
// vertices into the viewer's frame, drops the faces turned away and paints the rest from far to
// near, using the small vector helpers here.
struct V {
    double x, y, z;
};
V sub(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// The order of the operands sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapped it
// gives (0,0,-1). The back-face test in render() depends on that sign.
V cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

ModelView::ModelView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("model_view"));
    setMinimumSize(320, 240);
}

void ModelView::setMesh(v3d::Mesh mesh) {
    mesh_ = std::move(mesh);
    // Starting from opposite infinities lets the first vertex set both corners of the bounding
    // box.
    v3d::Vec3 lo{INFINITY, INFINITY, INFINITY};
    v3d::Vec3 hi{-INFINITY, -INFINITY, -INFINITY};
    for (const v3d::Vec3& p : mesh_.vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // An empty mesh keeps the previous centre and radius; infinities of opposite sign would
    // otherwise add up to NaN.
    if (!mesh_.vertices.empty()) {
        centre_ = {(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, (lo.z + hi.z) / 2.0};
        // Half the box diagonal bounds the distance of every vertex from the centre, so no turn
        // carries the model outside that radius. A 6 by 8 by 0 box gives 5. The floor keeps
        // render() from dividing by zero when all vertices coincide.
        radius_ = std::max(0.5 * std::hypot(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z), 1e-6);
    }
    imageCurrent_ = false;
    update();
}

void ModelView::setTurn(double yaw, double pitch) {
    // Yaw wraps round to the equivalent angle, so 190 becomes -170, while pitch stops at its
    // limits.
    yaw_ = std::remainder(yaw, 360.0);
    pitch_ = std::clamp(pitch, -180.0, 180.0);
    imageCurrent_ = false;
    update();
}

void ModelView::setZoom(double zoom) {
    // The positive lower limit keeps the drawing scale above zero.
    zoom_ = std::clamp(zoom, 0.1, 50.0);
    imageCurrent_ = false;
    update();
}

void ModelView::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // Comparing the size in device pixels catches a resize as well as a change of screen scaling,
    // so neither needs a handler of its own. At ratio 2 a 400 by 300 widget needs an 800 by 600
    // image.
    if (!imageCurrent_ || image_.size() != pixels) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before render() so that its painter works in the widget's logical coordinates.
        image_.setDevicePixelRatio(ratio);
        render();
        imageCurrent_ = true;
    }
    QPainter(this).drawImage(0, 0, image_);
}

void ModelView::render() {
    ++renderings_;
    QPainter painter(&image_);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(0xe8, 0xec, 0xf2));
    background.setColorAt(1.0, QColor(0xa8, 0xb4, 0xc4));
    painter.fillRect(rect(), background);
    if (mesh_.triangles.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Тело не построено"));
        return;
    }
    const double a = yaw_ * std::numbers::pi / 180.0;
    const double b = pitch_ * std::numbers::pi / 180.0;
    // At zoom 1 the bounding radius takes 45% of the shorter side, so the model fits at any turn.
    // In a 400 by 300 view the radius is 135 pixels, at most 270 across.
    const double scale = zoom_ * 0.45 * std::min(width(), height()) / radius_;
    // Turn about the model's z axis (the spring's axis of the automation host), then tilt.
    auto eye = [&](const v3d::Vec3& p) {
        const double x0 = p.x - centre_.x;
        const double y0 = p.y - centre_.y;
        const double z0 = p.z - centre_.z;
        const double x1 = x0 * std::cos(a) - y0 * std::sin(a);
        const double y1 = x0 * std::sin(a) + y0 * std::cos(a);
        // At the default pitch of -40 a point one unit up the model's axis gets y2 = 0.64 and z2 =
        // 0.77: it lies up the screen and towards the viewer, so the model is seen from above.
        const double y2 = y1 * std::cos(b) - z0 * std::sin(b);
        const double z2 = y1 * std::sin(b) + z0 * std::cos(b);
        return V{x1, y2, z2};
    };
    std::vector<V> points;
    points.reserve(mesh_.vertices.size());
    for (const v3d::Vec3& p : mesh_.vertices) {
        points.push_back(eye(p));
    }
    struct Face {
        double depth;
        double light;
        int index;
    };
    std::vector<Face> faces;
    faces.reserve(mesh_.triangles.size());
    const V light{-0.32, 0.40, 0.86}; // from over the viewer's left shoulder
    for (std::size_t i = 0; i < mesh_.triangles.size(); ++i) {
        const auto& t = mesh_.triangles[i];
        const V p0 = points[t[0]], p1 = points[t[1]], p2 = points[t[2]];
        // The normal points out of the solid only if the triangle's vertices run counterclockwise
        // as seen from outside; the test for faces turned away relies on this order.
        V n = cross(sub(p1, p0), sub(p2, p0));
        const double len = std::sqrt(dot(n, n));
        // The length is twice the triangle's area. A degenerate triangle has no usable normal, and
        // dividing by its length would spoil the shading.
        if (len < 1e-12) {
            continue;
        }
        n = {n.x / len, n.y / len, n.z / len};
        // The viewer looks along -z of the eye frame with y up on the screen.
        if (n.z <= 0.0) {
            continue;
        }
        // The mean z stands for the whole triangle when sorting. The index is kept because skipped
        // faces and the sort break the match with the mesh's order.
        faces.push_back({(p0.z + p1.z + p2.z) / 3.0, std::max(0.0, dot(n, light)), static_cast<int>(i)});
    }
    // Larger z is nearer the viewer, so ascending order paints the farthest faces first and lets
    // nearer ones cover them.
    std::sort(faces.begin(), faces.end(), [](const Face& l, const Face& r) { return l.depth < r.depth; });
    // Without antialiasing: the faces' own edge pens close the seams, and a smoothed polygon costs
    // the paint of a turn three times over.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPointF mid(width() / 2.0, height() / 2.0);
    const QColor base(87, 128, 255);
    for (const Face& f : faces) {
        const auto& t = mesh_.triangles[static_cast<std::size_t>(f.index)];
        QPointF q[3];
        for (int k = 0; k < 3; ++k) {
            const V& p = points[t[k]];
            // The projection is parallel, so z plays no part here. The minus is needed because
            // widget y grows downwards.
            q[k] = mid + QPointF(p.x * scale, -p.y * scale);
        }
        // A face with no light still keeps 0.42 of the base colour. That gives red 36, green 53
        // and blue 127, the blue including its extra 20.
        const double shade = 0.42 + 0.58 * f.light;
        const QColor c(static_cast<int>(base.red() * shade), static_cast<int>(base.green() * shade),
                       static_cast<int>(std::min(255.0, base.blue() * shade + 20.0)));
        painter.setPen(QPen(c, 0.6));
        painter.setBrush(c);
        painter.drawPolygon(q, 3);
    }
}

void ModelView::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
}

void ModelView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        const QPointF d = event->position() - dragFrom_;
        // Moving the start point on each event makes the next difference a single step, which is
        // added to the current angles. A drag of 100 pixels to the right adds 50 degrees of yaw.
        dragFrom_ = event->position();
        setTurn(yaw_ + d.x() * 0.5, pitch_ + d.y() * 0.5);
    }
}

void ModelView::wheelEvent(QWheelEvent* event) {
    // An ordinary wheel notch reports 120 and multiplies the zoom by 1.2, so three notches give
    // 1.728. Finer wheels scale by the matching fraction, and a notch back undoes a notch forward
    // within the limits.
    setZoom(zoom_ * std::pow(1.2, event->angleDelta().y() / 120.0));
}

ModelWindow::ModelWindow(int index, QWidget* parent) : QMainWindow(parent), index_(index) {
    setObjectName(QStringLiteral("model_window"));
    // The window deletes itself on closing, so a holder needs a guarded pointer, such as the
    // QPointer list in HostWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    const vapi5::DocumentInfo info = vapi5::documentInfo(index);
    const QString name = QString::fromStdString(info.part.name);
    setWindowTitle(QStringLiteral("3D: %1").arg(name.isEmpty() ? QStringLiteral("деталь") : name));
    view_ = new ModelView(this);
    const v3d::Shape body = vapi5::documentBody(index);
    // The tolerance follows the body's size: a diagonal of 200 gives 0.5.
    view_->setMesh(v3d::triangulate(body, 2.5e-3 * v3d::boundingDiagonal(body)));
    setCentralWidget(view_);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* step = file->addAction(QStringLiteral("Сохранить как STEP..."), this, [this] {
        askAndSave(QStringLiteral("STEP (*.step *.stp)"), QStringLiteral(".step"));
    });
    step->setObjectName(QStringLiteral("actionSaveStep"));
    QAction* stl = file->addAction(QStringLiteral("Сохранить как STL..."), this, [this] {
        askAndSave(QStringLiteral("STL (*.stl)"), QStringLiteral(".stl"));
    });
    stl->setObjectName(QStringLiteral("actionSaveStl"));
    file->addSeparator();
    file->addAction(QStringLiteral("Закрыть"), QKeySequence::Close, this, &QWidget::close);
    QToolBar* tools = addToolBar(QStringLiteral("3D"));
    // The toolbar shares the menu's action objects, so both run the same handlers.
    tools->addAction(step);
    tools->addAction(stl);
    statusBar()->showMessage(
        QStringLiteral("Тел: %1, объём %2 мм³ — перетаскивание поворачивает, колесо масштабирует")
            .arg(info.part.bodyCount)
            .arg(info.part.volume, 0, 'f', 1));
    resize(720, 560);
}

void ModelWindow::askAndSave(const QString& filter, const QString& suffix) {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить модель"), QString(), filter);
    if (path.isEmpty()) {
        return;
    }
    // A missing suffix is appended rather than replacing what is there: "ring.v2" becomes
    // "ring.v2.step", while "ring.STP" stays as typed.
    if (!path.endsWith(suffix, Qt::CaseInsensitive) &&
        !(suffix == ".step" && path.endsWith(".stp", Qt::CaseInsensitive))) {
        path += suffix;
    }
    saveAs(path);
}

bool ModelWindow::saveAs(const QString& path) {
    // A failure in the automation host arrives as an exception and ends here: the user sees its
    // text, and the caller gets false once the box is dismissed.
    try {
        vapi5::saveDocument(index_, path.toStdString());
        statusBar()->showMessage(QStringLiteral("Записано: %1").arg(path));
        return true;
    } catch (const std::exception& e) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Veldar"),
                        QStringLiteral("Модель не записана:\n%1").arg(QString::fromStdString(e.what())),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("message"));
        box.exec();
        return false;
    }
}

} // namespace spr::host
