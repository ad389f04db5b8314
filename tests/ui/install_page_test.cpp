// The install page frame by frame without a window, in a fake Steam world: its geometry, the rows'
// states as painted, a change on disk showing in the next frame, and its buttons.
#include "ui/view/pages/install_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/files.h"
#include "panel_driver.h"
#include "setup/steam.h"
#include "support/fake_steam.h"
#include "ui/jobs.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {
namespace fs = std::filesystem;

// Checks the install page in two ways: its layout functions directly, against numbers for given
// window sizes, then whole frames drawn by the panel driver. The frame tests change the fake disk
// or move the pointer, draw, and read back colours, texts, the cursor and app state. They find
// their targets through the same layout functions, so the fixed numbers here are what pins the
// positions themselves.
TEST(InstallPageGeometry, FollowsTheWindowsSize) {
  EXPECT_EQ(install_button_rect(1140), (Rect{868, 81, 1112, 125}));
  EXPECT_FLOAT_EQ(install_rows_panel_rect(1140, 760).right, 731.8f);
  EXPECT_EQ(install_rows_panel_rect(1140, 760).bottom, 686);
  EXPECT_FLOAT_EQ(install_state_right(1140), 707.8f);
  EXPECT_FLOAT_EQ(quick_access_panel_rect(1140, 760).left, 749.8f);
  EXPECT_FLOAT_EQ(quick_access_rect(0, 1140).left, 763.8f);
  EXPECT_EQ(quick_access_rect(0, 1140).right, 1101);
  EXPECT_EQ(quick_access_rect(3, 1140).top, 370);
  EXPECT_EQ(quick_access_rect(3, 1140).bottom, 413);
  EXPECT_FLOAT_EQ(install_note_rect(1140).left, 769.8f);
  EXPECT_EQ(install_note_rect(1140).bottom, 570);
  // Row 0 stays at 174 and row 8 sits 100 above the bottom edge, with the rest evenly spaced. At h
  // = 670 the step is (570 − 174) / 8 = 49.5, so row 1 is at 223.5; at 760 it is 60.75.
  struct Case {
    float h;
    size_t row;
    float y;
  } cases[] = {{670, 0, 174}, {670, 1, 223.5f}, {670, 8, 570}, {760, 1, 234.75f}, {760, 8, 660}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(install_row_y(c.row, c.h), c.y) << c.h << " " << c.row;
}

class InstallPage : public test::PanelDriver {
 protected:
  InstallPage() { app.page = Page::Install; }

  // Until this is called there is no Steam in the world, which the tests of a missing game rely
  // on. Returns the game's folder.
  fs::path install_game() {
    steam.emplace(world);
    return steam->install_app(steam->steam_dir(), kBonelabAppId);
  }
  // The state text's column on row i.
  Rect state_cell(size_t i) const {
    // At 1140 × 760, row 2 is centred on 295.5, so its cell is (617.8, 285.5)–(708.3, 305.5). Rows
    // are 60.75 apart there, so a 20-point cell can't pick up a neighbour's colour.
    const float y = install_row_y(i, h);
    return {install_state_right(w) - 90, y - 10, install_state_right(w) + 0.5f, y + 10};
  }
  // A cell with no state text fails both this and row_to_check, so tests check the pair to tell a
  // flipped state from a missing one.
  bool row_detected(size_t i) const { return painted(kAccent, state_cell(i)); }
  bool row_to_check(size_t i) const { return painted(kAction, state_cell(i)); }

  std::optional<test::FakeSteam> steam;
};

TEST_F(InstallPage, PaintsTheRowsAsTheDiskStandsAndFollowsItFrameByFrame) {
  const fs::path game = install_game();
  // An empty file is enough: the row goes by its presence, not its content.
  test::write_file(game / "version.dll", "");
  hover(300, 400);
  EXPECT_TRUE(painted_text("INSTALLATION", 26, true));
  EXPECT_TRUE(painted_text("ACCÈS RAPIDE", 16, true));
  const auto detected = find_text("Détecté", 15);
  ASSERT_TRUE(detected);
  EXPECT_EQ(detected->colour, kAccent);
  EXPECT_NEAR(detected->box.right, install_state_right(w), 1.5);
  EXPECT_NEAR(detected->box.centre().y, install_row_y(0, h), 6);
  const auto to_check = find_text("À vérifier", 15);
  ASSERT_TRUE(to_check);
  EXPECT_EQ(to_check->colour, kAction);
  const auto melon = find_text("MelonLoader", 16);
  ASSERT_TRUE(melon);
  EXPECT_NEAR(melon->box.left, 48, 2);
  EXPECT_NEAR(melon->box.centre().y, install_row_y(2, h), 6);

  // BONELAB, MelonLoader and the personal profile are in place; the rest is to check.
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const bool in_place = i == 0 || i == 2 || i == 8;
    EXPECT_EQ(row_detected(i), in_place);
    EXPECT_EQ(row_to_check(i), !in_place);
  }

  // A file removed shows in the very next frame, as does a session starting.
  fs::remove(game / "version.dll");
  // Row 8 counts as in place only while no session is there, so adding this file turns it back to
  // "to check".
  test::write_file(world.data_dir() / "session.json", "{}");
  frame(test::at(300, 400));
  EXPECT_TRUE(row_to_check(2));
  EXPECT_TRUE(row_to_check(8));
  EXPECT_FALSE(row_detected(2) || row_detected(8));
}

