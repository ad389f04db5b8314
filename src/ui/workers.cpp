/*
 * Carries out the window's background work and reports back over a channel. Data messages such as
 * the account, the catalog or the subscriptions go out as soon as they are ready, so a later
 * failure does not take them back. Jobs that hold a JobLink then leave through one closing call,
 * which turns a success note or an error into the last message. Errors travel up to that point as
 * Result values. The status poll and the preview decode report on the sender directly, without a
 * closing message.
 */
#include "ui/workers.h"

#include <optional>
#include <string_view>
#include <utility>

#include "api/auth_session.h"
#include "api/backend_client.h"
#include "api/characters.h"
#include "api/credential_store.h"
#include "core/json.h"
#include "platform/fs.h"
#include "setup/pack_list.h"
#include "setup/play.h"
#include "setup/session.h"
#include "solo/modio_client.h"
#include "solo/solo_installer.h"
#include "solo/subscriptions.h"
#include "ui/embedded_image.h"
#include "ui/progress_sink.h"

namespace avrel {

using nlohmann::json;

namespace {

// The lock's own refusal, as acquire_profile_lock words it.
constexpr std::string_view kSessionActive = "Une autre session Avrel est active";

// The outcome is queued before the frame is requested, so that frame can find it. In the other
// order a frame could run too early and leave the result waiting for the next one.
void finish(const JobLink& link, Result<std::string> outcome) {
  (void)link.sender.send(msg::JobDone{std::move(outcome)});
  link.redraw.request();
}

// A recovery that failed only because another process holds the profile lock: a watcher of an
// earlier window runs the game, so the session is alive, not lost, and there is nothing to
// recover now.
bool session_held_elsewhere(const Error& error) {
  // The whole message and the system code must both match. The constant therefore has to stay
  // identical to the lock's text: if only one of them is reworded, a first load during a running
  // game ends in an error.
  return error.message() == kSessionActive &&
         error.os_error() == platform::sharing_violation_code();
}

// Returns the closing note or the first error. If the catalog fails on a first load, Account has
// already been sent, so the window has the account although the job ends in an error.
Result<std::string> refresh_account(const JobLink& link, std::string_view expected_account,
                                    json body, bool first_load) {
  if (first_load) {
    auto recovered = recover_leftover_session();
    if (!recovered && !session_held_elsewhere(recovered.error()))
      return fail(std::move(recovered.error()));
  }
  // The notice gets the sender so that the identity can be shown after a sign-in, before the
  // characters request has been answered.
  auto reply =
      characters_call_with_ui(std::move(body), expected_account, identity_notice(link.sender));
  if (!reply) return fail(std::move(reply.error()));
  // Read before the answer is moved into the message below; afterwards it no longer holds the
  // profiles.
  const bool has_profile = !account_profiles(account_of(reply->answer)).empty();
  (void)link.sender.send(msg::Account{std::move(reply->display_name),
                                      std::move(reply->avatar_image), std::move(reply->answer)});
  if (first_load) {
    auto catalog = get_json("catalog.json");
    if (!catalog) return fail(std::move(catalog.error()));
    // Only the check matters here: the parsed packs are dropped and the raw catalog is sent, so a
    // catalog that does not parse never reaches the window.
    if (auto packs = load_packs(*catalog); !packs) return fail(std::move(packs.error()));
    (void)link.sender.send(msg::Catalog{std::move(*catalog)});
  }
  if (has_profile) return "Compte Discord vérifié · Ton personnage est prêt.";
  return "Choisis ton premier personnage dans l’onglet Personnage.";
}

// Stores the token for the account the window loaded, only while that account is the one signed
// in. Nothing here is shown but through the note.
bool remember_token(std::string_view expected_account, std::string_view token) {
  if (expected_account.empty()) return false;
  auto signed_in = current_account();
  // The account is read again here, after the subscriptions were fetched, so a sign-out or a
  // switch during the fetch keeps the token from being stored under the wrong account.
  if (!signed_in || *signed_in != expected_account) return false;
  if (!is_valid_modio_token(token)) return false;  // visible ASCII, no blank
  return save_modio_token(expected_account, token).has_value();
}

}  // namespace

void job_refresh_account(const JobLink& link, std::string expected_account, json body,
                         bool first_load) {
  finish(link, refresh_account(link, expected_account, std::move(body), first_load));
}

void job_poll_server_status(const UiSender& sender, const Redraw& redraw) {
  auto status = get_json("status.json");
  (void)sender.send(msg::ServerStatus{status ? std::move(*status) : json{{"error", true}}});
  redraw.request();
}

void job_decode_preview(const UiSender& sender, const Redraw& redraw, std::string key,
                        std::string_view jpeg, const std::atomic<uint64_t>& latest,
                        uint64_t request) {
  // Checked once, before the decode: with latest at 5, request 4 returns without a message or a
  // frame. A request overtaken while decoding still sends its preview. Both the counter and the
  // JPEG bytes are borrowed and must outlive the job.
  if (latest.load() != request) return;
  (void)sender.send(msg::Preview{std::move(key), decode_embedded_image(jpeg)});
  redraw.request();
}

void job_load_subscriptions(const JobLink& link, std::string token, std::string expected_account) {
  auto mods = fetch_subscriptions(token);
  // Leaves before the token is stored, so a token that could not fetch the list is not remembered.
  if (!mods) return finish(link, fail(std::move(mods.error())));
  // Taken now because the list is moved into the message on the next line.
  const size_t count = mods->size();
  (void)link.sender.send(msg::Subscriptions{std::move(*mods)});
  // A token that is not stored, whether refused or failed in saving, changes only the note; the
  // job still succeeds.
  const char* note =
      remember_token(expected_account, token) ? "Jeton mémorisé sur ce PC" : "Jeton non enregistré";
  finish(link, std::to_string(count) + " abonnements chargés · " + note);
}

void job_play(const JobLink& link, PlayRequest request) {
  UiProgressSink sink = ui_progress_sink(link);
  finish(link, run_play(std::move(request), sink));
}

void job_install_or_repair(const JobLink& link) {
  UiProgressSink sink = ui_progress_sink(link);
  finish(link, run_play(std::nullopt, sink));
}

void job_install_solo_mods(const JobLink& link, std::string token,
                           std::vector<SubscribedMod> subscriptions) {
  UiProgressSink sink = ui_progress_sink(link);
  finish(link, install_subscribed_mods(token, subscriptions, sink));
}

void job_submit_proposal(const JobLink& link, std::string expected_account, json body) {
  auto reply = characters_call(std::move(body), expected_account);
  if (!reply) return finish(link, fail(std::move(reply.error())));
  // A reply without an error is not enough: the answer must carry a true Submitted before the user
  // is told that the proposal was sent.
  if (!json_true(reply->answer, "Submitted")) return finish(link, fail("Envoi non confirmé"));
  finish(link, std::string("Proposition envoyée à l’équipe Avrel pour validation."));
}

}  // namespace avrel
