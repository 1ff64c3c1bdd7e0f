// The 3D document window: the solid the module built through the automation host, shaded and
// turned with the mouse, saved as STEP or STL.
#pragma once

#include "v3ddoc.h"

#include <QImage>
#include <QMainWindow>
#include <QWidget>

namespace spr::host {

// A shaded view of a triangulated solid, painted with QPainter back to front into an image that is
// kept until the view changes (turn, zoom, size or mesh): a repaint of an unchanged view only
// copies the image.
class ModelView : public QWidget {
    Q_OBJECT
public:
    explicit ModelView(QWidget* parent = nullptr);
    void setMesh(v3d::Mesh mesh);
    const v3d::Mesh& mesh() const { return mesh_; }
    // Degrees about the vertical screen axis and about the horizontal one.
    void setTurn(double yaw, double pitch);
    double yaw() const { return yaw_; }
    double pitch() const { return pitch_; }
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // How many times the triangles were painted: a repaint of an unchanged view paints none.
    int renderings() const { return renderings_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    v3d::Mesh mesh_;
    v3d::Vec3 centre_;
    double radius_ = 1.0;
    double yaw_ = 30.0;
    double pitch_ = -40.0;
    double zoom_ = 1.0;
    QPointF dragFrom_;
    QImage image_;
    bool imageCurrent_ = false;
    int renderings_ = 0;

    void render();
};

class ModelWindow : public QMainWindow {
    Q_OBJECT
public:
    // The automation host's 3D document `index`, meshed within 1/400 of its size: about a pixel of
    // the window, and the same count of triangles whatever the body's size.
    ModelWindow(int index, QWidget* parent = nullptr);
    int documentIndex() const { return index_; }
    ModelView* view() const { return view_; }
    // Writes the document as STEP or STL by the file's extension; false after a message.
    bool saveAs(const QString& path);

private:
    void askAndSave(const QString& filter, const QString& suffix);

    int index_;
    ModelView* view_;
};

} // namespace spr::host
