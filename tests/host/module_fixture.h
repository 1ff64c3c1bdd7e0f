// The record of a real spring for the fixture module, made once by the spring command, and a
// user that answers the placements of the sheet from a queue.
#pragma once

#include "cli_run.h"
#include "host_window.h"
#include "qt_support.h"

#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace spr::test {

inline std::string fixtureModule() {
    return std::string(SPR_RUNTIME_DIR) + "/libspr_fixture_module.so";
}

// The spring accepted from the standard table for the bundled example, as its 400-byte record.
inline std::string springRecord() {
    static const std::string path = [] {
        const std::string dir = testDir().string();
        const std::string table = std::string(SPR_RUNTIME_DIR) + "/Base/book1_3.xls";
        const std::string input = std::string(SPR_SOURCE_DIR) + "/data/examples/design_input.json";
        const RunResult accepted = runSpring({"accept", "--state", input, "--table", table, "--row", "1"});
        EXPECT_EQ(accepted.status, 0) << accepted.err;
        { std::ofstream(dir + "/spring.json") << nlohmann::json::parse(accepted.out).at("state").dump(); }
        const RunResult encoded =
            runSpring({"record", "encode", "--state", dir + "/spring.json", "--out", dir + "/spring.rec"});
        EXPECT_EQ(encoded.status, 0) << encoded.err;
        return dir + "/spring.rec";
    }();
    return path;
}

inline void useFixture(const char* action) {
    ::setenv("SPR_FIXTURE_RECORD", springRecord().c_str(), 1);
    ::setenv("SPR_FIXTURE_ACTION", action, 1);
    ::setenv("SPR_FIXTURE_LIBRARY_DIR", (testDir().string() + "/").c_str(), 1);
}

// Answers each placement the program waits for with the next click (a sheet point) or Esc
// (nullopt), as a user at the mouse would.
class PlacementUser : public QObject {
public:
    PlacementUser(host::HostWindow& window, std::deque<std::optional<vapi2d5::Point>> clicks)
        : window_(window), clicks_(std::move(clicks)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    int asked = 0;

private:
    void poll() {
        host::SheetView* sheet = window_.sheet();
        if (!sheet->placing()) {
            return;
        }
        ++asked;
        if (clicks_.empty() || !clicks_.front()) {
            if (!clicks_.empty()) {
                clicks_.pop_front();
            }
            QTest::keyClick(sheet, Qt::Key_Escape);
            return;
        }
        const QPointF at = sheet->toWidget(*clicks_.front());
        clicks_.pop_front();
        QMouseEvent move(QEvent::MouseMove, at, sheet->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(sheet, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, sheet->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sheet, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, sheet->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(sheet, &release);
    }
    host::HostWindow& window_;
    std::deque<std::optional<vapi2d5::Point>> clicks_;
    QTimer timer_;
};

// The stored top-level macros of the current drawing.
inline std::vector<const vapi2d5::Object*> placedMacros() {
    std::vector<const vapi2d5::Object*> out;
    for (const vapi2d5::Object* o : vapi2d5::currentDocument().objectsOf(vapi2d5::ObjectKind::Macro, true)) {
        if (!o->temporary) {
            out.push_back(o);
        }
    }
    return out;
}

} // namespace spr::test
