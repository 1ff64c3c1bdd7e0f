// The 3D road of "Построение": the build of the solid, its progress shown on the page "3D" of the
// build-parameters window. Its functions are declared with the other openers (window_openers.h):
//   runModelBuild     with the host's 3D module present, builds the spring or the package in a new
//                     3D document, showing the progress; a host error is shown with its own text.
//                     Without the module nothing happens and nothing is said.
//   is3DModulePresent the module's presence beside the host program.
#pragma once

#include "forms/window_openers.h"
