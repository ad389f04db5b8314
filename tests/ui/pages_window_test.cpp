// The install page, the account menu and the solo mods page in the launcher's own window under
// Xvfb, against the fakes: read back by pixels, driven with xdotool, and checked on disk.
// Coordinates are window points of the 1140 × 760 window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "api/credential_store.h"
#include "core/files.h"
#include "launcher_process.h"
#include "setup/layout.h"
#include "setup/steam.h"
#include "solo/installed_mods.h"
#include "support/fake_modio.h"
#include "support/fake_steam.h"
#include "support/game_lock/game_lock.h"
#include "support/play_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

constexpr uint32_t kIdle = 0x40E6C7;  // the status dot at rest, and "Détecté"
constexpr uint32_t kBusy = 0xFF6930;  // the dot while a job runs, and "À vérifier"

// One hold for the whole test process: a second open of the lock file would wait on the first.
int machine_game_lock() {
  static const int held = test::hold_machine_game_lock();
  return held;
}

struct Box {
  int left, top, right, bottom;
};

// The pixels and the pointer of a launcher window on its display, whichever world it runs in.
class Screen {
 public:
  Screen(test::XDisplay& display, const test::XDisplay::Geometry& at)
      : display_(display), at_(at) {}

  int x(int wx) const { return at_.x + wx; }
  int y(int wy) const { return at_.y + wy; }
  void move(int wx, int wy) { display_.move_to(x(wx), y(wy)); }
  void click(int wx, int wy) {
    move(wx, wy);
    display_.xdotool({"click", "1"});
  }
  // Some pixel of the box is within `tolerance` of the colour, within 10 s: a small text's
  // strokes are thin and anti-aliased, so its nearest pixels are looked for anywhere in its box.
  bool shows(const Box& b, uint32_t rgb, int tolerance = 30) {
    return test::eventually([&] { return shows_now(b, rgb, tolerance); });
  }
  bool shows_now(const Box& b, uint32_t rgb, int tolerance = 30) {
    const std::vector<uint8_t> shot = pixels_of(b);
    for (size_t i = 0; i + 3 < shot.size(); i += 4) {
      const uint32_t px = uint32_t(shot[i]) << 16 | uint32_t(shot[i + 1]) << 8 | shot[i + 2];
      if (test::close_to(px, rgb, tolerance)) return true;
    }
    return false;
  }
  std::vector<uint8_t> pixels_of(const Box& b) {
    return display_.capture(x(b.left), y(b.top), b.right - b.left, b.bottom - b.top).pixels;
  }
  // Waits until the box shows other pixels than `before` (a text, not the renderer's dither of
  // one step); false when it never did.
  bool changes_from(const Box& b, const std::vector<uint8_t>& before,
                    test::Patience patience = {}) {
    return test::eventually([&] { return differs(pixels_of(b), before); }, patience);
  }
  static bool differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return true;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::abs(int(a[i]) - int(b[i])) > 40) return true;
    return false;
  }
  bool idle() { return shows({22, 736, 26, 740}, kIdle, 1); }
  bool busy() { return shows({22, 736, 26, 740}, kBusy, 1); }

  // The state text of install row i: right-aligned at x = 707.8, centred on 174 + 60.75 i.
  static Box state_of_row(int i) {
    const int y = 174 + int(60.75 * i);
    return {612, y - 9, 709, y + 9};
  }
  void show_install_page() {
    click(690, 34);
    move(300, 700);
    ASSERT_TRUE(shows({640, 16, 750, 22}, 0xFFF4DA)) << "the tab is selected";
  }
  void open_menu() {
    click(1000, 45);
    move(300, 700);
    ASSERT_TRUE(shows({800, 64, 1015, 175}, 0x07121F, 1));
  }

 private:
  test::XDisplay& display_;
  const test::XDisplay::Geometry& at_;
};

class PagesWindow : public test::LauncherProcess, public Screen {
 protected:
  PagesWindow() : Screen(display, at) {}
  using Screen::click;
  using Screen::move;
  using Screen::x;
  using Screen::y;

  static constexpr Box kStatusLine{38, 728, 880, 748};
  static constexpr Box kPillLabel{895, 22, 1010, 44};

  fs::path install_game() {
    steam.emplace(world);
    return steam->install_app(steam->steam_dir(), kBonelabAppId);
  }
  std::optional<test::FakeSteam> steam;
};

