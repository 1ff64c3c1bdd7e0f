// Interactive placement: the stand-in's placement provider runs a nested event loop over the sheet.
#include "placement_session.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

namespace spr::host {

namespace {

// Qt decides which windows a modal window blocks when a modal window is shown or hidden; a short
// modal window makes it decide again after the modalities were changed. (A window of no modality
// still blocks everything while it is listed as modal; a window-modal one without a parent blocks
// only itself.)
void reconsiderModalBlocking() {
    QWindow probe;
    probe.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    probe.setModality(Qt::ApplicationModal);
    probe.setGeometry(-100, -100, 1, 1);
    probe.setVisible(true);
    probe.setVisible(false);
}

// Brings `window` back from the taskbar, in front and with the keyboard.
void bringBack(QWidget* window) {
    if (window->isMinimized()) {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
    }
    window->raise();
    window->activateWindow();
}

} // namespace

bool ModalPause::HostKeeper::eventFilter(QObject* watched, QEvent* event) {
    // A window manager iconifies the owner of a minimized transient window with it, after the
    // fact: the host's window comes back whenever that happens during the placement.
    if (event->type() == QEvent::WindowStateChange && watched == host && host->isMinimized()) {
        QTimer::singleShot(0, this, [this] {
            if (host) {
                bringBack(host);
            }
        });
    }
    return false;
}

ModalPause::ModalPause(QWidget* hostWindow) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != hostWindow && w->isVisible() && w->windowModality() != Qt::NonModal &&
            w->windowHandle() != nullptr) {
            paused_.push_back(
                {w, w->windowHandle()->modality(), w->windowHandle()->transientParent(), w->isMinimized()});
            w->windowHandle()->setModality(Qt::WindowModal);
            w->windowHandle()->setTransientParent(nullptr);
            w->showMinimized();
        }
    }
    if (!paused_.empty()) {
        reconsiderModalBlocking();
    }
    if (hostWindow != nullptr) {
        // The user places in the host's window: visible, in front and with the keyboard, also when
        // it was iconified with a module window.
        keeper_.host = hostWindow;
        hostWindow->installEventFilter(&keeper_);
        bringBack(hostWindow);
    }
}

ModalPause::~ModalPause() {
    if (keeper_.host) {
        keeper_.host->removeEventFilter(&keeper_);
    }
    for (auto it = paused_.rbegin(); it != paused_.rend(); ++it) {
        if (it->window && it->window->windowHandle() != nullptr) {
            it->window->windowHandle()->setTransientParent(it->parent);
            it->window->windowHandle()->setModality(it->modality);
            if (!it->wasMinimized) {
                it->window->showNormal();
            }
        }
    }
    if (!paused_.empty()) {
        reconsiderModalBlocking();
    }
}

InteractivePlacement::InteractivePlacement(SheetView* view, QWidget* hostWindow)
    : view_(view), hostWindow_(hostWindow) {
    vapi2d5::setPlacementProvider([this](const vapi2d5::PlacementQuery& q) { return ask(q); });
}

InteractivePlacement::~InteractivePlacement() {
    vapi2d5::setPlacementProvider({});
}

std::optional<vapi2d5::PlacementAnswer> InteractivePlacement::ask(const vapi2d5::PlacementQuery& query) {
    if (!view_ || active_ || !vapi2d5::hasCurrentDocument()) {
        return std::nullopt;
    }
    // The module drew the phantom into the current document: show that document.
    if (view_->document() != &vapi2d5::currentDocument()) {
        view_->setDocument(&vapi2d5::currentDocument());
    } else {
        view_->documentChanged();
    }
    active_ = true;
    std::optional<vapi2d5::PlacementAnswer> answer;
    {
        ModalPause pause(hostWindow_);
        QEventLoop loop;
        const auto done = connect(view_, &SheetView::placementFinished, &loop,
                                  [&](bool placed, double x, double y, double angle) {
                                      if (placed) {
                                          answer = vapi2d5::PlacementAnswer{x, y, angle};
                                      }
                                      loop.quit();
                                  });
        const auto gone = connect(view_, &QObject::destroyed, &loop, &QEventLoop::quit);
        emit started();
        view_->beginPlacement(query.group, query.angle);
        // The phantom turns with the keys: they go to the sheet, not to a module window.
        view_->setFocus(Qt::OtherFocusReason);
        loop.exec();
        disconnect(done);
        disconnect(gone);
    }
    active_ = false;
    emit finished(answer.has_value());
    return answer;
}

} // namespace spr::host
