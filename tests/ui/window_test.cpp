// A real window under Xvfb, drawn by the window backend and the widgets, read back by pixels and
// driven with xdotool.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/test_world.h"
#include "support/x_display.h"
#include "ui/view/window_backend.h"

namespace avrel {
namespace {

std::string hex_text(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// The demo window opened on a display of its own, in a world whose WINDIR holds the fonts.
struct DemoWindow {
  test::TestWorld world;
  test::XDisplay display;
  unsigned long id = 0;
  test::XDisplay::Geometry at;

  explicit DemoWindow(bool window_manager = false) {
    world.install_fonts();
    if (window_manager) display.start_window_manager();
    display.start(AVREL_VIEW_DEMO_EXE);
    id = display.wait_for_window("Avrel RP demo");
    at = display.geometry(id);
    wait(600, 400, 0x07121F);  // drawn once
  }
  // Screen point of a window point.
  int x(int window_x) const { return at.x + window_x; }
  int y(int window_y) const { return at.y + window_y; }
  std::string sx(int window_x) const { return std::to_string(x(window_x)); }
  std::string sy(int window_y) const { return std::to_string(y(window_y)); }
  uint32_t wait(int wx, int wy, uint32_t rgb) { return display.wait_for_pixel(x(wx), y(wy), rgb); }
  test::XDisplay::Geometry drag(
      int x0, int y0, int x1, int y1, int steps,
      const std::function<bool(const test::XDisplay::Geometry&)>& reached) {
    return display.drag(id, x0, y0, x1, y1, steps, reached);
  }
  void save(const char* file) {
    const RgbaImage shot = display.capture(at.x, at.y, at.width, at.height);
    stbi_write_png(file, int(shot.width), int(shot.height), 4, shot.pixels.data(),
                   int(shot.width) * 4);
  }
};

TEST(Window, PillColoursReadBackAndAClickActs) {
  DemoWindow demo;
  ASSERT_NE(demo.id, 0u);
  EXPECT_EQ(demo.at.width, 1140);
  EXPECT_EQ(demo.at.height, 760);
  EXPECT_EQ(hex_text(demo.wait(600, 400, 0x07121F)), "07121F");  // the panel
  EXPECT_EQ(hex_text(demo.wait(104, 115, 0x0D1C2C)), "0D1C2C");  // the pill at rest
  EXPECT_EQ(hex_text(demo.wait(320, 120, 0xFF6930)), "FF6930");

  // Hovered: (11, 23, 36) at alpha 209, premultiplied, over the panel's #07121F.
  demo.display.xdotool({"mousemove", demo.sx(150), demo.sy(104)});
  EXPECT_TRUE(test::close_to(demo.wait(104, 115, 0x0C1A29), 0x0C1A29, 1))
      << hex_text(demo.display.pixel_rgb(demo.x(104), demo.y(115)));

  demo.display.xdotool({"click", "1"});
  EXPECT_EQ(hex_text(demo.wait(320, 120, 0x40E6C7)), "40E6C7");
  if (const char* shot = std::getenv("AVREL_SCREENSHOT")) demo.save(shot);
}

// Each drag on a window of its own: a frame that comes late would otherwise take the pointer
// of the next gesture while it still holds the button of the last.
TEST(Window, TitleBarDragMovesTheWindow) {
  DemoWindow demo;
  ASSERT_NE(demo.id, 0u);
  const auto start = demo.at;
  // The title bar, away from the pill and the close button.
  const test::XDisplay::Geometry moved =
      demo.drag(demo.x(600), demo.y(30), demo.x(700), demo.y(90), 10,
                [&](const auto& g) { return g.x == start.x + 100 && g.y == start.y + 60; });
  EXPECT_EQ(moved.x - start.x, 100);
  EXPECT_EQ(moved.y - start.y, 60);
  EXPECT_EQ(moved.width, 1140);
  EXPECT_EQ(moved.height, 760);
}

TEST(Window, EdgeDragResizesWithinTheMinimum) {
  DemoWindow demo;
  ASSERT_NE(demo.id, 0u);
  const auto start = demo.at;
  // The right edge, pulled in by 400: the window stops at its minimum width of 960.
  const int edge_x = demo.x(start.width - 2), edge_y = demo.y(300);
  const test::XDisplay::Geometry resized = demo.drag(edge_x, edge_y, edge_x - 400, edge_y, 8,
                                                     [](const auto& g) { return g.width == 960; });
  EXPECT_EQ(resized.width, 960);
  EXPECT_EQ(resized.height, 760);
  EXPECT_EQ(resized.x, start.x);
  EXPECT_EQ(resized.y, start.y);
}

// A 960 × 670 window of the backend alone, on the display that is current.
Result<std::unique_ptr<view::WindowBackend>> open_backend() {
  view::WindowOptions options;
  options.title = "Avrel RP backend";
  options.width = 960;
  options.height = 670;
  options.min_width = 960;
  options.min_height = 670;
  return view::WindowBackend::open(options);
}

TEST(WindowBackend, WakesForAnotherThreadNeverSpinsAndItsHandleOutlivesIt) {
  test::XDisplay display;
  auto backend = open_backend();
  ASSERT_TRUE(backend) << backend.error().message();
  const Redraw handle = (*backend)->redraw_handle();

  std::atomic<int> frames{0};
  std::atomic<bool> done{false};
  // Until no frame came for 150 ms, within 5 s; false for a loop that never rests.
  auto rests = [&] {
    int last = frames.load();
    for (int i = 0; i < 33; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      if (frames.load() == last) return true;
      last = frames.load();
    }
    return false;
  };
  bool rested = false;
  int woken = 0;
  int idle_frames = -1;
  std::thread worker([&] {
    while (frames.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The frames that mapping, entering and focusing the window ask for come first.
    rested = rests();
    // Each request wakes the resting loop for a frame, and leaves nothing behind.
    for (int i = 0; i < 3; ++i) {
      const int before = frames.load();
      handle.request();
      for (int wait = 0; wait < 1000 && frames.load() == before; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (frames.load() > before) ++woken;
    }
    const int before = frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    idle_frames = frames.load() - before;
    done = true;
    handle.request();
  });
  (*backend)->run([&](float, float) {
    ++frames;
    if (done) (*backend)->close();
  });
  worker.join();
  EXPECT_TRUE(rested);
  EXPECT_EQ(woken, 3);
  EXPECT_EQ(idle_frames, 0);

  backend->reset();
  // The window is gone: the handle does nothing, from any thread.
  std::thread late([handle] { handle.request(); });
  late.join();
  handle.request();
}

TEST(WindowBackend, APressSeenByALateFrameLandsWhereTheButtonWentDown) {
  test::XDisplay display;
  auto backend = open_backend();
  ASSERT_TRUE(backend) << backend.error().message();
  int frames = 0;
  std::optional<view::Point> pressed;
  (*backend)->run([&](float, float) {
    ++frames;
    const view::PointerFrame pointer = (*backend)->pointer();
    if (pointer.primary_pressed && !pressed) pressed = pointer.position;
    if (frames == 1) {
      // While this frame is busy the pointer goes to (100, 200), presses there and moves on:
      // the next frame gets all of it at once.
      const view::WindowFrame at = (*backend)->frame();
      auto move = [&](int x, int y) {
        display.xdotool({"mousemove", std::to_string(at.x + x), std::to_string(at.y + y)});
      };
      move(100, 200);
      display.xdotool({"mousedown", "1"});
      move(400, 300);
    }
    if (pressed || frames > 200)
      (*backend)->close();
    else
      (*backend)->request_redraw_within(std::chrono::milliseconds(10));
  });
  ASSERT_TRUE(pressed.has_value());
  EXPECT_EQ(pressed->x, 100);
  EXPECT_EQ(pressed->y, 200);
}

TEST(WindowBackend, AQuickClickIsFollowedByAFrameThatShowsWhatItsReleaseChanged) {
  test::XDisplay display;
  auto backend = open_backend();
  ASSERT_TRUE(backend) << backend.error().message();
  const Redraw handle = (*backend)->redraw_handle();
  std::atomic<int> frames{0};
  std::atomic<int> released_at{0};
  std::atomic<bool> done{false};
  std::thread closer;
  (*backend)->run([&](float, float) {
    const int frame = ++frames;
    if (done) return (*backend)->close();
    if (frame == 1) {
      // Press and release while this frame is busy: the next frames get both at once.
      const view::WindowFrame at = (*backend)->frame();
      display.xdotool({"mousemove", std::to_string(at.x + 300), std::to_string(at.y + 300)});
      display.xdotool({"click", "1"});
    }
    if ((*backend)->pointer().primary_released && released_at == 0) {
      released_at = frame;
      closer = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        done = true;
        handle.request();
      });
    }
  });
  if (closer.joinable()) closer.join();
  ASSERT_GT(released_at.load(), 0);
  // The frames after the release, before the closing request: at least the one that shows it.
  EXPECT_GE(frames.load() - 1 - released_at.load(), 1);
}

}  // namespace
}  // namespace avrel
