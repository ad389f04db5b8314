/*
 * Copies environment values out of the C library, telling an unset variable from an empty one.
 */
#include "platform/env.h"

#include <cstdlib>

namespace avrel::platform {

std::optional<std::string> get_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

void unset_env(const char* name) {
  ::unsetenv(name);
}

}  // namespace avrel::platform
