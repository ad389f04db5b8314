// The launcher's own window under Xvfb: the test build run as a child process against the fake
// backend, read back by pixels and driven with xdotool. Coordinates are window points of a 1140 ×
// 760 window.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "launcher_process.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using Geometry = test::XDisplay::Geometry;
using test::hex_text;

constexpr uint32_t kIdle = 0x40E6C7;
constexpr uint32_t kBusy = 0xFF6930;
constexpr uint32_t kCream = 0xFFF4DA;
constexpr uint32_t kTrack = 0x1C3042;

// White at alpha 21, premultiplied (81, 81, 81, 21), over a colour.
uint32_t under_white_21(uint32_t rgb) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const double c = 81 + double((rgb >> shift) & 255) * (1 - 21.0 / 255);
    out |= uint32_t(c + 0.5) << shift;
  }
  return out;
}

// The bright pixels of a 32 × 32 window button: its glyph, whatever the background.
std::vector<bool> glyph_mask(test::XDisplay& display, int x, int y) {
  const RgbaImage shot = display.capture(x, y, 32, 32);
  std::vector<bool> mask;
  for (size_t i = 0; i < shot.pixels.size(); i += 4)
    mask.push_back(shot.pixels[i] > 150 && shot.pixels[i + 1] > 150 && shot.pixels[i + 2] > 150);
  return mask;
}

using LauncherProcess = test::LauncherProcess;

TEST_F(LauncherProcess, OpensCentredWithItsIconIdleAndClosesByItsButton) {
  // Started in a folder of its own: nothing of the window is written there.
  const fs::path cwd = world.root() / "cwd";
  fs::create_directories(cwd);
  {
    struct InFolder {
      fs::path old = fs::current_path();
      explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
      ~InFolder() { fs::current_path(old); }
    } in_folder(cwd);
    open(true);
  }

  EXPECT_EQ(at.width, 1140);
  EXPECT_EQ(at.height, 760);
  EXPECT_EQ(at.x, (1600 - 1140) / 2);
  EXPECT_EQ(at.y, (1000 - 760) / 2);
  EXPECT_EQ(display.window_class(id), "Avrel RP/Avrel RP");
  EXPECT_EQ(display.cardinals(id, "_NET_WM_ICON", 2), (std::vector<unsigned long>{128, 120}));

  // Idle: the dot is the accent, and "Accueil" is the selected tab.
  EXPECT_EQ(hex_text(wait(24, 760 - 22, kIdle)), "40E6C7");
  EXPECT_EQ(hex_text(wait(444, 19, kCream)), "FFF4DA");
  // No job, no progress: the track alone.
  EXPECT_EQ(hex_text(pixel(300, 760 - 44)), hex_text(kTrack));
  // Text shows through the font atlas: "AVREL" lights part of its box, not all of it.
  const RgbaImage title = display.capture(x(24), y(20), 60, 24);
  size_t lit = 0;
  for (size_t i = 0; i < title.pixels.size(); i += 4)
    lit += title.pixels[i] > 200 && title.pixels[i + 1] > 200 && title.pixels[i + 2] > 180;
  EXPECT_GT(lit, 60u * 24 / 8);
  EXPECT_LT(lit, 60u * 24 * 3 / 4);

  // The close button's hover, beside its glyph.
  move(1097, 34);
  EXPECT_EQ(hex_text(wait(1096, 34, 0xFF876D)), "FF876D");
  display.xdotool({"click", "1"});
  EXPECT_EQ(display.wait_exit(pid), std::optional<int>(0));
  EXPECT_FALSE(fs::exists(world.data_dir() / "kiln-window-error.txt"));
  EXPECT_TRUE(fs::is_empty(cwd));  // no imgui.ini
}

TEST_F(LauncherProcess, BusyWhileDiscordWaitsAndAnnulerEndsTheSignIn) {
  open(false);  // no stored sign-in: the refresh opens Discord's page and waits for the player
  EXPECT_EQ(hex_text(wait(24, 760 - 22, kBusy)), "FF6930");
  const auto opened = world.wait_for_opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("/start?state="), std::string::npos);

  // "Annuler": the sign-in stops at its next poll and the job ends.
  click(1140 - 174, 760 - 22);
  EXPECT_EQ(hex_text(wait(24, 760 - 22, kIdle)), "40E6C7");
  EXPECT_EQ(backend.api().requests_to("/characters/api").size(), 0u);
  // With the job gone, so is its button: the panel shows where it was.
  move(600, 400);
  EXPECT_EQ(hex_text(wait(1140 - 220, 760 - 22, 0x07121F)), "07121F");
}

