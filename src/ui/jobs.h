// The starts of the window's background jobs (GUI thread). At most one busy job runs: a start
// while `busy` changes nothing, and only the job's `JobDone` clears `busy`. Each busy start shows
// its status text, resets the progress, gives the job a new cancel flag and starts its worker on
// a detached thread (ui/workers.h).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ui/launcher_app.h"
#include "ui/toolkit.h"

namespace avrel {

// The proposal's busy start, whose worker sends it for the expected account.
void start_job(LauncherApp& app, Toolkit& toolkit, std::string status_text,
               std::string expected_account, nlohmann::json body);

// A characters request: a list body ("Action" "list") is a first load, for whichever account
// signs in, and marks the account as not loaded until its answer; a create or delete body is for
// the loaded account.
void start_account_job(LauncherApp& app, Toolkit& toolkit, nlohmann::json body);

// The play button: without a loaded account the account refresh starts instead, without a
// selected character the character page shows.
void start_play(LauncherApp& app, Toolkit& toolkit);

// The install page's button, once the page has found the game: an install or repair of the pack.
void start_install_or_repair(LauncherApp& app, Toolkit& toolkit);

// The solo-mods page: the subscriptions of the typed token, trimmed.
void start_load_subscriptions(LauncherApp& app, Toolkit& toolkit);
// The solo-mods page: every loaded subscription not installed yet; without loaded subscriptions
// only a hint, busy or not.
void start_install_solo_mods(LauncherApp& app, Toolkit& toolkit);

// A server-status request beside whatever runs; never busy. Restamps the 30 s timer.
void poll_server_status(LauncherApp& app, Toolkit& toolkit);

// The avatar preview's sheet of `key`, decoded beside whatever runs; never busy. Only the latest
// request's decode does its work: one that starts after a later request skips it, so that quick
// changes of avatar never hold a decoded sheet each.
void start_decode_preview(LauncherApp& app, Toolkit& toolkit, std::string key,
                          std::string_view jpeg);

// The status bar's "Annuler": the running job stops at its next progress report, and a browser
// sign-in at its next poll.
void cancel_job(LauncherApp& app);

}  // namespace avrel
