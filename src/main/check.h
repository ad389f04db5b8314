// The check mode: the backend, sign-in, package-list, solo-mods and game-folder steps, once.
#pragma once

#include <string>

#include "core/error.h"

namespace avrel {

// The report line, or the first step's failure.
Result<std::string> run_check(bool with_modules);

}  // namespace avrel
