// The owner window on Windows: the host's main window is a window of another toolkit, known only by
// its handle. A hidden Qt window over it, owned by it, stands in as the owner of the module's
// windows, so that they stay above the host, centre on it and are modal to it.
#pragma once

#include "entry/design_run.h"

#include <memory>

namespace spr::win32 {

class HostWindowOwner final : public forms::OwnerSeam {
public:
    HostWindowOwner();
    ~HostWindowOwner() override;
    // None when the host gives no handle or a handle that is not a window: the windows then run
    // modally without owner.
    QWidget* attach(std::uintptr_t hostWindow) override;
    void detach() override;

private:
    std::unique_ptr<QWidget> proxy_;
    std::uintptr_t host_ = 0;
    bool enableAfter_ = false;
};

} // namespace spr::win32
