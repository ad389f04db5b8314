// Environment variables of the process.
#pragma once

#include <optional>
#include <string>

namespace avrel::platform {

// The variable's value; nothing when it is not set.
std::optional<std::string> get_env(const char* name);
// Removes the variable from the process's environment; nothing when it is not set.
void unset_env(const char* name);

}  // namespace avrel::platform
