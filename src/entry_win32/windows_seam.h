// The windows layer as the Windows build's entry sees it. The windows are Qt widgets, and there is
// no Qt for this cross-compiler: in this build the seam answers with one message box and returns.
#pragma once

#include "core/spring_design.h"

#include <cstdint>
#include <string>

namespace spr::win32 {

// The text the seam shows, translated by the loaded dictionary; `problem`, when not empty, is what
// went wrong before the main window would have opened (a missing workbook), shown on its own line.
std::string windowsLeftOutText(const SpringDesign& design, const std::string& problem);

// Creates and runs the main window modally: here, the message box owned by `owner` (the host's
// main window), with the module's caption; its only button answers nothing.
void runMainWindow(SpringDesign& design, std::uintptr_t owner, const std::string& problem);

} // namespace spr::win32
