/* The host's materials module as the module sees it: a library beside the module with two exports,
   loaded for one call and released right after it. */
#ifndef SPR_HOST_SMATERIAL_H
#define SPR_HOST_SMATERIAL_H

#include <stdint.h>

#if defined(_WIN32)
#define SMATERIAL_CALL __stdcall
#if defined(SMATERIAL_BUILDING)
#define SMATERIAL_API __declspec(dllexport)
#else
#define SMATERIAL_API __declspec(dllimport)
#endif
#else
#define SMATERIAL_CALL
#define SMATERIAL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The library's file name in the module's directory, and its two exports. */
#if defined(_WIN32)
#define SMATERIAL_LIBRARY_FILE "sMaterial.dll"
#else
#define SMATERIAL_LIBRARY_FILE "libsMaterial.so"
#endif
#define SMATERIAL_EXPORT_PICK "EXP_sMaterial"
#define SMATERIAL_EXPORT_ABOUT "ExpAboutProgramm"

/* The picker. `request` is fifteen fields each followed by "#" (code page 1251): the material name,
   then seven pairs of a value and a flag. On return *answer points to a text of the same form that
   stays the library's until it is released (the caller copies it first), and *chosen is 1 when the
   user chose a material. `reserved` is 0. */
typedef void(SMATERIAL_CALL* ExpSMaterialFn)(uintptr_t mainWindow, const char* request, uint8_t reserved,
                                             char** answer, uint8_t* chosen);

/* The about box of the calling module; `moduleFile` names its library file (code page 1251). */
typedef void(SMATERIAL_CALL* ExpAboutProgrammFn)(uintptr_t mainWindow, const char* moduleFile,
                                                 uint8_t reserved);

#ifdef __cplusplus
}
#endif

#endif
