// The yardsticks of the drawing program's start: a Qt program that opens a main window of the
// drawing program's size, paints it once and ends; with --furnished the window also has what the
// drawing program's has (a menu bar of four menus with their actions and shortcuts, a toolbar and
// a status bar with two labels), which the bare window leaves out.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cstring>

namespace {

class Sheet final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x8a, 0x93, 0x9e));
        painter.drawText(10, 20, QStringLiteral("painted"));
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }
};

void furnish(QMainWindow& window) {
    const char* const menus[] = {"&Файл", "&Правка", "&Вид", "&Команды"};
    const QKeySequence::StandardKey keys[] = {
        QKeySequence::New,    QKeySequence::Open,    QKeySequence::Save,
        QKeySequence::SaveAs, QKeySequence::Undo,    QKeySequence::Delete,
        QKeySequence::ZoomIn, QKeySequence::ZoomOut, QKeySequence::Quit};
    QToolBar* tools = window.addToolBar(QStringLiteral("Команды"));
    int next = 0;
    for (const char* title : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        for (int i = 0; i < 4; ++i) {
            QAction* action = menu->addAction(QStringLiteral("Действие %1").arg(next));
            if (next < static_cast<int>(std::size(keys))) {
                action->setShortcut(keys[next]);
            }
            if (next % 3 == 0) {
                tools->addAction(action);
            }
            ++next;
        }
    }
    window.statusBar()->addWidget(new QLabel(QStringLiteral("Готово"), &window), 1);
    window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("X 0.0  Y 0.0 мм"), &window));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new Sheet);
    if (argc > 1 && std::strcmp(argv[1], "--furnished") == 0) {
        furnish(window);
    }
    window.resize(1280, 860);
    window.show();
    return app.exec();
}
