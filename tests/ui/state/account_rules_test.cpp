// The account menu's rules: its rows as the sign-in and the jobs stand, what a click on each does,
// and the sign-out with what it empties, what it keeps, its refusal while busy and a marker that
// cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/auth_session.h"
#include "api/credential_store.h"
#include "app_world.h"
#include "core/files.h"
#include "ui/account_rules.h"
#include "ui/jobs.h"
#include "ui/start.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using test::account_document;
using test::kFakeSteamId;
using test::picture;
using test::profile;
using test::write_file;

// Every field of the state that sign-out touches or must leave, to compare a whole state at once.
struct Seen {
  bool menu_open, signed_out, autoplay, account_loaded, delete_confirm_open, proposal_open,
      grid_mode, busy;
  json account, catalog, server_status;
  std::optional<TextureHandle> picture, preview;
  TextureHandle logo, poster;
  std::string preview_key, label, selected_id, first, last, delete_text, link, search, token,
      proposal_error, status;
  std::vector<SubscribedMod> subscriptions;
  std::vector<InstalledMod> installed;
  Page page;
  uint64_t avatar_index;
  float rotation, zoom;
  bool operator==(const Seen&) const = default;
};

Seen seen(const LauncherApp& a) {
  return {a.account_menu_open,
          a.signed_out,
          a.autoplay,
          a.account_loaded,
          a.delete_confirm_open,
          a.proposal_open,
          a.avatar_grid_mode,
          a.busy,
          a.account,
          a.catalog,
          a.server_status,
          a.account_picture,
          a.preview_texture,
          a.logo_texture,
          a.poster_texture,
          a.preview_key,
          a.account_label,
          a.selected_id,
          a.first_name,
          a.last_name,
          a.delete_confirm_text,
          a.proposal_link,
          a.avatar_search,
          a.modio_token_input,
          a.proposal_error,
          a.status_text,
          a.subscriptions,
          a.installed_mods,
          a.page,
          a.avatar_index,
          a.preview_rotation,
          a.preview_zoom};
}

class AccountRules : public test::AppWorld {
 protected:
  // Signed in, the account loaded, and every field sign-out looks at holding something.
  void fill_signed_in_state() {
    sign_in();
    apply_now(msg::Account{test::kFakeNick, picture(3),
                           account_document(kFakeSteamId, json::array({profile("p1")}))});
    app.preview_key = "cle";
    apply_now(msg::Preview{"cle", picture(5)});
    app.autoplay = true;
    app.account_menu_open = true;
    app.first_name = "Jeanne";
    app.last_name = "Dupont";
    app.delete_confirm_text = "SUPPRIMER";
    app.delete_confirm_open = true;
    app.proposal_link = "https://mod.io/g/bonelab/m/x";
    app.proposal_error = "Lien mod.io incorrect";
    app.proposal_open = true;
    app.avatar_search = "doc";
    app.avatar_grid_mode = true;
    app.avatar_index = 2;
    app.preview_rotation = 0.5f;
    app.preview_zoom = 1.5f;
    app.modio_token_input = "jeton";
    app.subscriptions = {{"Lanterne", 7, 70}};
    app.installed_mods = {{"Banc", 8, 0}};
    app.server_status = {{"online", true}};
    app.page = Page::Character;
    ASSERT_EQ(app.selected_id, "p1");
    ASSERT_TRUE(app.account_picture && app.preview_texture);
  }

  fs::path marker() const { return world.data_dir() / kSignedOutFile; }
};