TEST_F(PagesWindow, InstallRowsShowTheirStatesAndFollowTheDisk) {
  const fs::path game = install_game();
  test::write_file(game / "version.dll", "");
  open(true);
  show_install_page();
  EXPECT_TRUE(shows(state_of_row(0), kIdle)) << "BONELAB: Détecté";
  EXPECT_TRUE(shows(state_of_row(2), kIdle)) << "MelonLoader: Détecté";
  EXPECT_TRUE(shows(state_of_row(1), kBusy)) << "SteamVR: À vérifier";
  EXPECT_FALSE(shows_now(state_of_row(1), kIdle));
  EXPECT_TRUE(shows(state_of_row(4), kBusy)) << "BoneLib: À vérifier";

  // The file goes while the page shows: the next frame, which the pointer brings, flips the row.
  fs::remove(game / "version.dll");
  move(610, 700);
  EXPECT_TRUE(shows(state_of_row(2), kBusy));
  EXPECT_FALSE(shows_now(state_of_row(2), kIdle));
  EXPECT_TRUE(shows_now(state_of_row(0), kIdle));
}

TEST_F(PagesWindow, InstallWithoutTheGameOpensSteamAndChangesNothingElse) {
  open(true);
  show_install_page();
  const auto status = pixels_of(kStatusLine);
  click(990, 103);
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://install/1592190"});
  move(300, 700);
  EXPECT_TRUE(idle());
  EXPECT_FALSE(changes_from(kStatusLine, status, {std::chrono::seconds(2)}))
      << "the status line kept its text";
  EXPECT_TRUE(shows(state_of_row(8), kIdle)) << "still the install page";
}

// The play world: the game in Steam, the player signed in, the backend serving the catalog, the
// packages and the private modules that an install needs.
class InstallJobWindow : public ::testing::Test, public Screen {
 protected:
  InstallJobWindow() : Screen(display, at) { play.world().install_fonts(); }

  void open() {
    pid = display.start(AVREL_TEST_LAUNCHER_EXE);
    id = display.wait_for_window(view::kWindowTitle);
    ASSERT_NE(id, 0u);
    at = display.geometry(id);
  }

  // The job checks that BONELAB is closed, which sees the whole machine.
  const int game_lock = machine_game_lock();
  test::PlayWorld play;
  test::XDisplay display;  // first to go: the launcher is stopped before its backend
  pid_t pid = -1;
  unsigned long id = 0;
  test::XDisplay::Geometry at;
};

TEST_F(InstallJobWindow, WithTheGameTheButtonRunsTheJobToTheVerifiedPack) {
  open();
  ASSERT_TRUE(test::eventually(
      [&] { return !play.backend().api().requests_to("/characters/api").empty() && idle(); },
      {std::chrono::seconds(20)}))
      << "signed in and idle";
  show_install_page();
  ASSERT_TRUE(shows(state_of_row(4), kBusy)) << "BoneLib to check";
  fs::remove(play.world().opened_log());
  click(990, 103);
  EXPECT_TRUE(busy());
  move(300, 700);
  EXPECT_TRUE(test::eventually([&] { return shows_now(state_of_row(7), kIdle) && idle(); },
                               {std::chrono::seconds(60)}))
      << "Riverside installed, the job done";
  for (int row : {2, 3, 4, 5, 6, 7}) EXPECT_TRUE(shows(state_of_row(row), kIdle)) << row;
  const Layout& layout = play.layout();
  EXPECT_TRUE(fs::exists(layout.game_dir / "version.dll"));
  EXPECT_TRUE(fs::exists(layout.code_pack_dir / "Mods" / "BoneLib.dll"));
  EXPECT_TRUE(fs::exists(layout.code_pack_dir / "dotnet" / "dotnet.exe"));
  EXPECT_FALSE(fs::exists(play.world().opened_log())) << "no Steam link with the game found";
}

TEST_F(PagesWindow, QuickAccessOpensTheFolderOrSaysItIsMissing) {
  open(true);
  show_install_page();
  click(932, 337);  // "Données Avrel RP"
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{world.data_dir().string()});

  const auto status = pixels_of(kStatusLine);
  click(932, 229);  // "Dossier BONELAB", with no game
  move(300, 700);
  EXPECT_TRUE(changes_from(kStatusLine, status)) << "Fichier ou dossier absent";
  EXPECT_EQ(world.wait_for_opened(1).size(), 1u);
}

