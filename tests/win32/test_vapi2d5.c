/* The host's vAPI2D5.dll for the Windows host program of the tests: answers the calls the module's
   entry makes from what the program set up, and writes each call down for the program to check. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#define TEST_API __declspec(dllexport)

static uintptr_t hostWindow;
static int32_t editMode;
static unsigned char storedRecord[400];
static char calls[1024];

static void record(const char* call) {
    if (strlen(calls) + strlen(call) + 2 < sizeof calls) {
        strcat(calls, call);
        strcat(calls, "\n");
    }
}

TEST_API void TestHostSetUp(uintptr_t window, int32_t edit, const unsigned char* record400) {
    hostWindow = window;
    editMode = edit;
    memcpy(storedRecord, record400, sizeof storedRecord);
    calls[0] = '\0';
}

TEST_API const char* TestHostCalls(void) {
    return calls;
}

TEST_API uintptr_t __stdcall GetHWindow(void) {
    record("GetHWindow");
    return hostWindow;
}

TEST_API int32_t __stdcall EditMacroMode(void) {
    record("EditMacroMode");
    return editMode;
}

TEST_API int32_t __stdcall GetMacroParam(int32_t macro, void* buffer, int32_t size) {
    char line[64];
    snprintf(line, sizeof line, "GetMacroParam %d %d", (int)macro, (int)size);
    record(line);
    if (buffer != NULL && size > 0) {
        memcpy(buffer, storedRecord, size < 400 ? (size_t)size : 400);
    }
    return 1;
}
