// The three roles of the one executable: which one a command line asks for, and running it.
#pragma once

#include <string>
#include <vector>

namespace avrel {

enum class Role { window, watcher, check };

// The second element alone decides, byte for byte.
Role choose_role(const std::vector<std::string>& args);
// "--modules" anywhere on the line.
bool wants_modules(const std::vector<std::string>& args);

// Runs the role for this command line and gives the process exit code.
int run_role(const std::vector<std::string>& args);

}  // namespace avrel
