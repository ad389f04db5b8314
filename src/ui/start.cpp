#include "ui/start.h"

#include <algorithm>

#include "api/characters.h"
#include "api/credential_store.h"
#include "core/files.h"
#include "core/json.h"
#include "platform/fs.h"
#include "ui/compiled_assets.h"
#include "ui/embedded_image.h"
#include "ui/jobs.h"

namespace avrel {

bool play_requested(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--play") != args.end();
}

bool signed_out_marker_present() {
  return platform::exists_no_follow(app_data_dir() / kSignedOutFile).value_or(false);
}

LauncherApp start_app(Toolkit& toolkit, const std::vector<std::string>& args) {
  Textures& textures = toolkit.textures();
  const TextureHandle logo = textures.upload("logo", decode_embedded_image(compiled_logo()));
  const TextureHandle poster = textures.upload("poster", decode_embedded_image(compiled_poster()));
  // The compiled-in catalog always parses: a damaged one stops the program here.
  CatalogDocument catalog = nlohmann::json::parse(compiled_catalog());

  LauncherApp app(logo, poster, std::move(catalog), play_requested(args),
                  signed_out_marker_present());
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
