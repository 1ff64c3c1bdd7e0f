#include "entry_win32/windows_seam.h"

#include <QWidget>
#include <windows.h>

namespace spr::win32 {

HostWindowOwner::HostWindowOwner() = default;

HostWindowOwner::~HostWindowOwner() {
    detach();
}

QWidget* HostWindowOwner::attach(std::uintptr_t hostWindow) {
    const HWND host = reinterpret_cast<HWND>(hostWindow);
    if (host == nullptr || IsWindow(host) == FALSE) {
        return nullptr;
    }
    // A host on Qt in this process gives one of its own widgets.
    if (QWidget* widget = forms::hostWindowWidget(hostWindow)) {
        return widget;
    }
    RECT frame{};
    GetWindowRect(host, &frame);
    proxy_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    proxy_->setObjectName(QStringLiteral("HostWindow"));
    // Dialogs centre on their owner's geometry: the proxy covers the host window, never shown.
    proxy_->setGeometry(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    const HWND proxy = reinterpret_cast<HWND>(proxy_->winId());
    SetWindowLongPtrW(proxy, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(host));
    // Modal to the host as a Windows dialog is: the host takes no input until the run ends.
    enableAfter_ = EnableWindow(host, FALSE) == 0;
    host_ = hostWindow;
    return proxy_.get();
}

void HostWindowOwner::detach() {
    if (host_ != 0) {
        const HWND host = reinterpret_cast<HWND>(host_);
        if (enableAfter_ && IsWindow(host) != FALSE) {
            EnableWindow(host, TRUE);
            SetForegroundWindow(host);
        }
        host_ = 0;
    }
    proxy_.reset();
}

} // namespace spr::win32
