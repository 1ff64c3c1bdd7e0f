// A small Windows host of the module: a real top-level window of its own, Spr_Tlv.dll loaded with
// LoadLibrary and EXP_Plane_Spring called as the host does, with the 2D stand-in as vAPI2D5.dll.
// Every window the module activates is caught by a CBT hook, looked at (caption, owner, place,
// whether the host window is disabled meanwhile) and closed the way a user closes it.
//
//   module_host.exe LIBRARY new|edit|no-window|not-a-window
//   module_host.exe LIBRARY road OUT
//   module_host.exe LIBRARY show
//
// Prints one line per window of both runs ("window: CAPTION | owner: host|none|other | centred:
// yes|no | host disabled: yes|no"), then "host enabled after: yes|no", the host's 2D calls of the
// second run and "runs: 2" when both calls in the same process returned and the library unloaded.
// The road runs once, with one placement answered, on the script the module's scripted service
// reads (SPR_TLV_SCRIPT, set by the caller), and writes what the host holds afterwards into OUT:
// document.txt (the drawing document's file text) and calls3d.txt (the automation calls).
// "show" runs once and leaves the windows to whoever works the display (scripts/windows_pictures.sh).
#include "vapi2d5/standin.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using EntryPoint = void(__stdcall*)();

HHOOK hook;
HWND hostWindow;
std::string report;

std::string utf8(const wchar_t* wide) {
    char text[4096];
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// The owner chain of a module window ends at the host's window (through the module's hidden
// stand-in for it), ends nowhere, or at some other window.
const char* ownerOf(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner == nullptr) {
        return "none";
    }
    for (int depth = 0; owner != nullptr && depth < 8; ++depth) {
        if (owner == hostWindow) {
            return "host";
        }
        owner = GetWindow(owner, GW_OWNER);
    }
    return "other";
}

bool centredOnHost(HWND window) {
    RECT a{};
    RECT b{};
    GetWindowRect(window, &a);
    GetWindowRect(hostWindow, &b);
    const long dx = (a.left + a.right) / 2 - (b.left + b.right) / 2;
    const long dy = (a.top + a.bottom) / 2 - (b.top + b.bottom) / 2;
    // The frame the window manager adds is not the window's own: a few pixels either way.
    return std::labs(dx) <= 16 && std::labs(dy) <= 40;
}

LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
    // Only what the user sees: a window on its way out may be activated once more, hidden.
    if (code == HCBT_ACTIVATE && reinterpret_cast<HWND>(wParam) != hostWindow &&
        IsWindowVisible(reinterpret_cast<HWND>(wParam)) != FALSE) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t caption[512] = L"";
        GetWindowTextW(window, caption, 512);
        report += "window: " + utf8(caption) + " | owner: " + ownerOf(window) +
                  " | centred: " + (centredOnHost(window) ? "yes" : "no") + " | host disabled: " +
                  (IsWindow(hostWindow) && !IsWindowEnabled(hostWindow) ? "yes" : "no") + "\n";
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

std::string hostCalls() {
    std::string text;
    for (const auto& call : spr::vapi2d5::recordedCalls()) {
        text += call.name + "\n";
    }
    return text;
}

bool writeFile(const std::wstring& path, const std::string& text) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

int road(EntryPoint entry, HMODULE module, const std::wstring& out) {
    spr::vapi2d5::queuePlacement({200.0, 150.0, 0.0});
    entry();
    using Calls = const char* (*)();
    const HMODULE automation = GetModuleHandleW(L"vAPI5.dll");
    const auto calls = automation != nullptr ? reinterpret_cast<Calls>(reinterpret_cast<void (*)()>(
                                                   GetProcAddress(automation, "RecordedAutomationCalls")))
                                             : nullptr;
    const std::string document = spr::vapi2d5::hasCurrentDocument()
                                     ? spr::vapi2d5::documentText(spr::vapi2d5::currentDocument())
                                     : std::string();
    const bool written = writeFile(out + L"\\document.txt", document) &&
                         writeFile(out + L"\\calls3d.txt", calls != nullptr ? calls() : "");
    std::printf("host enabled after: %s\n", IsWindowEnabled(hostWindow) ? "yes" : "no");
    std::printf("automation object used: %s\n", automation != nullptr ? "yes" : "no");
    FreeLibrary(module);
    return written ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc >= 3 ? argv[2] : L"";
    if (argc != (mode == L"road" ? 4 : 3)) {
        std::fprintf(stderr, "usage: module_host LIBRARY new|edit|no-window|not-a-window|show|road OUT\n");
        return 2;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VeldarMain";
    RegisterClassW(&windowClass);
    hostWindow = CreateWindowExW(0, L"VeldarMain", L"VELDAR", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 900,
                                 700, nullptr, nullptr, windowClass.hInstance, nullptr);
    spr::vapi2d5::resetHost();
    if (mode == L"no-window") {
        spr::vapi2d5::setHostWindow(0);
    } else if (mode == L"not-a-window") {
        spr::vapi2d5::setHostWindow(0x5a5a0);
    } else {
        spr::vapi2d5::setHostWindow(reinterpret_cast<std::uintptr_t>(hostWindow));
    }
    if (mode == L"edit") {
        std::vector<std::uint8_t> record(400, 0);
        spr::vapi2d5::setEditRecord(record);
    }

    const HMODULE module = LoadLibraryW(argv[1]);
    if (module == nullptr) {
        std::printf("cannot load %s (error %lu)\n", utf8(argv[1]).c_str(), GetLastError());
        return 1;
    }
    const auto entry = reinterpret_cast<EntryPoint>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "EXP_Plane_Spring")));
    if (entry == nullptr) {
        std::printf("no export EXP_Plane_Spring\n");
        return 1;
    }
    if (mode == L"road") {
        return road(entry, module, argv[3]);
    }
    if (mode == L"show") {
        entry();
        return FreeLibrary(module) != FALSE ? 0 : 1;
    }
    int runs = 0;
    for (int i = 0; i < 2; ++i) {
        spr::vapi2d5::clearRecordedCalls();
        hook = SetWindowsHookExW(WH_CBT, watch, nullptr, GetCurrentThreadId());
        entry();
        UnhookWindowsHookEx(hook);
        ++runs;
    }
    std::printf("%s", report.c_str());
    std::printf("host enabled after: %s\n", IsWindowEnabled(hostWindow) ? "yes" : "no");
    std::printf("host calls:\n%s", hostCalls().c_str());
    const bool unloaded = FreeLibrary(module) != FALSE;
    std::printf("runs: %d%s\n", runs, unloaded ? "" : " (the module did not unload)");
    return unloaded ? 0 : 1;
}
