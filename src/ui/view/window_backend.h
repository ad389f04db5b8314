// The launcher's window on the desktop: the one file of the drawing side that knows GLFW.
#pragma once

#include <string>
#include <vector>

#include "core/error.h"

namespace avrel {

// Runs the window until the player closes it.
Status run_window(const std::vector<std::string>& args);

}  // namespace avrel
