// The install page's rules in a fake Steam world: the nine rows as the disk and Steam stand, the
// code pack beside the game as the session layout forms it, the install button with and without
// the game, and the quick-access targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app_world.h"
#include "core/files.h"
#include "setup/layout.h"
#include "setup/session_file.h"
#include "setup/steam.h"
#include "support/fake_steam.h"
#include "ui/install_rules.h"
#include "ui/jobs.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using test::write_file;

// The rows' states as a word of nine digits, "1" for "Détecté".
std::string states(const std::array<InstallRow, 9>& rows) {
  // The digits keep the rows' order, so "101000001" means the first, third and ninth rows are
  // detected, and a failed comparison shows at once which row differs.
  std::string word;
  for (const InstallRow& row : rows) word += row.detected ? '1' : '0';
  return word;
}

fs::path content_mods() {
  // This pack sits beside the game's data folder, not beside the game itself, which is why
  // Riverside can be detected with no game installed. The path is worked out on each call because
  // each case has a world of its own.
  return game_data_dir().parent_path() / ".AvrelRP-content-BONELAB" / "pack" / "Mods";
}

TEST(InstallRows, FollowSteamAndTheDiskAsTheyStand) {
  struct World {
    // Members are destroyed in reverse order, so steam, which is built from world, goes first. It
    // is optional because one case has no Steam at all.
    test::TestWorld world;
    std::optional<test::FakeSteam> steam;
    fs::path game;
    // Meaningful only once game is set, since the pack's place is worked out from the game
    // folder's parent.
    fs::path pack() const { return game.parent_path() / ".AvrelRP-code-BONELAB" / "pack"; }
  };
  const auto bonelab = [](World& w) {
    w.steam.emplace(w.world);
    w.game = w.steam->install_app(w.steam->steam_dir(), kBonelabAppId);
  };
  const auto with = [&](std::function<fs::path(World&)> file) {
    // Captures by copy: file is a parameter of the outer lambda and is gone by the time the case
    // runs.
    return [=](World& w) {
      // Has to run before file(w), which may build its path from w.game. The file is left empty
      // because the rows look at whether it exists, not at what it holds.
      bonelab(w);
      write_file(file(w), "");
    };
  };
  // The last digit is 1 even with no Steam, because the personal profile counts as present until a
  // session file exists; the session case turns it to 0 with an empty file. A pack file counts
  // only in the code pack beside the game, so the last case reads the same as BONELAB alone.
  struct Case {
    const char* name;
    std::function<void(World&)> build;
    const char* expected;  // BONELAB, SteamVR, MelonLoader, .NET, BoneLib, LabFusion, module,
                           // Riverside, personal profile
  } cases[] = {
      {"no Steam at all", [](World&) {}, "000000001"},
      {"Steam without BONELAB",
       [](World& w) {
         w.steam.emplace(w.world);
         write_file(content_mods() / "Harrow.RiversideV4B" / "pallet.json", "{}");
       },
       "000000011"},
      {"BONELAB alone", bonelab, "100000001"},
      {"SteamVR too",
       [&](World& w) {
         bonelab(w);
         w.steam->install_app(w.steam->steam_dir(), kSteamVrAppId, "SteamVR");
       },
       "110000001"},
      {"MelonLoader", with([](World& w) { return w.game / "version.dll"; }), "101000001"},
      {".NET runtime", with([](World& w) { return w.pack() / "dotnet" / "dotnet.exe"; }),
       "100100001"},
      {"BoneLib", with([](World& w) { return w.pack() / "Mods" / "BoneLib.dll"; }), "100010001"},
      {"LabFusion", with([](World& w) { return w.pack() / "Mods" / "LabFusion.dll"; }),
       "100001001"},
      {"the module", with([](World& w) { return w.pack() / "Mods" / "AvrelRP.dll"; }), "100000101"},
      {"Riverside, a file will do",
       with([](World&) { return content_mods() / "Harrow.RiversideV4B"; }), "100000011"},
      {"a session running", with([](World& w) { return w.world.data_dir() / kSessionFileName; }),
       "100000000"},
      {"the pack's files in the game folder count for nothing",
       with([](World& w) { return w.game / "Mods" / "BoneLib.dll"; }), "100000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so files written by one cannot be detected in the next.
    World w;
    c.build(w);
    EXPECT_EQ(states(install_rows(probe_install_folders())), c.expected);
  }
}

TEST(InstallRows, LabelsAndStatesReadAsThePageShowsThem) {
  test::TestWorld world;
  // An empty world is enough, as the labels do not depend on what is detected.
  const auto rows = install_rows(probe_install_folders());
  const char* labels[] = {
      "BONELAB",   "SteamVR",         "MelonLoader",   "Runtime .NET 6 du jeu", "BoneLib",
      "LabFusion", "Module Avrel RP", "Riverside V4B", "Profil personnel"};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].label, labels[i]);
  EXPECT_EQ(install_row_state(true), "Détecté");
  EXPECT_EQ(install_row_state(false), "À vérifier");
}

