// The solo mods page's rules: each row's state and its order of tests, the list shown, the
// counts, "Oublier le jeton", the token sent trimmed, "Tout télécharger" before any list, and the
// two addresses the page opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/credential_store.h"
#include "app_world.h"
#include "config/hosts.h"
#include "core/files.h"
#include "support/fake_modio.h"
#include "ui/jobs.h"
#include "ui/solo_mods_rules.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using test::kFakeSteamId;
using test::kModioToken;
using Mods = std::vector<SubscribedMod>;

// The order the rows pin down: with no subscriptions loaded, a row is Installed without looking at
// the scan; then an ID found in the scan is SubscribedInstalled; then a file ID of 0 is
// NoWindowsFile; what remains is ToInstall. Thus {"Lanterne", 7, 0} is installed although it has
// no file, and {"Lanterne", 9, 90} is not installed although its name matches.
TEST(SoloRow, StatesAreTestedInTheirOrderOnTheModIdAlone) {
  const Mods installed = {{"Lanterne", 7, 0}, {"Sans id", 0, 0}};
  // No row below is this mod: the list matters only for not being empty, which is what says that
  // subscriptions were loaded.
  const Mods subscriptions = {{"x", 1, 10}};
  struct Case {
    const char* name;
    SubscribedMod row;
    Mods subscriptions;
    SoloRowState state;
    const char* text;
  } cases[] = {
      {"an installed mod, nothing loaded",
       {"Lanterne", 7, 0},
       {},
       SoloRowState::Installed,
       "Installé"},
      {"an installed mod not in the scan, nothing loaded",
       {"Autre", 99, 0},
       {},
       SoloRowState::Installed,
       "Installé"},
      {"installed, with a Windows file",
       {"Lanterne (v2)", 7, 71},
       subscriptions,
       SoloRowState::SubscribedInstalled,
       "Installé"},
      {"installed comes before no Windows file",
       {"Lanterne", 7, 0},
       subscriptions,
       SoloRowState::SubscribedInstalled,
       "Installé"},
      {"no Windows file",
       {"Banc", 8, 0},
       subscriptions,
       SoloRowState::NoWindowsFile,
       "Sans version Windows"},
      {"the same name is not the same mod",
       {"Lanterne", 9, 90},
       subscriptions,
       SoloRowState::ToInstall,
       "À installer"},
      {"to install", {"Enseigne", 10, 100}, subscriptions, SoloRowState::ToInstall, "À installer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SoloRowState state = solo_row_state(c.row, installed, c.subscriptions);
    // Two states share the text "Installé", so comparing the text alone would not tell them apart.
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(solo_row_text(state), c.text);
  }
}

class SoloModsRules : public test::AppWorld {
 protected:
  void load_account() {
    apply_now(msg::Account{test::kFakeNick, std::nullopt,
                           test::account_document(kFakeSteamId, json::array())});
  }
  // The path is dereferenced unchecked, so this needs an ID for which the store has a path.
  fs::path token_file() const { return *modio_token_path(kFakeSteamId); }
};

// Loaded subscriptions replace the installed mods in the list; the two are not merged. In the last
// row A and D are shown, while the counts still give one installed and two loaded.
TEST_F(SoloModsRules, TheListAndCountsAreTheSubscriptionsOnceLoadedElseTheInstalledMods) {
  struct Case {
    Mods installed, subscriptions;
    const char* counts;
  } cases[] = {
      {{}, {}, "0 mods installés    /    0 abonnements chargés"},
      {{{"A", 1, 0}, {"B", 2, 0}, {"C", 3, 0}},
       {},
       "3 mods installés    /    0 abonnements chargés"},
      {{{"A", 1, 0}},
       {{"A", 1, 10}, {"D", 4, 40}},
       "1 mods installés    /    2 abonnements chargés"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    app.installed_mods = c.installed;
    app.subscriptions = c.subscriptions;
    EXPECT_EQ(solo_counts_text(app), c.counts);
    const auto shown = shown_solo_mods(app);
    // Copied into a vector so that order and file IDs are compared too: A is expected with file 10
    // from the subscriptions, not with 0 from the scan.
    EXPECT_EQ(Mods(shown.begin(), shown.end()),
              c.subscriptions.empty() ? c.installed : c.subscriptions);
  }
}

TEST_F(SoloModsRules, ForgettingTheTokenEmptiesTheFieldAndTheList) {
  // Run again before the parts that need a full field and list. "avant" then tells a status that
  // was left alone from one that was written.
  const auto fill = [&] {
    app.modio_token_input = " tapé ";
    app.subscriptions = {{"Lanterne", 7, 70}};
    app.status_text = "avant";
  };

  // No account loaded: no file is touched, not even another's.
  ASSERT_TRUE(save_modio_token(kFakeSteamId, kModioToken));
  fill();
  forget_token(app);
  EXPECT_EQ(app.modio_token_input, "");
  EXPECT_TRUE(app.subscriptions.empty());
  EXPECT_EQ(app.status_text, "Jeton mod.io oublié sur ce PC.");
  EXPECT_TRUE(fs::exists(token_file()));

  // The loaded account's token file goes.
  load_account();
  fill();
  forget_token(app);
  EXPECT_EQ(app.status_text, "Jeton mod.io oublié sur ce PC.");
  // One comparison for both: an empty field followed by a list size of 0 gives "0".
  EXPECT_EQ(app.modio_token_input + std::to_string(app.subscriptions.size()), "0");
  EXPECT_FALSE(fs::exists(token_file()));

  // Busy: nothing at all.
  ASSERT_TRUE(save_modio_token(kFakeSteamId, kModioToken));
  fill();
  app.busy = true;
  forget_token(app);
  EXPECT_EQ(app.status_text, "avant");
  EXPECT_EQ(app.modio_token_input, " tapé ");
  EXPECT_EQ(app.subscriptions.size(), 1u);
  EXPECT_TRUE(fs::exists(token_file()));

  // A deletion that fails says so and keeps the field and the list.
  app.busy = false;
  // A directory with something in it takes the file's place. The file has to go first, because a
  // path cannot lie below a plain file, and removing a directory that is not empty fails whatever
  // rights the test runs with.
  fs::remove(token_file());
  test::write_file(token_file() / "dedans", "x");
  forget_token(app);
  EXPECT_EQ(app.status_text, "Impossible de supprimer le jeton enregistré.");
  EXPECT_EQ(app.modio_token_input, " tapé ");
  EXPECT_EQ(app.subscriptions.size(), 1u);
}

// Two loads: in the first the field is edited while the job runs, in the second it is left alone.
// The job's end must write nothing to the field in either case.
TEST_F(SoloModsRules, TheTokenIsSentTrimmedAndTheFieldKeepsItAsTyped) {
  backend.modio().add_mod(7, 70, "Lanterne", "archive");
  const std::string typed = std::string(" \t") + kModioToken + "  ";
  app.modio_token_input = typed;
  start_load_subscriptions(app, toolkit);
  // Set as the job starts, before any frame has applied a result.
  EXPECT_EQ(app.status_text, "Lecture des abonnements…");
  app.modio_token_input = "changé pendant le travail";
  finish_job();
  // The mod, file and name given to the fake service come back as one entry; on failure the status
  // line says why.
  EXPECT_EQ(app.subscriptions, (Mods{{"Lanterne", 7, 70}})) << app.status_text;
  EXPECT_EQ(app.modio_token_input, "changé pendant le travail");

  app.modio_token_input = typed;
  start_load_subscriptions(app, toolkit);
  finish_job();
  EXPECT_EQ(app.modio_token_input, typed);
  // Covers the requests of both loads. The blanks and the tab around the typed token must not
  // reach the header.
  for (const auto& request : backend.modio().server().requests())
    EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + kModioToken);
}

// The empty list is tested before `busy`, so the hint appears even while another job runs. The
// unchanged progress and busy flag show that no job was started.
TEST_F(SoloModsRules, DownloadingWithNoListOnlySaysSoBusyOrNot) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "busy" : "idle");
    app.busy = busy;
    app.progress = 0.5f;
    app.status_text = "avant";
    start_install_solo_mods(app, toolkit);
    EXPECT_EQ(app.status_text, "Charge d’abord tes abonnements mod.io.");
    EXPECT_EQ(app.busy, busy);
    EXPECT_EQ(app.progress, 0.5f);
  }
  // A loaded list while busy: nothing.
  app.subscriptions = {{"Lanterne", 7, 70}};
  app.status_text = "avant";
  // `busy` is still true from the last turn of the loop. With a list present that test now
  // decides, and both starts return without a word or a request.
  start_install_solo_mods(app, toolkit);
  start_load_subscriptions(app, toolkit);
  EXPECT_EQ(app.status_text, "avant");
  EXPECT_TRUE(backend.modio().server().requests().empty());
}

TEST_F(SoloModsRules, TheTokenPageAndTheModsFolderOpen) {
  EXPECT_EQ(modio_token_page(), "https://" + std::string(modio_site_host()) + "/me/access");
  app.busy = true;  // neither looks at the jobs
  open_token_page();
  // The opened addresses add up over the test, so the second wait asks for two and expects this
  // page first.
  ASSERT_EQ(world.wait_for_opened(1), std::vector<std::string>{modio_token_page()});
  // The folder must not exist beforehand, to show that opening it does not depend on an earlier
  // download.
  ASSERT_FALSE(fs::exists(game_data_dir() / "Mods"));
  open_mods_folder();
  EXPECT_EQ(world.wait_for_opened(2),
            (std::vector<std::string>{modio_token_page(), (game_data_dir() / "Mods").string()}));
}

}  // namespace
}  // namespace avrel
