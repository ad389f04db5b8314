#include "ui/frame.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "api/auth_session.h"
#include "api/characters.h"
#include "api/credential_store.h"
#include "core/clock.h"
#include "core/files.h"
#include "core/json.h"
#include "ui/jobs.h"

namespace avrel {

using nlohmann::json;

namespace {

// The status poll is due once more than this many whole seconds have passed since the last one.
constexpr long long kStatusPollSeconds = 29;
constexpr std::chrono::seconds kRedrawDeadline{5};

// Puts the picture, or none, in the slot, releasing what the slot held.
void replace_texture(Textures& textures, std::optional<TextureHandle>& slot, std::string_view name,
                     const std::optional<RgbaImage>& picture) {
  std::optional<TextureHandle> old = std::exchange(slot, std::nullopt);
  if (picture) slot = textures.upload(name, *picture);
  if (old) textures.release(*old);
}

// The character an account message selects: the remembered one, or the one just created, when
// the account has it; else its first.
std::string chosen_character(const LauncherApp& app, const AccountDocument& document) {
  std::string choice;
  if (auto file = selected_file(account_steam_text(app))) choice = read_text_file(*file);
  if (std::string_view created = json_str(document, "Created"); !created.empty())
    choice = std::string(created);
  if (profile_with_id(app.account, choice)) return choice;
  const json& profiles = json_elements(app.account, "Profiles");
  if (profiles.empty()) return "";
  return std::string(json_str(profiles.front(), "Id"));
}

struct Applier {
  LauncherApp& app;
  Toolkit& toolkit;

  void operator()(msg::Identity&& m) {
    app.raise_window = !app.account_loaded;
    app.account_label = std::move(m.label);
    replace_texture(toolkit.textures(), app.account_picture, "steam", m.picture);
  }

  void operator()(msg::ServerStatus&& m) { app.server_status = std::move(m.document); }

  void operator()(msg::Account&& m) {
    app.account_label = std::move(m.label);
    replace_texture(toolkit.textures(), app.account_picture, "steam", m.picture);

    const json& steam = json_member(json_member(m.document, "Account"), "Steam");
    if (!(app.account_loaded && json_member(app.account, "Steam") == steam)) {
      app.modio_token_input = load_modio_token(account_steam(account_of(m.document))).value_or("");
      app.subscriptions.clear();
    }

    app.account = nullptr;
    if (m.document.is_object()) {
      if (auto it = m.document.find("Account"); it != m.document.end())
        app.account = std::move(*it);
    }
    app.account_loaded = true;

    if (app.signed_out) {
      std::error_code ignored;  // a marker left behind only keeps the stored key unused
      std::filesystem::remove(app_data_dir() / kSignedOutFile, ignored);
      app.signed_out = false;
    }

    app.proposal_link.clear();
    app.proposal_error.clear();
    app.proposal_open = false;

    select_profile(app, chosen_character(app, m.document));

    app.first_name.clear();
    app.last_name.clear();
  }

  void operator()(msg::Catalog&& m) {
    app.catalog = std::move(m.document);
    select_profile(app, app.selected_id);  // the avatar index follows the new catalog
  }

  void operator()(msg::Subscriptions&& m) { app.subscriptions = std::move(m.mods); }

  void operator()(msg::Progress&& m) {
    app.status_text = std::move(m.text);
    app.progress = m.fraction;
  }

  void operator()(msg::JobDone&& m) {
    app.busy = false;
    app.progress = 0;
    app.installed_mods = installed_mods_or_none();

    app.status_text = shown_outcome(m.outcome);

    if (app.proposal_pending) {
      app.proposal_pending = false;
      if (m.outcome) {
        app.proposal_open = false;
        app.proposal_link.clear();
      } else {
        app.proposal_error = app.status_text;
      }
    }

    if (app.autoplay) {
      app.autoplay = false;
      if (m.outcome) start_play(app, toolkit);
    }
  }

  void operator()(msg::Preview&& m) {
    if (m.key != app.preview_key) return;  // a picture no longer wanted
    replace_texture(toolkit.textures(), app.preview_texture, "avatar", std::move(m.image));
  }
};

// Every 30 s with an account loaded and no job running: whether the signed-in account is still
// the loaded one. If not, the account state is emptied and loaded again.
void check_account(LauncherApp& app, Toolkit& toolkit) {
  const json& steam = json_member(app.account, "Steam");
  auto signed_in = current_account();
  const bool reset = steam.is_string()
                         ? (!signed_in || *signed_in != steam.get_ref<const std::string&>())
                         : signed_in.has_value();
  if (!reset) return;
  app.modio_token_input.clear();
  app.subscriptions.clear();
  app.account = nullptr;
  app.proposal_open = false;
  app.proposal_link.clear();
  app.selected_id.clear();
  app.delete_confirm_open = false;
  replace_texture(toolkit.textures(), app.account_picture, "steam", std::nullopt);
  app.account_label = "Discord";
  start_account_job(app, toolkit, list_request_body());
}

}  // namespace

std::string shown_outcome(const Result<std::string>& outcome) {
  if (outcome) return *outcome;
  const std::string& message = outcome.error().message();
  if (message.find("https://") != std::string::npos) return kServiceUnreachable;
  return message;
}

void apply(LauncherApp& app, UiMessage message, Toolkit& toolkit) {
  std::visit(Applier{app, toolkit}, std::move(message));
}

void update(LauncherApp& app, Toolkit& toolkit) {
  for (UiMessage& message : app.ui_receiver.drain()) apply(app, std::move(message), toolkit);

  const auto since_poll =
      std::chrono::duration_cast<std::chrono::seconds>(clock().monotonic() - app.last_status_poll);
  if (since_poll.count() > kStatusPollSeconds) {
    poll_server_status(app, toolkit);
    if (app.account_loaded && !app.busy) check_account(app, toolkit);
  }

  toolkit.request_redraw_within(kRedrawDeadline);

  if (app.raise_window) {
    app.raise_window = false;
    bring_to_front(toolkit);
  }
}

}  // namespace avrel