TEST(InstallRows, ProbedAfreshOnEveryCall) {
  test::TestWorld world;
  test::FakeSteam steam(world);
  const fs::path game = steam.install_app(steam.steam_dir(), kBonelabAppId);
  write_file(game / "version.dll", "");
  EXPECT_EQ(states(install_rows(probe_install_folders())), "101000001");
  fs::remove(game / "version.dll");
  // With version.dll gone and a session file present, the third and ninth digits both drop:
  // "101000001" becomes "100000000".
  write_file(world.data_dir() / kSessionFileName, "{}");
  EXPECT_EQ(states(install_rows(probe_install_folders())), "100000000");
  fs::remove_all(game);  // Steam's manifest stays, the folder is gone
  // The first row follows the folder on disk, not Steam's manifest, and the session file still
  // keeps the last digit at 0.
  EXPECT_EQ(states(install_rows(probe_install_folders())), "000000000");
}

TEST(CodePack, IsTheSessionLayoutsAndNeedsAParentAndAValidName) {
  struct Case {
    const char* game;
    std::optional<fs::path> expected;
  } cases[] = {
      {"/jeux/common/BONELAB", fs::path("/jeux/common/.AvrelRP-code-BONELAB/pack")},
      {"/jeux/common/BONELAB/", fs::path("/jeux/common/.AvrelRP-code-BONELAB/pack")},
      {"/jeux/common/Bonelab é", fs::path("/jeux/common/.AvrelRP-code-Bonelab é/pack")},
      {"/BONELAB", fs::path("/.AvrelRP-code-BONELAB/pack")},
      {"/", std::nullopt},
      {"BONELAB", std::nullopt},
      {"/jeux/common/BONE\xffLAB", std::nullopt},
      {"/jeux/common/BON\xc3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    EXPECT_EQ(code_pack_folder(c.game), c.expected);
  }

  test::TestWorld world;
  test::FakeSteam steam(world);
  steam.install_app(steam.steam_dir(), kBonelabAppId);
  auto layout = build_layout();
  ASSERT_TRUE(layout);
  // Ties the page to the session: the folder the rows inspect must be the one the layout uses, or
  // the page would report on files the game never loads.
  EXPECT_EQ(probe_install_folders().code_pack, layout->code_pack_dir);
}

TEST(CodePack, AGameFolderNamedInInvalidUtf8LeavesThePackRowsToCheck) {
  test::TestWorld world;
  const fs::path game = world.root() / "common" / "BONE\xffLAB";
  // The pack files are written exactly where the plain naming rule would put them, so zeros in
  // their rows can come only from the refused name and not from absent files.
  const fs::path pack = world.root() / "common" / ".AvrelRP-code-BONE\xffLAB" / "pack";
  write_file(game / "version.dll", "");
  for (const char* file :
       {"dotnet/dotnet.exe", "Mods/BoneLib.dll", "Mods/LabFusion.dll", "Mods/AvrelRP.dll"})
    write_file(pack / file, "");
  // The probe fills in the other folders; game and code pack are then replaced by hand, as this
  // world has no Steam to find them through.
  InstallFolders folders = probe_install_folders();
  folders.game = game;
  folders.code_pack = code_pack_folder(game);
  EXPECT_EQ(folders.code_pack, std::nullopt);
  // The game and MelonLoader rows still read 1: the odd name costs only the four rows that need
  // the pack.
  EXPECT_EQ(states(install_rows(folders)), "101000001");
}

class InstallButtons : public test::AppWorld {
 protected:
  // Until a test calls this there is no Steam in the world, and so no game to find.
  fs::path install_game() {
    steam.emplace(world);
    return steam->install_app(steam->steam_dir(), kBonelabAppId);
  }

  // Everything a press must leave alone when it opens a link or does nothing.
  struct Snapshot {
    bool busy;
    std::string status_text;
    float progress;
    // A copy of the flag shares its state with the app's own, which lets expect_unchanged tell the
    // same flag from a replaced one.
    CancelFlag flag;
    Page page;
  };
  Snapshot snapshot() const {
    return {app.busy, app.status_text, app.progress, app.cancel_flag, app.page};
  }
  void expect_unchanged(const Snapshot& s) const {
    EXPECT_EQ(app.busy, s.busy);
    EXPECT_EQ(app.status_text, s.status_text);
    EXPECT_EQ(app.progress, s.progress);
    // Had the press put a new flag in the app, setting this copy would not reach it and the next
    // check would fail. The app's flag is left set afterwards, which later steps of a test have to
    // reckon with.
    s.flag.set();  // the same flag, shared, shows it
    EXPECT_TRUE(app.cancel_flag.is_set());
    EXPECT_EQ(app.page, s.page);
  }

  std::optional<test::FakeSteam> steam;
};

TEST_F(InstallButtons, WithoutTheGameSteamsInstallPageOpensAndNothingElseChanges) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "busy" : "idle");
    // Clears the links of the previous pass, so that the wait below sees only the one from this
    // press.
    fs::remove(world.opened_log());
    app.busy = busy;
    // A value other than zero, so that a press which reset the progress would be noticed.
    app.progress = 0.25f;
    const Snapshot before = snapshot();
    press_install(app, toolkit);
    expect_unchanged(before);
    EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://install/1592190"});
  }
  // The link opens even when the opener fails, and the failure is not shown.
  world.install_fake_xdg_open(1);
  fs::remove(world.opened_log());
  app.busy = false;
  const Snapshot before = snapshot();
  press_install(app, toolkit);
  expect_unchanged(before);
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://install/1592190"});
}

