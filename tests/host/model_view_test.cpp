// The 3D view keeps the picture it painted: a repaint of an unchanged view copies it, and only a
// turn, a zoom, a new size or a new mesh paints the triangles again.
#include "model_window.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace spr::test {
namespace {

// A closed tetrahedron, corners counter-clockwise from outside.
v3d::Mesh tetrahedron() {
    v3d::Mesh m;
    m.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    m.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return m;
}

TEST(ModelViewPicture, PaintsAgainOnlyWhenTheViewChanges) {
    host::ModelView view;
    view.resize(400, 300);
    view.setMesh(tetrahedron());
    const QImage first = view.grab().toImage();
    const struct {
        const char* what;
        std::function<void()> change;
        bool paints;
    } steps[] = {
        {"a repaint of the same view", [] {}, false},
        {"a turn", [&] { view.setTurn(view.yaw() + 15.0, view.pitch()); }, true},
        {"the same view again", [] {}, false},
        {"a zoom", [&] { view.setZoom(1.5); }, true},
        {"a new size", [&] { view.resize(500, 300); }, true},
        {"a new mesh", [&] { view.setMesh(tetrahedron()); }, true},
    };
    int before = view.renderings();
    EXPECT_EQ(before, 1);
    for (const auto& step : steps) {
        step.change();
        const QImage shown = view.grab().toImage();
        EXPECT_EQ(view.renderings() - before, step.paints ? 1 : 0) << step.what;
        before = view.renderings();
        if (!step.paints) {
            EXPECT_FALSE(shown.isNull()) << step.what;
        }
    }
    view.resize(400, 300);
    view.setTurn(30.0, -40.0);
    view.setZoom(1.0);
    EXPECT_EQ(view.grab().toImage(), first) << "the kept picture is the one a fresh paint gives";
}

} // namespace
} // namespace spr::test
