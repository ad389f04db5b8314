/*
 * Decides what the solo mods page lists and how each row reads, and carries out the buttons that
 * start no job. Whether any subscriptions are loaded steers both the list and the row states, so
 * clearing them switches the page back to the installed mods. Only forget_token changes the app's
 * state.
 */
#include "ui/solo_mods_rules.h"

#include <algorithm>

#include "api/credential_store.h"
#include "config/hosts.h"
#include "core/desktop.h"
#include "core/files.h"

namespace avrel {

SoloRowState solo_row_state(const SubscribedMod& row, const std::vector<InstalledMod>& installed,
                            const std::vector<SubscribedMod>& subscriptions) {
  // Must come first: with no subscriptions the rows are the installed mods themselves, so their
  // ids need no search.
  if (subscriptions.empty()) return SoloRowState::Installed;
  if (std::any_of(installed.begin(), installed.end(),
                  [&](const InstalledMod& mod) { return mod.mod_id == row.mod_id; }))
    return SoloRowState::SubscribedInstalled;
  // A subscription with an installed mod has already returned, so it reads as installed even when
  // its file id is 0.
  if (row.windows_file_id == 0) return SoloRowState::NoWindowsFile;
  return SoloRowState::ToInstall;
}

std::string_view solo_row_text(SoloRowState state) {
  switch (state) {
    case SoloRowState::Installed:
    case SoloRowState::SubscribedInstalled:
      return "Installé";
    case SoloRowState::NoWindowsFile:
      return "Sans version Windows";
    case SoloRowState::ToInstall:
      break;
  }
  return "À installer";
}

std::span<const SubscribedMod> shown_solo_mods(const LauncherApp& app) {
  return app.subscriptions.empty() ? std::span<const SubscribedMod>(app.installed_mods)
                                   : std::span<const SubscribedMod>(app.subscriptions);
}

std::string solo_counts_text(const LauncherApp& app) {
  return std::to_string(app.installed_mods.size()) + " mods installés    /    " +
         std::to_string(app.subscriptions.size()) + " abonnements chargés";
}

void forget_token(LauncherApp& app) {
  if (app.busy) return;
  const std::string account = account_steam_text(app);
  // An empty account text skips the deletion and counts as success, so the field and the list are
  // still cleared.
  if (!account.empty() && !forget_modio_token(account)) {
    app.status_text = kForgetFailed;
    return;
  }
  app.modio_token_input.clear();
  app.subscriptions.clear();
  app.status_text = kTokenForgotten;
}

std::string modio_token_page() {
  return "https://" + std::string(modio_site_host()) + "/me/access";
}

void open_token_page() {
  (void)open_target(modio_token_page());
}

void open_mods_folder() {
  (void)open_target((game_data_dir() / "Mods").string());
}

}  // namespace avrel
