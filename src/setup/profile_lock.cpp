#include "setup/profile_lock.h"

#include "core/files.h"

namespace avrel {

Result<platform::File> acquire_profile_lock() {
  // Created when missing, never truncated, never deleted: only the open handle matters.
  auto lock =
      platform::open_locked(app_data_dir() / kProfileLockFileName, platform::Share::none, true);
  if (!lock) return fail(std::move(lock.error()).context("Une autre session Avrel est active"));
  return lock;
}

}  // namespace avrel