TEST_F(InstallButtons, WithTheGameTheInstallStartsUnlessAJobRuns) {
  install_game();
  app.busy = true;
  app.status_text = "Lecture des abonnements…";
  const Snapshot running = snapshot();
  press_install(app, toolkit);
  expect_unchanged(running);

  app.busy = false;
  // Stands for what an earlier job left behind; the start has to bring it back to zero.
  app.progress = 0.5f;
  press_install(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Préparation de l’installation…");
  EXPECT_EQ(app.progress, 0.0f);
  // expect_unchanged left the old flag set, so an unset one here proves that the start replaced
  // it. Were the old one kept, the new job would begin already cancelled.
  EXPECT_FALSE(app.cancel_flag.is_set()) << "a new flag";
  cancel_job(app);  // the job itself is the jobs' tests' own
  finish_job();
  EXPECT_FALSE(fs::exists(world.opened_log())) << "no Steam link with the game found";
}

TEST_F(InstallButtons, QuickAccessOpensWhatExistsOrSaysItIsMissing) {
  const auto labels = [](const std::array<QuickAccess, 4>& buttons) {
    std::vector<std::string> out;
    for (const QuickAccess& b : buttons) out.emplace_back(b.label);
    return out;
  };
  const std::vector<std::string> expected_labels = {"Dossier BONELAB", "Mods personnels",
                                                    "Données Avrel RP", "Journal MelonLoader"};

  // No game: the game's two targets are unknown; the mods folder is not there yet.
  auto buttons = quick_access(probe_install_folders());
  EXPECT_EQ(labels(buttons), expected_labels);
  // Two kinds of missing target: null when the path cannot be known without the game, and a known
  // path with nothing there yet, as for the mods folder. A press answers both with the same text.
  EXPECT_EQ(buttons[0].target, std::nullopt);
  EXPECT_EQ(buttons[1].target, game_data_dir() / "Mods");
  EXPECT_EQ(buttons[2].target, app_data_dir());
  EXPECT_EQ(buttons[3].target, std::nullopt);
  // Index 2, the app's own data folder, is left out: it is not a missing target, and opening it
  // here would add a line to the log counted below.
  for (const size_t k : {0, 1, 3}) {
    SCOPED_TRACE(k);
    app.status_text = "avant";
    press_quick_access(app, buttons[k]);
    EXPECT_EQ(app.status_text, "Fichier ou dossier absent");
  }

  // With the game, its folder, the mods folder and the log once they exist; also while busy.
  const fs::path game = install_game();
  fs::create_directories(game_data_dir() / "Mods");
  // Probed again because the first buttons hold the targets worked out before the game was
  // installed.
  buttons = quick_access(probe_install_folders());
  EXPECT_EQ(buttons[0].target, game);
  // The log's path is given although the file is not there yet; whether it exists is settled at
  // the press. The same button therefore fails first and opens once the file is written, with no
  // new probe.
  EXPECT_EQ(buttons[3].target, game / "MelonLoader" / "Latest.log");
  app.busy = true;
  app.status_text = "Téléchargement des mods…";
  press_quick_access(app, buttons[3]);
  EXPECT_EQ(app.status_text, "Fichier ou dossier absent");
  write_file(game / "MelonLoader" / "Latest.log", "[MelonLoader]\n");
  app.status_text = "Téléchargement des mods…";
  // The status set just above must survive all four presses, as success shows no text, and busy is
  // still true, so a running job does not block these buttons.
  for (const QuickAccess& b : buttons) press_quick_access(app, b);
  EXPECT_EQ(app.status_text, "Téléchargement des mods…");
  auto opened = world.wait_for_opened(4);
  // Both lists are sorted because the order in which the four openings reach the log is not part
  // of what is tested.
  std::sort(opened.begin(), opened.end());
  std::vector<std::string> expected = {game.string(), (game_data_dir() / "Mods").string(),
                                       app_data_dir().string(),
                                       (game / "MelonLoader" / "Latest.log").string()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);
}

}  // namespace
}  // namespace avrel
