// One mod.io subscription of the player.
#pragma once

#include <cstdint>
#include <string>

namespace avrel {

struct SubscribedMod {
  std::string mod_name;          // "name" as mod.io gives it; empty when absent
  uint64_t mod_id = 0;           // "id"
  uint64_t windows_file_id = 0;  // the live Windows file; 0 when the mod has none

  bool operator==(const SubscribedMod&) const = default;
};

}  // namespace avrel