TEST_F(AccountRules, SignOutEmptiesTheAccountAndKeepsTheRest) {
  fill_signed_in_state();
  const Seen before = seen(app);
  const TextureHandle picture_texture = *app.account_picture, preview = *app.preview_texture;
  const CancelFlag flag = app.cancel_flag;

  sign_out(app, toolkit.textures());

  Seen expected = before;
  expected.menu_open = false;
  expected.signed_out = true;
  expected.autoplay = false;
  expected.account_loaded = false;
  expected.account = nullptr;
  expected.picture = std::nullopt;
  expected.preview = std::nullopt;
  expected.preview_key = "";
  expected.label = "Connexion";
  expected.selected_id = expected.first = expected.last = expected.delete_text = expected.link =
      expected.search = expected.token = "";
  expected.delete_confirm_open = false;
  expected.subscriptions.clear();
  expected.page = Page::Home;
  expected.avatar_index = 0;
  expected.status = "Session Avrel fermée. Ton compte Discord reste ouvert dans le navigateur.";
  EXPECT_TRUE(seen(app) == expected);
  // Kept as they were, spelled out: the catalog, the status, the mods, the proposal's state, the
  // preview's turn and zoom, the grid, the job's flag and the two pictures of the window.
  EXPECT_TRUE(app.proposal_open);
  EXPECT_EQ(app.proposal_error, "Lien mod.io incorrect");
  EXPECT_EQ(app.installed_mods.size(), 1u);
  EXPECT_EQ(app.preview_zoom, 1.5f);
  flag.set();
  EXPECT_TRUE(app.cancel_flag.is_set()) << "the same cancel flag";

  // The pictures went back to the toolkit; the logo and poster stay.
  const auto& live = toolkit.fake_textures().live;
  EXPECT_FALSE(live.contains(picture_texture.id));
  EXPECT_FALSE(live.contains(preview.id));
  EXPECT_TRUE(live.contains(app.logo_texture.id) && live.contains(app.poster_texture.id));

  // The marker holds "1", the session is gone and its key retired, so a restart opens signed out.
  EXPECT_EQ(test::read_file(marker()), "1");
  EXPECT_FALSE(signed_in_session().copy().has_value());
  EXPECT_FALSE(fs::exists(world.data_dir() / kSessionKeyFile));
  EXPECT_EQ(load_session_key(), std::nullopt);
  EXPECT_TRUE(signed_out_marker_present());
  const LauncherApp restarted = start_app(toolkit, {"avrel-launcher"});
  EXPECT_TRUE(restarted.signed_out);
  EXPECT_FALSE(restarted.busy) << "no account refresh while signed out";
  EXPECT_EQ(restarted.account_label, "Connexion");
}

TEST_F(AccountRules, SignOutChangesNothingWhileBusyOrWhenTheMarkerCannotBeWritten) {
  fill_signed_in_state();
  app.busy = true;
  Seen before = seen(app);
  sign_out(app, toolkit.textures());
  EXPECT_TRUE(seen(app) == before);
  EXPECT_FALSE(fs::exists(marker()));

  // Root writes anywhere, but no rename replaces a folder that holds something.
  app.busy = false;
  write_file(marker() / "dedans", "x");
  before = seen(app);
  sign_out(app, toolkit.textures());
  Seen expected = before;
  expected.status = "Impossible d’enregistrer la déconnexion.";
  EXPECT_TRUE(seen(app) == expected);
  EXPECT_TRUE(app.account_menu_open);
  EXPECT_TRUE(signed_in_session().copy().has_value()) << "still signed in";
  EXPECT_TRUE(fs::exists(world.data_dir() / kSessionKeyFile));
  EXPECT_TRUE(toolkit.fake_textures().live.contains(app.account_picture->id));
  std::vector<std::string> names = data_files();
  for (const std::string& name : names)
    EXPECT_FALSE(name.starts_with("signed-out.")) << "a temporary left behind: " << name;
}

