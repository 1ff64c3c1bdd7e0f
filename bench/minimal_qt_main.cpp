// The yardstick of the drawing program's start: a Qt program that opens a main window, paints it
// once and ends.
#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>

namespace {

class PaintedOnce final : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        QPainter(this).drawText(10, 20, "painted");
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PaintedOnce window;
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
