/*
 * Picks a role from the command line, runs it, and turns its outcome into an exit code and, where
 * there is something to tell, a file in the data folder. That folder is created first because
 * every role may write there.
 */
#include "main/roles.h"

#include <algorithm>
#include <filesystem>

#include "core/files.h"
#include "main/check.h"
#include "main/role_targets.h"
#include "platform/fs.h"
#include "setup/watcher.h"

namespace avrel {

Role choose_role(const std::vector<std::string>& args) {
  // args[0] is the program's name. An unknown first argument also opens the window, and so does
  // "--modules --verify", because "--verify" is then not in second place.
  if (args.size() < 2) return Role::window;
  if (args[1] == "--watch") return Role::watcher;
  if (args[1] == "--verify") return Role::check;
  return Role::window;
}

bool wants_modules(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--modules") != args.end();
}

int run_role(const std::vector<std::string>& args) {
  const std::filesystem::path data = app_data_dir();
  // A failure shows later, when a file cannot be written there.
  (void)platform::create_private_directories(data);

  switch (choose_role(args)) {
    case Role::watcher: {
      auto done = run_watcher_role();
      if (done) return 0;
      (void)write_atomic(data / kWatchErrorFileName, done.error().chain_text());
      return 1;
    }
    case Role::check: {
      const auto outcome = run_check(wants_modules(args));
      (void)write_atomic(data / "kiln-check.txt", check_file_text(outcome));
      return outcome ? 0 : 1;
    }
    case Role::window: {
      start_window_background_work();
      auto done = run_window_role(args);
      // Unlike the other roles, a failed window still exits with 0; the file alone records the
      // failure.
      if (!done) (void)write_atomic(data / "kiln-window-error.txt", done.error().message());
      return 0;
    }
  }
  return 0;
}

}  // namespace avrel
