// The host's answer to Placement while the program runs: the module's call waits in an event loop
// of its own until the user places the phantom on the sheet or cancels.
#pragma once

#include "sheet_view.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace spr::host {

class InteractivePlacement : public QObject {
    Q_OBJECT
public:
    // Answers the stand-in's Placement from `view` for as long as this object lives; `hostWindow`
    // is the program's main window, which the module's modal windows give way to meanwhile.
    InteractivePlacement(SheetView* view, QWidget* hostWindow);
    ~InteractivePlacement() override;
    InteractivePlacement(const InteractivePlacement&) = delete;
    InteractivePlacement& operator=(const InteractivePlacement&) = delete;

    bool active() const { return active_; }

signals:
    void started();
    void finished(bool placed);

private:
    std::optional<vapi2d5::PlacementAnswer> ask(const vapi2d5::PlacementQuery& query);

    QPointer<SheetView> view_;
    QPointer<QWidget> hostWindow_;
    bool active_ = false;
};

// While it lives, the module's visible modal windows are minimized and the host's window, shown
// and kept in front, takes the mouse and keys: the host's placement runs inside a module call that holds them
// open.
class ModalPause {
public:
    explicit ModalPause(QWidget* hostWindow);
    ~ModalPause();
    ModalPause(const ModalPause&) = delete;
    ModalPause& operator=(const ModalPause&) = delete;

private:
    class HostKeeper : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override;
        QPointer<QWidget> host;
    };
    struct Paused {
        QPointer<QWidget> window;
        Qt::WindowModality modality;
        QPointer<QWindow> parent;
        bool wasMinimized;
    };
    std::vector<Paused> paused_;
    HostKeeper keeper_;
};

} // namespace spr::host
