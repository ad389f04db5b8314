// The bodies of the window's background jobs. Each runs on a detached thread of its own with
// only its own data, the channel and the engine's calls; a busy job ends with exactly one
// `JobDone`, and every job asks for a frame after its last message. A send that fails because the
// window is gone is ignored.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "setup/play.h"
#include "solo/subscribed_mod.h"
#include "ui/job_link.h"
#include "ui/redraw.h"
#include "ui/ui_message.h"

namespace avrel {

// The characters request of the body for the expected account (empty: any, signing in when
// needed), sending `Account`. A first load also finishes a crashed session first, and fetches,
// checks and sends the backend's catalog.
void job_refresh_account(const JobLink& link, std::string expected_account, nlohmann::json body,
                         bool first_load);

// Sends the server's "status.json", or {"error": true} when the fetch fails. Sends no `JobDone`.
void job_poll_server_status(const UiSender& sender, const Redraw& redraw);

// Sends the token's mod.io subscriptions and stores the token for the signed-in account when it
// may be.
void job_load_subscriptions(const JobLink& link, std::string token, std::string expected_account);

// The play flow for the selected character, reporting through the window's sink.
void job_play(const JobLink& link, PlayRequest request);

// The play flow with no character: an install or repair of the whole pack.
void job_install_or_repair(const JobLink& link);

// Installs the subscriptions that are not installed yet, reporting through the window's sink.
void job_install_solo_mods(const JobLink& link, std::string token,
                           std::vector<SubscribedMod> subscriptions);

// Decodes the compiled sheet and sends `Preview` with the key; sends no `JobDone`. When `latest`
// has moved past `request` by the time it starts, a later decode is wanted and this one does
// nothing.
void job_decode_preview(const UiSender& sender, const Redraw& redraw, std::string key,
                        std::string_view jpeg, const std::atomic<uint64_t>& latest,
                        uint64_t request);

// Sends a proposal's characters request and tells whether the backend took it.
void job_submit_proposal(const JobLink& link, std::string expected_account, nlohmann::json body);

}  // namespace avrel
