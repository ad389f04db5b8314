// The desktop and the running programs: links and folders opened for the player, and the check
// that the game is not running.
#pragma once

#include <string_view>

#include "core/error.h"

namespace avrel {

// The game's program in its folder. Without ".exe" it is the image name under which the running
// game is listed.
inline constexpr std::string_view kBonelabExe = "BONELAB_Steam_Windows64.exe";
inline constexpr std::string_view kBonelabImageName = kBonelabExe.substr(0, kBonelabExe.size() - 4);

// Opens an https:// or steam:// link through the desktop, anything else as a folder.
Status open_target(std::string_view target);

// Whether a process of that image name (without ".exe") runs; letter case is ignored.
Result<bool> is_process_running(std::string_view image_name);
// Succeeds only when BONELAB is not running.
Status ensure_game_closed();

}  // namespace avrel
