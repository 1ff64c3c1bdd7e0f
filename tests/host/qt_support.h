// What the host program's tests share: the offscreen application, a private settings and data
// directory, a small drawing with a temporary group to place, and an answerer of message boxes.
#pragma once

#include "vapi2d5/standin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace spr::test {

inline std::filesystem::path testDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("spr_host_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The application made by the tests' main (qt_main.cpp).
inline QApplication& qtApp() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// A member to put before any widget member of a fixture.
struct QtReady {
    QtReady() { qtApp(); }
};

// A sheet A3 landscape with a view at 2:1 and one temporary group holding a macro: a cross of two
// 10 mm lines about the group's origin, as a module leaves it before Placement.
struct PhantomDrawing {
    vlRef group = 0;
    vlRef macro = 0;
};
inline PhantomDrawing makePhantomDrawing() {
    vapi2d5::resetHost();
    VlDocumentRecord record{};
    record.sheetFormat = 3;
    record.orientation = 1;
    PascalCreateDocument(&record);
    VlViewRecord view{};
    view.scale = 2.0;
    int32_t number = 0;
    CreateSheetView(&view, &number);
    PhantomDrawing d;
    d.group = NewGroup(1);
    Macro(0);
    LineSeg(-5.0, 0.0, 5.0, 0.0, VL_STYLE_MAIN);
    LineSeg(0.0, -2.0, 0.0, 2.0, VL_STYLE_MAIN);
    d.macro = EndObj();
    EndGroup();
    return d;
}

// What the module does with a placement answer: the group moved, turned and stored.
inline void storePlaced(const PhantomDrawing& d, double x, double y, double angle) {
    MoveObj(d.group, x, y);
    if (std::abs(angle) > 0.001) {
        RotateObj(d.group, x, y, angle);
    }
    KeepReference(d.macro);
    StoreTmpGroup(d.group);
    ClearGroup(d.group);
}

// Answers every message box that appears with the button of that text ("" = the default button)
// from a queue, and keeps each message's text.
class MessageAnswerer : public QObject {
public:
    explicit MessageAnswerer(std::vector<QString> answers = {}) : answers_(std::move(answers)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    std::vector<QString> texts;

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        texts.push_back(box->text());
        const QString answer = answers_.empty() ? QString() : answers_.front();
        if (!answers_.empty()) {
            answers_.erase(answers_.begin());
        }
        QAbstractButton* chosen = box->defaultButton();
        for (QAbstractButton* b : box->buttons()) {
            if (!answer.isEmpty() && b->text().remove('&') == answer) {
                chosen = b;
            }
        }
        if (chosen == nullptr && !box->buttons().isEmpty()) {
            chosen = box->buttons().front();
        }
        chosen->click();
    }
    std::vector<QString> answers_;
    QTimer timer_;
};

} // namespace spr::test
