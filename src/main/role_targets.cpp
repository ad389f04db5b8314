#include "main/role_targets.h"

#include "ui/window.h"

namespace avrel {

Status run_watcher_role() {
  return fail("Surveillance de session absente de cette version");
}

void start_window_background_work() {}

Status run_window_role(const std::vector<std::string>& args) {
  return run_window(args);
}

}  // namespace avrel
