// The package manifest compiled into the program: the seven packages every run installs, as JSON.
#pragma once

#include <string_view>

namespace avrel {

std::string_view compiled_manifest();

}  // namespace avrel
