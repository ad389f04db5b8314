/*
 * Reads the command line and the marker file into the new state, then starts the jobs that suit
 * it.
 */
#include "ui/start.h"

#include <algorithm>

#include "api/characters.h"
#include "api/credential_store.h"
#include "core/files.h"
#include "platform/fs.h"
#include "ui/jobs.h"

namespace avrel {

bool play_requested(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--play") != args.end();
}

bool signed_out_marker_present() {
  // A failed lookup ends as false, so the window opens as signed in and the account job runs.
  return platform::exists_no_follow(app_data_dir() / kSignedOutFile).value_or(false);
}

LauncherApp start_app(Toolkit& toolkit, const std::vector<std::string>& args) {
  LauncherApp app =
      new_launcher_app(toolkit.textures(), play_requested(args), signed_out_marker_present());
  // Polled in both cases; only the account job depends on the sign-in.
  poll_server_status(app, toolkit);
  if (app.signed_out) {
    app.autoplay = false;
    app.status_text = "Session Avrel fermée. Connecte-toi avec Discord pour jouer.";
    app.account_label = "Connexion";
  } else {
    start_account_job(app, toolkit, list_request_body());
  }
  return app;
}

}  // namespace avrel
