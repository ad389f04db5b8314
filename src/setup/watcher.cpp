#include "setup/watcher.h"

#include <chrono>
#include <vector>

#include "api/backend_client.h"
#include "core/clock.h"
#include "core/desktop.h"
#include "core/files.h"
#include "core/json.h"
#include "core/path_safety.h"
#include "platform/process.h"
#include "setup/install.h"
#include "setup/join_message.h"
#include "setup/layout.h"
#include "setup/pack_list.h"
#include "setup/pack_walk.h"
#include "setup/profile_lock.h"
#include "setup/session.h"

namespace avrel {
namespace {

constexpr std::chrono::seconds kGamePollPause{2};
constexpr int kRestoreTries = 20;
constexpr std::chrono::milliseconds kRestorePause{500};

// Every item of every pack where the pack puts it, with the digest the list gives.
Status verify_installation(const Layout& layout, const std::vector<Pack>& packs) {
  for (const Pack& pack : packs) {
    const std::filesystem::path destination = pack_destination(layout, pack);
    for (const auto& [item, digest] : pack.Items) {
      // The install just ran: a file missing now is an error of the system, not a change to
      // repair.
      auto in_place = item_in_place(destination / item, digest, AbsentItem::error);
      if (!in_place) return fail(std::move(in_place.error()));
      if (!*in_place) return fail("Pack modifié, relance la vérification");
    }
  }
  return {};
}

// Watches the game until it has ended; the listing's error ends the watch.
Status wait_for_game_end() {
  for (;;) {
    auto running = is_process_running(kBonelabImageName);
    if (!running) return fail(std::move(running.error()));
    if (!*running) return {};
    sleep_for(kGamePollPause);
  }
}

// Up to 20 tries 0.5 s apart, then a 21st whose error, if any, is the one returned.
Status restore_with_retries(const Layout& layout) {
  for (int attempt = 0; attempt < kRestoreTries; ++attempt) {
    if (restore_session(layout)) return {};
    sleep_for(kRestorePause);
  }
  return restore_session(layout);
}

}  // namespace

Status run_watcher() {
  auto input = platform::standard_input();
  if (!input) return fail(std::move(input.error()));
  auto message = read_join_message(*input);
  if (!message) return fail(std::move(message.error()));
  return watch_session(*message);
}

Status watch_session(std::string_view message) {
  auto lines = check_join_message(message);
  if (!lines) return fail(std::move(lines.error()));
  // Held until this function returns, whatever the path.
  auto lock = acquire_profile_lock();
  if (!lock) return fail(std::move(lock.error()));

  if (auto s = ensure_game_closed(); !s) return s;
  auto layout = build_layout();
  if (!layout) return fail(std::move(layout.error()));
  if (auto s = restore_session(*layout); !s) return s;
  auto catalog = get_json("catalog.json");
  if (!catalog) return fail(std::move(catalog.error()));
  auto packs = load_packs(*catalog);
  if (!packs) return fail(std::move(packs.error()));
  if (!catalog_has_barcode(json_elements(*catalog, "avatars"), *lines))
    return fail("Avatar invalide");
  if (auto s = prepare_pack_dirs(*layout, *packs); !s) return s;
  if (auto s = verify_installation(*layout, *packs); !s) return s;

  std::vector<platform::File> held;
  const Status launched = launch_session(*layout, held, *packs, message);
  // A listing error leaves the session recorded and swapped, for the next play or start-up.
  if (auto s = wait_for_game_end(); !s) return s;
  // The modules must be free before they move back.
  held.clear();
  if (auto s = restore_with_retries(*layout); !s) return s;
  return launched;
}

}  // namespace avrel
