// The whole state of the launcher window: plain data, owned by the GUI thread. Workers never touch
// it; what they produce arrives as a `UiMessage` and is applied by the frame (ui/frame.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/admission.h"
#include "api/backend_client.h"
#include "solo/installed_mods.h"
#include "solo/subscribed_mod.h"
#include "ui/cancel_flag.h"
#include "ui/toolkit.h"
#include "ui/ui_message.h"

namespace avrel {

enum class Page : uint8_t { Home = 0, Character = 1, Install = 2, SoloMods = 3 };

struct LauncherApp {
  // The two compiled-in pictures already uploaded as "logo" and "poster", the compiled-in catalog,
  // and what the command line and the signed-out marker say. Scans the installed solo mods.
  LauncherApp(TextureHandle logo, TextureHandle poster, CatalogDocument compiled_catalog,
              bool play_option, bool signed_out_marker);

  TextureHandle logo_texture;
  TextureHandle poster_texture;
  std::optional<TextureHandle> account_picture;  // "steam"
  std::optional<TextureHandle> preview_texture;  // "avatar"
  UiSender ui_sender;
  UiReceiver ui_receiver;
  // Lower-case hexadecimal SHA-256 of the barcode of the avatar whose preview is wanted now.
  std::string preview_key;
  std::string status_text = "Connexion à Discord…";
  std::string account_label = "Discord";
  std::string selected_id;  // "Id" of the selected character; empty when none
  std::string first_name;
  std::string last_name;
  std::string proposal_link;
  std::string proposal_error;
  std::string delete_confirm_text;
  std::string avatar_search;
  std::string modio_token_input;
  std::vector<InstalledMod> installed_mods;
  std::vector<SubscribedMod> subscriptions;
  std::chrono::steady_clock::time_point last_status_poll;
  StatusDocument server_status;  // null until the first reply
  nlohmann::json account;        // "Account" of the last AccountDocument; null when none is loaded
  CatalogDocument catalog;
  CancelFlag cancel_flag;
  Page page = Page::Home;
  uint64_t avatar_index = 0;
  float progress = 0;
  float preview_rotation = 0;
  float preview_zoom = 1;
  bool busy = false;
  bool proposal_open = false;
  bool proposal_personal = true;
  bool proposal_pending = false;
  bool delete_confirm_open = false;
  bool avatar_grid_mode = false;
  bool autoplay = false;
  bool account_loaded = false;  // an AccountDocument was applied since the last list request
  bool account_menu_open = false;
  bool signed_out = false;
  bool raise_window = false;

 private:
  LauncherApp(std::pair<UiSender, UiReceiver> channel, TextureHandle logo, TextureHandle poster,
              CatalogDocument compiled_catalog, bool play_option, bool signed_out_marker);
};

// The state as the window opens: the compiled-in logo and poster decoded and uploaded as "logo"
// and "poster", and the compiled-in catalog in use. A compiled-in catalog that does not parse
// stops the program with "catalogue intégré", as a picture that does not decode does.
LauncherApp new_launcher_app(Textures& textures, bool play_option, bool signed_out_marker);

// The solo mods installed in the game's "Mods" folder; none when the folder cannot be scanned.
std::vector<InstalledMod> installed_mods_or_none();

// The remembered character of an account: "selected-{account}.txt" in the data folder; nothing
// when the account's text would make that name a path, or a name Windows refuses.
std::optional<std::filesystem::path> selected_file(std::string_view account);

// The account's "Steam" text; empty when it is missing or no text.
std::string account_steam_text(const LauncherApp& app);

// The first element of the account's "Profiles" whose "Id" is the text `id`; nothing when
// "Profiles" is no array or nothing matches.
const nlohmann::json* profile_with_id(const nlohmann::json& account, std::string_view id);
// The first element of "Profiles" whose "Id" is the text `selected_id`; nothing when "Profiles"
// is no array, is empty or nothing matches.
const nlohmann::json* selected_profile(const LauncherApp& app);

// Selects the character: clears the delete confirmation and the preview's turn and zoom, and when
// the character is one of the account's, points the avatar choice at its avatar and remembers it.
void select_profile(LauncherApp& app, std::string id);

}  // namespace avrel
