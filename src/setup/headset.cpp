/*
 * Decides from the registry whether SteamVR is needed, then looks for its process, launches it if
 * necessary and polls until it appears. Each poll asks for the process afresh. A failed query,
 * link opening or progress report ends the call at once, so the sink can stop the wait.
 */
#include "setup/headset.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/clock.h"
#include "core/desktop.h"
#include "core/unicode_text.h"
#include "platform/registry.h"
#include "setup/steam.h"

namespace avrel {
namespace {

constexpr int kSteamVrStartTries = 60;
constexpr std::chrono::seconds kSteamVrStartPause{1};

// The runtime file that the registry names; empty when the key or its value cannot be read.
std::string active_runtime() {
  auto key = platform::open_registry_key(platform::RegistryHive::local_machine, kOpenXrKey);
  if (!key) return {};
  return read_active_runtime(std::move(*key)).value_or("");
}

bool other_runtime_active() {
  const std::string runtime = active_runtime();
  // No registered runtime, or one whose file is gone, gives false and so leads to SteamVR.
  if (runtime.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(runtime, ec)) return false;
  return !contains_steamvr(to_lower_full(runtime));
}

}  // namespace

Status ensure_steamvr_running(ProgressSink& sink) {
  if (other_runtime_active()) return {};
  auto running = is_process_running(kSteamVrImageName);
  if (!running) return fail(std::move(running.error()));
  if (*running) return {};

  if (!find_steam_app_dir(kSteamVrAppId)) {
    if (auto s = open_target(kInstallSteamVrLink); !s) return s;
    // Opening the install page installs nothing yet, so the call still fails and the player has to
    // join again.
    return fail("Termine l’installation de SteamVR puis rejoins le serveur");
  }
  if (auto s = open_target(kRunSteamVrLink); !s) return s;
  // Looking comes before pausing, so the 60 pauses bound the wait at about a minute.
  for (int attempt = 0;; ++attempt) {
    running = is_process_running(kSteamVrImageName);
    if (!running) return fail(std::move(running.error()));
    if (*running) return {};
    // The 60 tries are followed by one last look, without a report.
    if (attempt == kSteamVrStartTries) return fail("Vérifie ton casque et SteamVR");
    if (auto s = sink.report("Démarrage de SteamVR…", 0.99f); !s) return s;
    sleep_for(kSteamVrStartPause);
  }
}

}  // namespace avrel
