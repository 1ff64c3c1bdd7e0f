// The windows layer's seam in the Windows build: one message box through the Win32 API.
#include "core/win32_text.h"
#include "entry_win32/windows_seam.h"

#include <windows.h>

namespace spr::win32 {

std::string windowsLeftOutText(const SpringDesign& design, const std::string& problem) {
    std::string text = design.translate("Окна модуля не входят в эту сборку для Windows.");
    if (!problem.empty()) {
        text += "\r\n" + problem;
    }
    return text;
}

void runMainWindow(SpringDesign& design, std::uintptr_t owner, const std::string& problem) {
    std::wstring text;
    std::wstring caption;
    if (!widen(windowsLeftOutText(design, problem), text)) {
        text = L"?";
    }
    widen(design.translate("ТЕЛВОРА"), caption);
    const UINT icon = problem.empty() ? MB_ICONINFORMATION : MB_ICONSTOP;
    MessageBoxW(reinterpret_cast<HWND>(owner), text.c_str(), caption.c_str(), MB_OK | icon);
}

} // namespace spr::win32
