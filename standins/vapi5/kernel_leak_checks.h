// Leak-checker settings for programs that read or write STEP files through the 3D kernel. Include in
// exactly one source file of such a program; the settings only matter in sanitizer builds.
#pragma once

// The kernel's STEP translator builds a registry once per process and keeps it, as it keeps its
// default axis placement; the checker would report both as leaks. Its libraries are built without
// frame pointers, so only full unwinding shows the checker where an allocation came from.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:STEPControl_Controller::Init\n"
           "leak:STEPConstruct_ContextTool::GetDefaultAxis\n";
}
