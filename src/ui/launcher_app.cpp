/*
 * Builds the window's state and answers which character is selected. `new_launcher_app` prepares
 * the compiled-in catalog and pictures, then the constructors take them over and open the message
 * channel. The selection is kept as an "Id" text and looked up in the account's JSON each time, so
 * replacing the account leaves no stale pointer in the state. `select_profile` ties the parts
 * together: it sets the id, finds the avatar in the catalog and writes the choice to the account's
 * file.
 */
#include "ui/launcher_app.h"

#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/files.h"
#include "core/json.h"
#include "core/path_safety.h"
#include "ui/compiled_assets.h"
#include "ui/embedded_image.h"

namespace avrel {

using nlohmann::json;

// Delegates so that the channel's pair has a name, from which sender and receiver are each moved
// into their own member.
LauncherApp::LauncherApp(TextureHandle logo, TextureHandle poster, CatalogDocument compiled_catalog,
                         bool play_option, bool signed_out_marker)
    : LauncherApp(make_channel<UiMessage>(), logo, poster, std::move(compiled_catalog), play_option,
                  signed_out_marker) {}

// The poll timer starts at the present time, so the first poll by `update` falls due about 30 s
// after opening rather than on the first frame.
LauncherApp::LauncherApp(std::pair<UiSender, UiReceiver> channel, TextureHandle logo,
                         TextureHandle poster, CatalogDocument compiled_catalog, bool play_option,
                         bool signed_out_marker)
    : logo_texture(logo),
      poster_texture(poster),
      ui_sender(std::move(channel.first)),
      ui_receiver(std::move(channel.second)),
      installed_mods(installed_mods_or_none()),
      last_status_poll(clock().monotonic()),
      catalog(std::move(compiled_catalog)),
      autoplay(play_option),
      signed_out(signed_out_marker) {}

LauncherApp new_launcher_app(Textures& textures, bool play_option, bool signed_out_marker) {
  auto catalog = read_json(compiled_catalog());
  if (!catalog) {
    std::fprintf(stderr, "catalogue intégré: %s\n", catalog.error().chain_text().c_str());
    std::abort();
  }
  const TextureHandle logo = textures.upload("logo", decode_embedded_image(compiled_logo()));
  const TextureHandle poster = textures.upload("poster", decode_embedded_image(compiled_poster()));
  return LauncherApp(logo, poster, std::move(*catalog), play_option, signed_out_marker);
}

std::vector<InstalledMod> installed_mods_or_none() {
  auto mods = scan_installed_mods();
  return mods ? std::move(*mods) : std::vector<InstalledMod>{};
}

std::optional<std::filesystem::path> selected_file(std::string_view account) {
  // Account "42" gives "selected-42.txt"; "a/b" is refused for its slash.
  std::string name = "selected-" + std::string(account) + ".txt";
  // One file name of the data folder, never a path to elsewhere.
  if (name.find('/') != std::string::npos || !is_safe_relative_path(name)) return std::nullopt;
  return app_data_dir() / name;
}

std::string account_steam_text(const LauncherApp& app) {
  return std::string(json_str(app.account, "Steam"));
}

const json* profile_with_id(const json& account, std::string_view id) {
  for (const json& profile : json_elements(account, "Profiles")) {
    const json& own = json_member(profile, "Id");
    // The type is tested first because `get_ref` throws on a value that is not a string. The
    // pointer returned leads into `account` and is valid only while that stays unchanged.
    if (own.is_string() && own.get_ref<const std::string&>() == id) return &profile;
  }
  return nullptr;
}

const json* selected_profile(const LauncherApp& app) {
  return profile_with_id(app.account, app.selected_id);
}

void select_profile(LauncherApp& app, std::string id) {
  // `id` is taken by value, so a caller may pass `app.selected_id` itself, as the catalog message
  // does.
  app.selected_id = std::move(id);
  app.delete_confirm_open = false;
  app.delete_confirm_text.clear();
  app.preview_rotation = 0;
  app.preview_zoom = 1;
  const json* profile = selected_profile(app);
  // An empty or unknown id stops here, leaving the avatar choice and the remembered file as they
  // were.
  if (!profile) return;

  // Stays 0, the first avatar, when no barcode matches; with barcodes A, B, C and a wanted B it
  // becomes 1.
  app.avatar_index = 0;
  const json& avatars = json_member(app.catalog, "avatars");
  if (avatars.is_array()) {
    const json& wanted = json_member(*profile, "Avatar");
    for (size_t i = 0; i < avatars.size(); ++i) {
      if (json_member(avatars[i], "barcode") == wanted) {
        app.avatar_index = i;
        break;
      }
    }
  }
  if (auto file = selected_file(account_steam_text(app)))
    (void)write_atomic(*file, app.selected_id);  // a choice not remembered is no harm
}

}  // namespace avrel
