/*
 * Starts the window's background work on detached threads. Busy jobs pass through one helper that
 * claims the single slot, resets what the status bar shows and hands the worker its link; status
 * polls and preview decodes bypass it. Inputs are gathered from the window's state on the calling
 * thread and moved into the worker's closure. Cancelling only raises flags, and the slot stays
 * taken until the job reports its end.
 */
#include "ui/jobs.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>

#include "api/auth_session.h"
#include "api/characters.h"
#include "api/credential_store.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/unicode_text.h"
#include "ui/workers.h"

namespace avrel {

using nlohmann::json;

namespace {

// A thread that cannot start throws, and the program stops: that does not happen in use.
template <class Body>
void spawn_detached(Body body) {
  // After the detach nothing can join the thread, so the body must own what it uses or refer only
  // to data that outlives it.
  std::thread(std::move(body)).detach();
}

// Nobody waits for the worker: it owns its data, and a window closed meanwhile only makes its
// sends fail and its redraw do nothing.
template <class Work>
void busy_start(LauncherApp& app, Toolkit& toolkit, std::string status_text, Work work) {
  // The return comes before any change, so a refused start leaves the running job's text, progress
  // and cancel flag alone.
  if (app.busy) return;
  app.busy = true;
  app.status_text = std::move(status_text);
  app.progress = 0;
  // A new flag keeps an earlier cancel from stopping this job. It must be in place before the link
  // below takes its copy, or a later cancel would set a flag the worker does not watch.
  app.cancel_flag = CancelFlag();
  spawn_detached([link = JobLink{app.ui_sender, toolkit.redraw_handle(), app.cancel_flag},
                  work = std::move(work)]() mutable { work(link); });
}

std::string typed_token(const LauncherApp& app) {
  return std::string(trim_white_space(app.modio_token_input));
}

}  // namespace

void start_job(LauncherApp& app, Toolkit& toolkit, std::string status_text,
               std::string expected_account, json body) {
  busy_start(app, toolkit, std::move(status_text),
             [expected_account = std::move(expected_account),
              body = std::move(body)](const JobLink& link) mutable {
               job_submit_proposal(link, std::move(expected_account), std::move(body));
             });
}

void start_account_job(LauncherApp& app, Toolkit& toolkit, json body) {
  // The helper tests this as well, but here it must come first: a list request refused further
  // down would already have cleared `account_loaded`.
  if (app.busy) return;
  const json& action = json_member(body, "Action");
  // Worked out now because `action` refers into `body`, which is moved into the closure below.
  const bool first_load = action.is_string() && action.get_ref<const std::string&>() == "list";
  // Stays empty for a first load, since the account that will sign in is not known yet.
  std::string expected_account;
  if (first_load)
    app.account_loaded = false;
  else
    expected_account = account_steam_text(app);
  // Without a stored session key a browser sign-in lies ahead, so the text tells the player what
  // to do there.
  std::string status_text =
      load_session_key()
          ? "Récupération du profil Avrel…"
          : "Autorise Avrel RP dans Discord. Clique sur Connexion pour rouvrir la page.";
  busy_start(app, toolkit, std::move(status_text),
             [expected_account = std::move(expected_account), body = std::move(body),
              first_load](const JobLink& link) mutable {
               job_refresh_account(link, std::move(expected_account), std::move(body), first_load);
             });
}

void start_play(LauncherApp& app, Toolkit& toolkit) {
  // Tested before the branches below, so that a click during a job does not switch the page
  // either.
  if (app.busy) return;
  if (!app.account_loaded) return start_account_job(app, toolkit, list_request_body());
  const json* character = selected_profile(app);
  if (!character) {
    app.page = Page::Character;
    return;
  }
  PlayRequest request{account_steam_text(app), *character};
  busy_start(app, toolkit, "Préparation de ta session…",
             [request = std::move(request)](const JobLink& link) mutable {
               job_play(link, std::move(request));
             });
}

void start_install_or_repair(LauncherApp& app, Toolkit& toolkit) {
  busy_start(app, toolkit, "Préparation de l’installation…",
             [](const JobLink& link) { job_install_or_repair(link); });
}

void start_load_subscriptions(LauncherApp& app, Toolkit& toolkit) {
  busy_start(app, toolkit, "Lecture des abonnements…",
             [token = typed_token(app),
              expected_account = account_steam_text(app)](const JobLink& link) mutable {
               job_load_subscriptions(link, std::move(token), std::move(expected_account));
             });
}

void start_install_solo_mods(LauncherApp& app, Toolkit& toolkit) {
  if (app.subscriptions.empty()) {
    app.status_text = "Charge d’abord tes abonnements mod.io.";
    return;
  }
  // The closure copies the whole list, so subscriptions loaded later do not alter a running
  // install.
  busy_start(app, toolkit, "Téléchargement des mods…",
             [token = typed_token(app), mods = app.subscriptions](const JobLink& link) mutable {
               job_install_solo_mods(link, std::move(token), std::move(mods));
             });
}

void poll_server_status(LauncherApp& app, Toolkit& toolkit) {
  // Stamped at the request, not at the reply, so a slow or failed poll does not bring the next one
  // forward.
  app.last_status_poll = clock().monotonic();
  spawn_detached([sender = app.ui_sender, redraw = toolkit.redraw_handle()] {
    job_poll_server_status(sender, redraw);
  });
}

void start_decode_preview(LauncherApp& app, Toolkit& toolkit, std::string key,
                          std::string_view jpeg) {
  // Never destroyed: detached decodes read it however late they run.
  static std::atomic<uint64_t> latest_request{0};
  // Each request takes the next number. If 4 and 5 follow quickly, a decode of 4 that starts late
  // sees 5 as the latest and skips its work.
  const uint64_t request = ++latest_request;
  // `jpeg` is captured as a view without its bytes, so the picture data must outlive the detached
  // thread, as a compiled-in sheet does.
  spawn_detached([sender = app.ui_sender, redraw = toolkit.redraw_handle(), key = std::move(key),
                  jpeg, request]() mutable {
    job_decode_preview(sender, redraw, std::move(key), jpeg, latest_request, request);
  });
}

void cancel_job(LauncherApp& app) {
  // Two flags are needed: this one belongs to the current job, the other is global and reaches a
  // sign-in waiting on the browser. `busy` is left set, so no new job can start before the old one
  // ends.
  app.cancel_flag.set();
  SignInCancel = true;
}

}  // namespace avrel
