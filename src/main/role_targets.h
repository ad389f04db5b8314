// What the watcher and window roles run; each comes from its own subsystem.
#pragma once

#include <string>
#include <vector>

#include "core/error.h"

namespace avrel {

Status run_watcher_role();
// Work the window role starts before the window opens.
void start_window_background_work();
Status run_window_role(const std::vector<std::string>& args);

}  // namespace avrel
