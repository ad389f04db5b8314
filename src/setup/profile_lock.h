// The single-session lock: one game-touching operation at a time, across every process.
#pragma once

#include "core/error.h"
#include "platform/fs.h"

namespace avrel {

// The lock's name in the data folder.
inline constexpr std::string_view kProfileLockFileName = "profile.lock";

// Opens "profile.lock" in the data folder with no sharing at all; the open handle is the lock and
// closing it releases it. A second holder, in this process or another, fails at once with
// "Une autre session Avrel est active", the system's error as its cause.
Result<platform::File> acquire_profile_lock();

}  // namespace avrel
