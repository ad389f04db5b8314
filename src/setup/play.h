// The play flow: the one call behind the window's play button and its install-or-repair button.
// From a closed game to a watched game session, or only an install or repair.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "core/progress.h"

namespace avrel {

// What the window's play job hands over; no request means install or repair only.
struct PlayRequest {
  // "Steam" of the loaded account's "Account" (empty when missing or not a text): the expected
  // account of every request, line 6 of the join message and part of "proposal-{}.txt".
  std::string account_id;
  // A copy of the selected element of the account's "Profiles": "Id", "First", "Last", "Avatar"
  // and possibly more.
  nlohmann::json character;
};

// Under the profile lock: the game closed, a leftover session restored, the catalog and the
// package list. Without a request: install or repair, then "Installation vérifiée · {} fichiers
// remplacés". With one: the character checked against the account and the catalog, the pack
// installed or repaired, the server's room, SteamVR, the admission ticket, the join message, and
// the watcher started with it; the lock passes to the watcher. Then the in-game module's status
// words are reported each second until the watcher ends: "Session terminée · Tes mods sont
// restaurés", or the watcher's error. A report refused once the watcher runs gives "Suivi masqué ·
// Le profil sera restauré à la fermeture du jeu" and leaves the watcher alone; one refused before
// ends the flow with the sink's error and starts no watcher.
Result<std::string> run_play(const std::optional<PlayRequest>& request, ProgressSink& sink);

}  // namespace avrel
