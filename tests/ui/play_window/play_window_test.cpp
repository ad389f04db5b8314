// "JOUER" in the launcher's own window under Xvfb, in the play world: the fake backend, Steam,
// game and SteamVR. The window plays as a player would, and the watcher it starts is the same
// test build. Window points of a 1140 × 760 window.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "../launcher_process.h"
#include "../window_ink.h"
#include "support/play_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::hex_text;

constexpr uint32_t kIdle = 0x40E6C7;
constexpr uint32_t kBusy = 0xFF6930;
constexpr uint32_t kMuted = 0xAEC2D3;

class PlayWindow : public ::testing::Test {
 protected:
  PlayWindow() {
    play.world().install_fonts();
    play.world().set_fake_game_lifetime(2500ms);
  }

  void open() {
    pid = display.start(AVREL_TEST_LAUNCHER_EXE);
    id = display.wait_for_window(view::kWindowTitle);
    ASSERT_NE(id, 0u);
    at = display.geometry(id);
  }
  int x(int wx) const { return at.x + wx; }
  int y(int wy) const { return at.y + wy; }
  uint32_t wait(int wx, int wy, uint32_t rgb) { return display.wait_for_pixel(x(wx), y(wy), rgb); }
  uint32_t pixel(int wx, int wy) { return display.pixel_rgb(x(wx), y(wy)); }

  // The status line's text as pixels, and the extent of its ink.
  RgbaImage status_line() { return display.capture(x(38), y(760 - 32), 1140 - 280, 20); }

  test::PlayWorld play;
  test::XDisplay display;  // first to go: the launcher is stopped before the world
  pid_t pid = -1;
  unsigned long id = 0;
  test::XDisplay::Geometry at;
};

TEST_F(PlayWindow, JouerRunsTheSessionAndTheStatusBarFollowsItsStages) {
  open();
  // Signed in: the account loads, its character is selected, the button reads "JOUER".
  ASSERT_EQ(hex_text(wait(24, 760 - 22, kIdle)), hex_text(kIdle));
  display.move_to(x(640), y(650));
  display.xdotool({"click", "1"});

  // Busy, and the line changes with each stage until the game runs.
  EXPECT_EQ(hex_text(wait(24, 760 - 22, kBusy)), hex_text(kBusy));
  std::set<std::vector<uint8_t>> lines;
  bool progress_seen = false;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    lines.insert(status_line().pixels);
    // The progress fill over the track, from the left.
    progress_seen = progress_seen || test::close_to(pixel(2, 760 - 44), kIdle, 2);
    if (play.world().fake_game_running()) break;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(play.world().fake_game_running());
  EXPECT_TRUE(progress_seen);
  // The game read what the watcher wrote for it.
  ASSERT_TRUE(test::eventually([&] { return play.world().fake_game_join_text().has_value(); }));
  play.world().stop_fake_game();

  // The session ends: idle again, with the end of the session in the line.
  EXPECT_EQ(hex_text(wait(24, 760 - 22, kIdle)), hex_text(kIdle));
  std::this_thread::sleep_for(300ms);
  lines.insert(status_line().pixels);
  // At least the start, a step of the install or the checks, the game and the end.
  EXPECT_GE(lines.size(), 4u);
  const auto ink = test::ink_columns(status_line(), kMuted, 30);
  ASSERT_TRUE(ink);
  const float shown = float(ink->second - ink->first + 1);
  EXPECT_NEAR(shown, test::text_width("Session terminée · Tes mods sont restaurés", 14, false), 4);
  EXPECT_EQ(play.backend().api().requests_to("/rp/ticket").size(), 1u);
  EXPECT_FALSE(fs::exists(play.layout().session_file));
}

}  // namespace
}  // namespace avrel
