/* A small Windows host of the module: loads Spr_Tlv.dll with LoadLibrary, finds EXP_Plane_Spring
   with GetProcAddress and calls it as the host does, from a program with a main window of its own.
   The module's message box is caught by a CBT hook, read (caption, text, owner) and closed.

     module_host.exe LIBRARY new|edit EXPECTED-TEXT

   Exit status 0 when the export was found and called, exactly one message box was shown, owned by
   the host's window, with the module's caption and a text that holds EXPECTED-TEXT (UTF-8), and the
   host heard the calls of the run (GetMacroParam of 400 bytes in an edit run). */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

__declspec(dllimport) void TestHostSetUp(uintptr_t window, int32_t edit, const unsigned char* record400);
__declspec(dllimport) const char* TestHostCalls(void);

typedef void(__stdcall* EntryPoint)(void);

static HHOOK hook;
static int boxes;
static HWND hostWindow;
static int ownedByHost;
static wchar_t caption[256];
static wchar_t text[2048];

static BOOL CALLBACK findText(HWND child, LPARAM unused) {
    wchar_t cls[32];
    (void)unused;
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
        GetWindowTextW(child, text, 2048);
        return FALSE;
    }
    return TRUE;
}

static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && (HWND)wParam != hostWindow) {
        HWND box = (HWND)wParam;
        ++boxes;
        GetWindowTextW(box, caption, 256);
        EnumChildWindows(box, findText, 0);
        ownedByHost = GetWindow(box, GW_OWNER) == hostWindow;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

static void printUtf8(const char* label, const wchar_t* wide) {
    char utf8[4096];
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, NULL, NULL);
    printf("%s: %s\n", label, utf8);
}

int wmain(int argc, wchar_t** argv) {
    unsigned char stored[400];
    wchar_t expected[1024];
    int edit;
    HMODULE module;
    EntryPoint entry;
    int ok = 1;
    if (argc != 4) {
        fprintf(stderr, "usage: module_host LIBRARY new|edit EXPECTED-TEXT\n");
        return 2;
    }
    edit = lstrcmpW(argv[2], L"edit") == 0;
    lstrcpynW(expected, argv[3], 1024);
    hostWindow =
        CreateWindowExW(0, L"STATIC", L"VELDAR", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, NULL, NULL, NULL, NULL);
    for (int i = 0; i < 400; ++i) {
        stored[i] = (unsigned char)(i * 7);
    }
    TestHostSetUp((uintptr_t)hostWindow, edit, stored);
    hook = SetWindowsHookExW(WH_CBT, watch, NULL, GetCurrentThreadId());

    module = LoadLibraryW(argv[1]);
    if (module == NULL) {
        printUtf8("cannot load", argv[1]);
        return 1;
    }
    entry = (EntryPoint)(void (*)(void))GetProcAddress(module, "EXP_Plane_Spring");
    if (entry == NULL) {
        printf("no export EXP_Plane_Spring\n");
        return 1;
    }
    entry();
    UnhookWindowsHookEx(hook);

    printf("message boxes: %d\n", boxes);
    printUtf8("caption", caption);
    printUtf8("text", text);
    printf("owned by the host window: %s\n", ownedByHost ? "yes" : "no");
    printf("host calls:\n%s", TestHostCalls());
    if (boxes != 1 || !ownedByHost || lstrcmpW(caption, L"\u0422\u0415\u041B\u0412\u041E\u0420\u0410") != 0 ||
        wcsstr(text, expected) == NULL) {
        ok = 0;
    }
    if (strncmp(TestHostCalls(),
                edit ? "GetHWindow\nEditMacroMode\nGetMacroParam 0 400\n" : "GetHWindow\nEditMacroMode\n",
                strlen(TestHostCalls()) + 1) != 0) {
        ok = 0;
    }
    /* A second run in the same process: the design state lives on and the run is the same. */
    boxes = 0;
    hook = SetWindowsHookExW(WH_CBT, watch, NULL, GetCurrentThreadId());
    entry();
    UnhookWindowsHookEx(hook);
    if (boxes != 1) {
        printf("second run: %d message boxes\n", boxes);
        ok = 0;
    }
    if (!FreeLibrary(module)) {
        printf("the module did not unload\n");
        ok = 0;
    }
    printf("%s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
