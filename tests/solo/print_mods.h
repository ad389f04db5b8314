// Mod records as test failures show them.
#pragma once

#include <ostream>

#include "solo/subscribed_mod.h"

namespace avrel {

inline void PrintTo(const SubscribedMod& mod, std::ostream* out) {
  *out << "{\"" << mod.mod_name << "\", " << mod.mod_id << ", " << mod.windows_file_id << "}";
}

}  // namespace avrel