TEST_F(LauncherProcess, TabsSwitchThePageAndThePillTogglesItsMenu) {
  open(true);
  const Geometry start = at;

  // A press on "Personnage" that moves while held is a click on the tab, never a move.
  move(520, 34);
  display.xdotool({"mousedown", "1"});
  move(540, 38);
  move(560, 40);
  display.xdotool({"mouseup", "1"});
  EXPECT_EQ(hex_text(wait(600, 19, kCream)), "FFF4DA");
  const Geometry after = display.geometry(id);
  EXPECT_EQ(after.x, start.x);
  EXPECT_EQ(after.y, start.y);

  // The pill, seen with the pointer away: its fill shows only while the menu is open.
  move(600, 400);
  const int px = 1000, py = 50;
  const uint32_t closed = pixel(px, py);
  const uint32_t open_fill = under_white_21(closed);
  click(px, 45);
  move(600, 400);
  EXPECT_TRUE(test::close_to(wait(px, py, open_fill), open_fill, 2))
      << hex_text(pixel(px, py)) << " for " << hex_text(open_fill);

  // A press on "Installation" closes the menu and still switches the page.
  click(700, 30);
  move(600, 400);
  EXPECT_EQ(hex_text(wait(700, 19, kCream)), "FFF4DA");
  EXPECT_TRUE(test::close_to(wait(px, py, closed), closed, 2)) << hex_text(pixel(px, py));

  // Open again; Escape closes it.
  click(px, 45);
  move(600, 400);
  EXPECT_TRUE(test::close_to(wait(px, py, open_fill), open_fill, 2));
  display.xdotool({"key", "Escape"});
  EXPECT_TRUE(test::close_to(wait(px, py, closed), closed, 2)) << hex_text(pixel(px, py));
}

TEST_F(LauncherProcess, TitleBarDragMovesTheWindow) {
  open(true);
  const Geometry start = at;
  // The title bar, away from the title, the tabs, the pill and the buttons.
  const Geometry moved = display.drag(id, x(200), y(30), x(300), y(90), 10, [&](const Geometry& g) {
    return g.x == start.x + 100 && g.y == start.y + 60;
  });
  EXPECT_EQ(moved.x - start.x, 100);
  EXPECT_EQ(moved.y - start.y, 60);
  EXPECT_EQ(moved.width, 1140);
  EXPECT_EQ(moved.height, 760);
}

TEST_F(LauncherProcess, CornerDragResizesWithinTheMinimum) {
  open(true);
  const Geometry start = at;
  // The bottom-right corner, pulled in by 400 × 300: the window stops at 960 × 670.
  const Geometry resized =
      display.drag(id, x(1140 - 3), y(760 - 3), x(1140 - 403), y(760 - 303), 8,
                   [](const Geometry& g) { return g.width == 960 && g.height == 670; });
  EXPECT_EQ(resized.width, 960);
  EXPECT_EQ(resized.height, 670);
  EXPECT_EQ(resized.x, start.x);
  EXPECT_EQ(resized.y, start.y);
  // Drawn at its new size: the status bar follows the bottom edge.
  at = resized;
  EXPECT_EQ(hex_text(wait(400, 670 - 44, kTrack)), hex_text(kTrack));
}

TEST_F(LauncherProcess, LeftEdgeDragResizesWithinTheMinimumAndKeepsTheRightEdge) {
  open(true);
  const Geometry start = at;
  const Geometry resized = display.drag(id, x(2), y(300), x(402), y(300), 8,
                                        [](const Geometry& g) { return g.width == 960; });
  EXPECT_EQ(resized.width, 960);
  EXPECT_EQ(resized.height, 760);
  EXPECT_EQ(resized.x, start.x + 1140 - 960);
  EXPECT_EQ(resized.y, start.y);
}

