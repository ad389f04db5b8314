// The launcher's own window under Xvfb: the test build run as a child process against the fake
// backend, read back by pixels and driven with xdotool. Coordinates are window points, from the
// window's top-left corner.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fake_backend.h"
#include "support/test_ca.h"
#include "support/test_seam.h"
#include "support/test_world.h"
#include "support/waiting.h"
#include "support/x_display.h"
#include "ui/view/launcher_window.h"

namespace avrel::test {

inline std::string hex_text(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// A window of the launcher on a display of its own, with the fonts and a fake browser, and a
// world and backend that the test build reaches.
class LauncherProcess : public ::testing::Test {
 protected:
  using Geometry = XDisplay::Geometry;
  static constexpr uint32_t kTrack = 0x1C3042;  // the status bar's track, drawn on every page

  LauncherProcess() {
    write_file(ca, test_ca().pem());
    world.install_fonts();
    world.install_fake_xdg_open();
  }

  // Signed out, the window starts no account refresh and stays idle. Returns once it is drawn.
  void open(bool signed_out, const std::vector<std::string>& args = {}) {
    if (signed_out) write_file(world.data_dir() / "signed-out", "1");
    pid = display.start(AVREL_TEST_LAUNCHER_EXE, args);
    id = display.wait_for_window(view::kWindowTitle);
    ASSERT_NE(id, 0u);
    at = display.geometry(id);
    ASSERT_EQ(hex_text(wait(600, at.height - 44, kTrack)), hex_text(kTrack));
  }

  int x(int wx) const { return at.x + wx; }
  int y(int wy) const { return at.y + wy; }
  // The pixel once it shows that colour, or what it shows when the wait gives up.
  uint32_t wait(int wx, int wy, uint32_t rgb) { return display.wait_for_pixel(x(wx), y(wy), rgb); }
  uint32_t pixel(int wx, int wy) { return display.pixel_rgb(x(wx), y(wy)); }
  void move(int wx, int wy) { display.move_to(x(wx), y(wy)); }
  void click(int wx, int wy) {
    move(wx, wy);
    display.xdotool({"click", "1"});
  }
  // Types into the focused field, as the keyboard would.
  void type(const std::string& text) { display.xdotool({"type", "--delay", "40", text}); }
  void key(const std::string& name) { display.xdotool({"key", name}); }
  // The pointer's look once it has changed from `from`; 0 when it did not.
  uint64_t cursor_other_than(uint64_t from) {
    uint64_t now = 0;
    eventually([&] { return (now = display.cursor_digest()) != from; });
    return now == from ? 0 : now;
  }

  TestWorld world;
  FakeBackend backend;
  const std::filesystem::path ca = world.root() / "ca.pem";
  TestBuildVariables variables{backend.routes(), ca};
  XDisplay display;  // first to go: the launcher is stopped before its backend
  pid_t pid = -1;
  unsigned long id = 0;
  Geometry at;
};

}  // namespace avrel::test