TEST_F(PagesWindow, AMenuRowActsAloneAndNeverReachesThePageUnderIt) {
  open(true);
  show_install_page();
  // "Mods solo" lies over "Installer ou réparer".
  open_menu();
  click(950, 100);
  move(300, 700);
  EXPECT_TRUE(shows({935, 140, 1110, 170}, kBusy, 1)) << "the solo mods page's download button";
  EXPECT_TRUE(shows({705, 140, 735, 170}, 0x0D1C2C, 1)) << "and its load button";
  EXPECT_TRUE(shows({950, 95, 960, 105}, 0x0D1C2C, 1)) << "the menu closed over its token button";
  EXPECT_FALSE(fs::exists(world.opened_log())) << "the install button was not pressed";
}

TEST_F(PagesWindow, SignOutThenARestartSignedOutThenSignInAgain) {
  backend.set_auto_approve(true);
  open(false);
  ASSERT_TRUE(
      test::eventually([&] { return !backend.api().requests_to("/characters/api").empty(); },
                       {std::chrono::seconds(20)}));
  ASSERT_TRUE(idle());
  move(300, 700);
  const auto signed_in_label = pixels_of(kPillLabel);

  // "Déconnexion": the marker, the home page, "Connexion" on the pill.
  click(550, 34);  // to the character page first, to see the way back home
  move(300, 700);
  open_menu();
  click(907, 145);
  move(300, 700);
  ASSERT_TRUE(test::eventually([&] { return fs::exists(world.data_dir() / kSignedOutFile); }));
  EXPECT_EQ(test::read_file(world.data_dir() / kSignedOutFile), "1");
  EXPECT_TRUE(shows({410, 16, 470, 22}, 0xFFF4DA)) << "the home tab is selected";
  EXPECT_TRUE(changes_from(kPillLabel, signed_in_label));
  const auto signed_out_label = pixels_of(kPillLabel);

  // A restart opens signed out: no account is asked for, and the pill reads the same.
  const size_t asked = backend.api().requests_to("/characters/api").size();
  click(1108, 34);
  ASSERT_EQ(display.wait_exit(pid), 0);
  open(false);
  move(300, 700);
  EXPECT_TRUE(idle());
  EXPECT_TRUE(test::eventually([&] { return !differs(pixels_of(kPillLabel), signed_out_label); }));
  EXPECT_EQ(backend.api().requests_to("/characters/api").size(), asked);

  // "Connexion Discord" signs in again and removes the marker.
  open_menu();
  click(907, 145);
  move(300, 700);
  EXPECT_TRUE(test::eventually([&] { return !fs::exists(world.data_dir() / kSignedOutFile); },
                               {std::chrono::seconds(20)}));
  EXPECT_GT(backend.api().requests_to("/characters/api").size(), asked);
  EXPECT_TRUE(idle());
}

TEST_F(PagesWindow, SoloModsLoadAndInstallTheSampleSubscriptions) {
  machine_game_lock();
  backend.modio().add_sample_mods();
  open(true);
  open_menu();
  click(907, 93);  // "Mods solo"
  move(300, 700);
  const Box counts{26, 198, 420, 216}, first_state{900, 250, 1100, 284};
  ASSERT_TRUE(shows({935, 140, 1110, 170}, kBusy, 1));
  const auto no_counts = pixels_of(counts);

  click(300, 156);
  type(test::kModioToken);
  click(812, 155);  // "Charger mes abonnements"
  move(300, 700);
  EXPECT_TRUE(shows(first_state, kBusy)) << "the first subscription: À installer";
  EXPECT_TRUE(idle());
  EXPECT_TRUE(changes_from(counts, no_counts));
  const auto loaded_counts = pixels_of(counts);

  click(1022, 155);  // "Tout télécharger"
  move(300, 700);
  EXPECT_TRUE(
      test::eventually([&] { return shows_now(first_state, kIdle); }, {std::chrono::seconds(30)}))
      << "Installé";
  EXPECT_TRUE(idle());
  EXPECT_TRUE(changes_from(counts, loaded_counts));
  auto installed = scan_installed_mods();
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->size(), 3u);
  EXPECT_TRUE(fs::is_directory(game_data_dir() / "Mods"));
}

}  // namespace
}  // namespace avrel