// Minimise and maximise need a window manager.
TEST_F(LauncherProcess, UnderAWindowManagerMinimisesMaximisesAndRestores) {
  display.start_window_manager();
  open(true);
  const Geometry normal = at;
  ASSERT_EQ(normal.width, 1140);

  // The resize zones show their cursor: from a tab's pointing hand to the right edge.
  move(600, 400);
  const uint64_t first = display.cursor_digest();
  move(444, 34);
  const uint64_t hand = cursor_other_than(first);
  move(1140 - 2, 300);
  const uint64_t edge = cursor_other_than(hand);
  move(600, 400);
  const uint64_t arrow = cursor_other_than(edge);
  EXPECT_NE(edge, 0u);
  EXPECT_NE(arrow, 0u);
  EXPECT_NE(edge, arrow);

  const std::vector<bool> maximise_glyph = glyph_mask(display, x(1140 - 82), y(18));

  // Minimise, then the window manager brings it back.
  click(1140 - 116 + 16, 34);
  EXPECT_TRUE(test::eventually([&] { return !display.geometry(id).viewable; }));
  display.xdotool({"windowactivate", std::to_string(id)});
  EXPECT_TRUE(test::eventually([&] { return display.geometry(id).viewable; }));
  // Painted again once shown, though nothing in it changed.
  EXPECT_EQ(hex_text(wait(444, 19, kCream)), "FFF4DA");

  // Maximise: the whole screen, the restore glyph, and no resize zone at the edge.
  click(1140 - 82 + 16, 34);
  ASSERT_TRUE(test::eventually([&] {
    const Geometry g = display.geometry(id);
    return g.width == 1600 && g.height == 1000;
  }));
  at = display.geometry(id);
  EXPECT_TRUE(
      test::eventually([&] { return glyph_mask(display, x(1600 - 82), y(18)) != maximise_glyph; }));
  move(444 + 230, 34);  // "Accueil", which moved with the middle of the window
  const uint64_t hand_again = cursor_other_than(arrow);
  EXPECT_EQ(hand_again, hand);
  move(1600 - 2, 300);
  EXPECT_EQ(cursor_other_than(hand), arrow);

  // The same button restores the window where it was.
  click(1600 - 82 + 16, 34);
  ASSERT_TRUE(test::eventually([&] {
    const Geometry g = display.geometry(id);
    return g.width == 1140 && g.height == 760;
  }));
  at = display.geometry(id);
  EXPECT_EQ(at.x, normal.x);
  EXPECT_EQ(at.y, normal.y);
  move(600, 400);
  EXPECT_TRUE(
      test::eventually([&] { return glyph_mask(display, x(1140 - 82), y(18)) == maximise_glyph; }));

  // A double click on the title bar maximises, and another restores. The second is made
  // elsewhere on the bar: at the same place, soon after, the toolkit counts a third and a fourth
  // click, not a new double click.
  move(200, 30);
  display.xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  EXPECT_TRUE(test::eventually([&] { return display.geometry(id).width == 1600; }));
  at = display.geometry(id);
  move(300, 30);
  display.xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  EXPECT_TRUE(test::eventually([&] { return display.geometry(id).width == 1140; }));
}

// The launcher's window that sends itself a progress of 0.5 once its first refresh is busy (waiting
// for the player in Discord), as a worker's progress sink would.
TEST_F(LauncherProcess, ProgressAtHalfEndsAtTheMiddleOfTheWindow) {
  pid = display.start(AVREL_WINDOW_PROBE_EXE, {"0.5"});
  id = display.wait_for_window(view::kWindowTitle);
  ASSERT_NE(id, 0u);
  at = display.geometry(id);
  ASSERT_EQ(at.width, 1140);
  EXPECT_EQ(hex_text(wait(24, 760 - 22, kBusy)), "FF6930");
  // (0, h − 45)–(570, h − 43): the last lit pixel is 569, on both of the line's rows.
  EXPECT_EQ(hex_text(wait(569, 760 - 44, kIdle)), "40E6C7");
  EXPECT_EQ(hex_text(wait(569, 760 - 45, kIdle)), "40E6C7");
  EXPECT_EQ(hex_text(wait(0, 760 - 44, kIdle)), "40E6C7");
  EXPECT_EQ(hex_text(wait(570, 760 - 44, kTrack)), hex_text(kTrack));
  EXPECT_EQ(hex_text(wait(1139, 760 - 44, kTrack)), hex_text(kTrack));
}

}  // namespace
}  // namespace avrel