TEST_F(AccountRules, RowsFollowTheSignInAndTheJobs) {
  struct Case {
    const char* name;
    json account;
    bool loaded, busy;
    Page page;
    AccountAction action;
    const char* label;
    AccountTone tone;
    bool inert, solo_lit;
  } cases[] = {
      {"signed out", nullptr, false, false, Page::Home, AccountAction::SignIn, "Connexion Discord",
       AccountTone::Text, false, false},
      {"signing in", nullptr, false, true, Page::Home, AccountAction::SignIn, "Connexion Discord",
       AccountTone::Inert, true, false},
      {"an account held", json{{"Steam", kFakeSteamId}}, false, false, Page::Home,
       AccountAction::SignOut, "Déconnexion", AccountTone::SignOut, false, false},
      {"loaded, no account object", nullptr, true, false, Page::Install, AccountAction::SignOut,
       "Déconnexion", AccountTone::SignOut, false, false},
      {"signed in, a job running", json::object(), false, true, Page::Character,
       AccountAction::SignOut, "Déconnexion", AccountTone::Inert, true, false},
      {"on the solo mods page", json::object(), true, true, Page::SoloMods, AccountAction::SignOut,
       "Déconnexion", AccountTone::Inert, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.account = c.account;
    app.account_loaded = c.loaded;
    app.busy = c.busy;
    app.page = c.page;
    const auto rows = account_menu_rows(app);
    EXPECT_EQ(rows[0].action, AccountAction::OpenSoloMods);
    EXPECT_EQ(rows[0].label, "Mods solo");
    EXPECT_EQ(rows[0].tone, AccountTone::Text);
    EXPECT_FALSE(rows[0].inert) << "busy or not";
    EXPECT_EQ(rows[0].always_lit, c.solo_lit);
    EXPECT_EQ(rows[1].action, c.action);
    EXPECT_EQ(rows[1].label, c.label);
    EXPECT_EQ(rows[1].tone, c.tone);
    EXPECT_EQ(rows[1].inert, c.inert);
    EXPECT_FALSE(rows[1].always_lit);
  }
}

TEST(AccountMenuRow, LitWhenHoveredAndActiveOrAlwaysLit) {
  struct Case {
    bool inert, always_lit, hovered, lit;
  } cases[] = {
      {false, false, false, false}, {false, false, true, true}, {true, false, true, false},
      {true, false, false, false},  {false, true, false, true}, {false, true, true, true},
  };
  for (const Case& c : cases) {
    const AccountMenuRow row{AccountAction::SignOut, "Déconnexion", AccountTone::SignOut, c.inert,
                             c.always_lit};
    EXPECT_EQ(row_highlighted(row, c.hovered), c.lit) << c.inert << c.always_lit << c.hovered;
  }
}

TEST_F(AccountRules, AClickClosesTheMenuAndActsUnlessTheRowIsInert) {
  // The solo mods row, even while a job runs.
  app.busy = true;
  app.account_menu_open = true;
  press_account_row(app, toolkit, account_menu_rows(app)[0]);
  EXPECT_FALSE(app.account_menu_open);
  EXPECT_EQ(app.page, Page::SoloMods);

  // The inert row: the menu stays open and nothing starts.
  app.account_menu_open = true;
  const std::string status = app.status_text;
  press_account_row(app, toolkit, account_menu_rows(app)[1]);
  EXPECT_TRUE(app.account_menu_open);
  EXPECT_EQ(app.status_text, status);
  EXPECT_EQ(app.page, Page::SoloMods);

  // Signed in: the sign-out.
  app.busy = false;
  fill_signed_in_state();
  press_account_row(app, toolkit, account_menu_rows(app)[1]);
  EXPECT_FALSE(app.account_menu_open);
  EXPECT_TRUE(app.signed_out);
  EXPECT_EQ(app.page, Page::Home);
  EXPECT_TRUE(fs::exists(marker()));

  // Signed out: the Discord sign-in and the account's first load.
  app.account_menu_open = true;
  const auto rows = account_menu_rows(app);
  ASSERT_EQ(rows[1].action, AccountAction::SignIn);
  press_account_row(app, toolkit, rows[1]);
  EXPECT_FALSE(app.account_menu_open);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text,
            "Autorise Avrel RP dans Discord. Clique sur Connexion pour rouvrir la page.");
  ASSERT_FALSE(world.wait_for_opened(1).empty()) << "the browser opened";
  cancel_job(app);
  finish_job();
}

}  // namespace
}  // namespace avrel
