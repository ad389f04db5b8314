#include "main/role_targets.h"

#include "api/credential_store.h"
#include "setup/watcher.h"
#include "ui/view/launcher_window.h"

namespace avrel {

Status run_watcher_role() {
  return run_watcher();
}

// Keys retired in an earlier run are revoked beside the window.
void start_window_background_work() {
  spawn_revocation_worker();
}

Status run_window_role(const std::vector<std::string>& args) {
  return run_window(args);
}

}  // namespace avrel
