#include "ui/view/window_chrome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imgui_frame.h"
#include "pointer_frames.h"
#include "recording_window.h"

namespace avrel::view {
namespace {

using test::RecordingWindow;

using test::at;
using test::held;
using test::pressed;
using test::released;

// One frame of the chrome at 1140 × 760.
CursorShape chrome_frame(test::ImGuiFrame& frame, RecordingWindow& window, const PointerFrame& p,
                         bool maximised = false) {
  Region& region = frame.begin(p);
  // The zones come after the drag area because the later item wins where they overlap; swapped,
  // the top edge would move the window.
  title_drag_area(region, window, 1140, maximised);
  window_resize_zones(region, window, 1140, 760, maximised);
  const CursorShape cursor = frame.cursor();
  frame.end();
  return cursor;
}

TEST(WindowChrome, ResizeZonesInTheirOrderWithTheirCursors) {
  // With the size 1140 × 760, the edges are 5 thick and the corner is a 14 × 14 square.
  const auto zones = resize_zones(1140, 760);
  EXPECT_EQ(zones[0].rect, (Rect{1135, 6, 1140, 746}));
  EXPECT_EQ(zones[1].rect, (Rect{0, 6, 5, 746}));
  EXPECT_EQ(zones[2].rect, (Rect{5, 755, 1125, 760}));
  EXPECT_EQ(zones[3].rect, (Rect{5, 0, 1135, 5}));
  EXPECT_EQ(zones[4].rect, (Rect{1126, 746, 1140, 760}));

  test::ImGuiFrame frame;
  RecordingWindow window;
  struct Case {
    Point p;
    CursorShape cursor;
    std::string asked;
  };
  const Case cases[] = {
      {{1138, 300}, CursorShape::resize_horizontal, "resize 0"},
      {{2, 300}, CursorShape::resize_horizontal, "resize 1"},
      {{500, 758}, CursorShape::resize_vertical, "resize 2"},
      {{500, 2}, CursorShape::resize_vertical, "resize 3"},  // over the drag area's top
      {{1137, 757}, CursorShape::resize_nwse, "resize 4"},   // the corner over both edges
  };
  for (const Case& c : cases) {
    window.asked.clear();
    // This frame only makes the items known to the hit layer; the next one's cursor is the one to
    // trust.
    chrome_frame(frame, window, at(c.p.x, c.p.y));
    EXPECT_EQ(chrome_frame(frame, window, at(c.p.x, c.p.y)), c.cursor) << c.asked;
    chrome_frame(frame, window, pressed(at(c.p.x, c.p.y)));
    // The press alone asks for the resize, with no movement, and asks once.
    EXPECT_EQ(window.asked, std::vector<std::string>{c.asked});
    // A frame without a pointer separates this case from the next.
    chrome_frame(frame, window, {});
  }
}

TEST(WindowChrome, TitleBarMovesAndItsDoubleClickToggles) {
  test::ImGuiFrame frame;
  RecordingWindow window;
  chrome_frame(frame, window, at(600, 30));
  const PointerFrame press = pressed(at(600, 30));
  chrome_frame(frame, window, press);
  // Unlike a resize zone, the title bar waits for the pointer to travel, which leaves room for a
  // double click.
  EXPECT_TRUE(window.asked.empty());
  chrome_frame(frame, window, held(at(640, 30), 40));
  EXPECT_EQ(window.asked, std::vector<std::string>{"move"});
  chrome_frame(frame, window, at(640, 30));

  window.asked.clear();
  PointerFrame second = press;
  second.primary_double_clicked = true;
  chrome_frame(frame, window, second);
  EXPECT_EQ(window.asked, std::vector<std::string>{"maximise"});
  window.asked.clear();
  // Lifts the button before the second press, now with the maximised flag that turns the same
  // gesture into a restore.
  chrome_frame(frame, window, at(600, 30), true);
  chrome_frame(frame, window, second, true);
  EXPECT_EQ(window.asked, std::vector<std::string>{"restore"});

  // Maximised: no resize zone, the edge is the title bar's or nothing's.
  window.asked.clear();
  EXPECT_EQ(chrome_frame(frame, window, at(1138, 300), true), CursorShape::arrow);
}

}  // namespace
}  // namespace avrel::view
