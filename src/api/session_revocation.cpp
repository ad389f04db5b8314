#include <filesystem>
#include <system_error>
#include <thread>

#include "api/backend_client.h"
#include "api/credential_store.h"
#include "core/files.h"
#include "platform/data_protection.h"
#include "platform/fs.h"

namespace avrel {
namespace fs = std::filesystem;

void revoke_pending_sessions() {
  std::error_code ec;
  fs::directory_iterator it(app_data_dir(), ec);
  if (ec) return;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    const std::string name = it->path().filename().string();
    if (!is_retired_key_name(name)) continue;
    auto key = read_session_key_file(it->path());
    if (!key) continue;  // not ours to open, or damaged: left for a later run
    const bool accepted = auth_call("logout", *key).has_value();
    platform::wipe_secret(*key);
    if (!accepted) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

void spawn_revocation_worker() {
  // A thread that cannot start throws, and the program stops: that cannot happen in use.
  std::thread(revoke_pending_sessions).detach();
}

}  // namespace avrel