TEST_F(InstallPage, TheInstallButtonOpensSteamWithoutTheGameAndStartsTheJobWithIt) {
  const Point button = install_button_rect(w).centre();
  hover(button.x, button.y);
  EXPECT_EQ(cursor, CursorShape::pointing_hand);
  EXPECT_TRUE(painted(dimmed(kAction), install_button_rect(w)));
  EXPECT_TRUE(painted_text("Installer ou réparer", 15));
  const std::string status = app.status_text;
  click(button.x, button.y);
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.status_text, status);
  // The exact list also proves that the click opened one link only.
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://install/1592190"});

  install_game();
  click(button.x, button.y);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Préparation de l’installation…");
  // Cancelled first, so that waiting for the job's end doesn't need a full install.
  cancel_job(app);
  finish_job();
  // The log still holds the first click's link, so a size of 1 means the second click added none.
  EXPECT_EQ(world.wait_for_opened(1).size(), 1u) << "no second Steam link";
}

TEST_F(InstallPage, QuickAccessOpensTheFolderOrSaysItIsMissing) {
  const Rect first = quick_access_rect(0, w), data = quick_access_rect(2, w);
  hover(first.centre().x, first.centre().y);
  EXPECT_TRUE(painted_text("Dossier BONELAB", 15));
  EXPECT_TRUE(painted_text("Journal MelonLoader", 15));
  EXPECT_TRUE(painted(dimmed(kPanel), first));
  click(first.centre().x, first.centre().y);
  EXPECT_EQ(app.status_text, "Fichier ou dossier absent");

  click(data.centre().x, data.centre().y);
  // The single entry also shows that the click on the missing folder opened nothing.
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{app_data_dir().string()});
}

TEST_F(InstallPage, TheNoteIsWrappedInItsRegionInTheMutedColour) {
  hover(300, 400);
  const Rect note = install_note_rect(w);
  EXPECT_TRUE(painted(kMuted, {note.left, note.top, note.right, note.top + 20}));
  // Starts 35 points down, below the first line's strip, so a note left on one line would fail
  // here.
  EXPECT_TRUE(painted(kMuted, {note.left, note.top + 35, note.right, note.bottom}))
      << "wrapped onto further lines";
  // Begins half a point past the region, so that text reaching its right edge isn't taken for
  // overflow.
  EXPECT_FALSE(painted(kMuted, {note.right + 0.5f, 440, w, 580}));
}

}  // namespace
}  // namespace avrel::view
