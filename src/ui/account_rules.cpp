/*
 * Turns the launcher state into the account menu's rows and carries out a click on one.
 * account_menu_rows only reads app, so a row is a snapshot: press_account_row goes by the row's
 * own inert flag and action, not by the state at the time of the click. Signing in starts an
 * account job, while sign_out does its work at once and checks busy for itself.
 */
#include "ui/account_rules.h"

#include <utility>

#include "api/auth_session.h"
#include "api/characters.h"
#include "api/credential_store.h"
#include "core/files.h"
#include "ui/jobs.h"

namespace avrel {

bool menu_signed_in(const LauncherApp& app) {
  return app.account.is_object() || app.account_loaded;
}

std::array<AccountMenuRow, 2> account_menu_rows(const LauncherApp& app) {
  const AccountMenuRow solo{AccountAction::OpenSoloMods, "Mods solo", AccountTone::Text, false,
                            app.page == Page::SoloMods};
  AccountMenuRow session =
      menu_signed_in(app)
          ? AccountMenuRow{AccountAction::SignOut, "Déconnexion", AccountTone::SignOut}
          : AccountMenuRow{AccountAction::SignIn, "Connexion Discord", AccountTone::Text};
  // Only the session row goes inert during a job; the solo page stays reachable.
  if (app.busy) {
    session.inert = true;
    session.tone = AccountTone::Inert;
  }
  return {solo, session};
}

bool row_highlighted(const AccountMenuRow& row, bool hovered) {
  return row.always_lit || (hovered && !row.inert);
}

void press_account_row(LauncherApp& app, Toolkit& toolkit, const AccountMenuRow& row) {
  if (row.inert) return;
  app.account_menu_open = false;
  switch (row.action) {
    case AccountAction::OpenSoloMods:
      app.page = Page::SoloMods;
      return;
    case AccountAction::SignOut:
      sign_out(app, toolkit.textures());
      return;
    case AccountAction::SignIn:
      start_account_job(app, toolkit, list_request_body());
      return;
  }
}

void sign_out(LauncherApp& app, Textures& textures) {
  if (app.busy) return;
  // The marker first: without it the stored key would sign the player in again at the next start.
  if (!write_atomic(app_data_dir() / kSignedOutFile, std::string_view("1"))) {
    app.status_text = kSignOutFailed;
    return;
  }
  app.account_menu_open = false;
  clear_session();
  app.signed_out = true;
  app.autoplay = false;
  app.account_loaded = false;
  // Null is no object, so with account_loaded false menu_signed_in turns false and the next rows
  // offer the sign-in.
  app.account = nullptr;
  // The exchange empties each slot before the release, so no slot keeps a released handle.
  for (auto* slot : {&app.account_picture, &app.preview_texture})
    if (auto old = std::exchange(*slot, std::nullopt)) textures.release(*old);
  // A preview still on its way for the old key no longer matches and is dropped by apply.
  app.preview_key.clear();
  app.account_label = "Connexion";
  app.selected_id.clear();
  app.first_name.clear();
  app.last_name.clear();
  app.delete_confirm_text.clear();
  app.proposal_link.clear();
  app.avatar_search.clear();
  app.modio_token_input.clear();
  app.delete_confirm_open = false;
  app.subscriptions.clear();
  app.page = Page::Home;
  app.avatar_index = 0;
  app.status_text = kSignedOutText;
}

}  // namespace avrel
