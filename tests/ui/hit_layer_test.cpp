#include "ui/view/hit_layer.h"

#include <gtest/gtest.h>
#include "pointer_frames.h"

namespace avrel::view {
namespace {

using test::at;
using test::held;
using test::pressed;
using test::released;

// The title bar's drag area with a tab over it, as the panel adds them: the later one on top.
struct TwoItems {
  // Kept across frames, as it remembers the topmost item and the press under way.
  HitLayer hits;
  Response drag_area, tab;
  void frame(const PointerFrame& p) {
    hits.begin_frame(p);
    drag_area = hits.interact(1, {6, 4, 1134, 60}, Sense::click_and_drag);
    // The tab lies wholly inside the drag area: (400, 30) is in both, (200, 30) in the drag area
    // alone.
    tab = hits.interact(2, {384, 16, 488, 52}, Sense::click);
  }
};

TEST(HitLayer, TheItemAddedLaterTakesThePointer) {
  TwoItems ui;
  ui.frame(at(400, 30));  // first frame: nothing known yet, both hold the point
  ui.frame(at(400, 30));
  EXPECT_TRUE(ui.tab.hovered);
  EXPECT_FALSE(ui.drag_area.hovered);
  ui.frame(at(200, 30));
  EXPECT_TRUE(ui.drag_area.hovered);
  EXPECT_FALSE(ui.tab.hovered);
}

TEST(HitLayer, AClickOnTheTabNeverStartsAMove) {
  TwoItems ui;
  ui.frame(at(400, 30));
  ui.frame(pressed(at(400, 30)));
  EXPECT_FALSE(ui.drag_area.drag_started);
  ui.frame(held(at(430, 34), 30));  // the pointer moves well past the drag threshold
  EXPECT_FALSE(ui.drag_area.drag_started);
  EXPECT_FALSE(ui.drag_area.dragged);
  ui.frame(released(at(430, 34)));
  // The click comes at the release, 30 to the right of the press but still on the tab.
  EXPECT_TRUE(ui.tab.clicked);
  EXPECT_FALSE(ui.drag_area.clicked);
}

TEST(HitLayer, ADragStartsPastTheThresholdAndIsNoClick) {
  TwoItems ui;
  ui.frame(at(200, 30));
  ui.frame(pressed(at(200, 30)));
  EXPECT_FALSE(ui.drag_area.drag_started);
  // A move of 3 is still within the threshold; the 10 below is past it.
  ui.frame(held(at(203, 30), 3));
  EXPECT_FALSE(ui.drag_area.drag_started);
  ui.frame(held(at(210, 30), 10));
  EXPECT_TRUE(ui.drag_area.drag_started);
  ui.frame(held(at(420, 30), 220));  // over the tab now: the drag keeps the pointer
  // The start is reported for one frame only; later frames report dragged.
  EXPECT_FALSE(ui.drag_area.drag_started);
  EXPECT_TRUE(ui.drag_area.dragged);
  EXPECT_FALSE(ui.tab.hovered);
  ui.frame(released(at(420, 30)));
  EXPECT_FALSE(ui.drag_area.clicked);
  // The button came up over the tab, but the press was not made there.
  EXPECT_FALSE(ui.tab.clicked);
}

TEST(HitLayer, DragSenseStartsAtThePressAndDoubleClickComesOnThePress) {
  HitLayer hits;
  auto frame = [&](const PointerFrame& p) {
    hits.begin_frame(p);
    // Sense::drag has no click to tell apart, so it needs no threshold.
    return hits.interact(7, {0, 0, 5, 600}, Sense::drag);
  };
  frame(at(2, 300));
  EXPECT_TRUE(frame(pressed(at(2, 300))).drag_started);

  HitLayer title;
  title.begin_frame(at(200, 30));
  title.interact(1, {6, 4, 1134, 60}, Sense::click_and_drag);
  PointerFrame second = pressed(at(200, 30));
  second.primary_double_clicked = true;
  title.begin_frame(second);
  EXPECT_TRUE(title.interact(1, {6, 4, 1134, 60}, Sense::click_and_drag).double_clicked);
}

TEST(HitLayer, ABlockTakesThePointerFromWhatLiesUnder) {
  HitLayer hits;
  // The response under the block is made before the block is added, so only the second frame can
  // know of it.
  for (int i = 0; i < 2; ++i) {
    hits.begin_frame(at(50, 50));
    const Response under = hits.interact(1, {0, 0, 100, 100}, Sense::click);
    hits.block(2, {40, 40, 60, 60});
    if (i == 1) {
      EXPECT_FALSE(under.hovered);
    }
  }
  EXPECT_EQ(hits.top(), std::optional<WidgetId>(2));
}

TEST(HitLayer, UnknownPointerHoversNothing) {
  HitLayer hits;
  hits.begin_frame({});
  EXPECT_FALSE(hits.interact(1, {0, 0, 100, 100}, Sense::click).hovered);
  hits.begin_frame({});
  EXPECT_FALSE(hits.top());
}

TEST(HitLayer, AClippedItemTakesThePointerOnlyWhereItShows) {
  // A row half scrolled out of its area at y = 100, over a button outside the area.
  HitLayer hits;
  Response button, row;
  auto frame = [&](const PointerFrame& p) {
    hits.begin_frame(p);
    button = hits.interact(1, {0, 80, 200, 98}, Sense::click);
    hits.push_clip({0, 100, 200, 300});
    row = hits.interact(2, {0, 70, 200, 130}, Sense::click);
    // Wholly out of view: nothing to hover, nothing to press.
    EXPECT_FALSE(hits.interact(3, {0, 310, 200, 340}, Sense::click).hovered);
    hits.pop_clip();
  };
  for (const PointerFrame& p : {at(50, 90), at(50, 90), pressed(at(50, 90)), released(at(50, 90))})
    frame(p);
  EXPECT_TRUE(button.clicked);
  EXPECT_FALSE(row.clicked);
  for (const PointerFrame& p :
       {at(50, 120), at(50, 120), pressed(at(50, 120)), released(at(50, 120))})
    frame(p);
  EXPECT_TRUE(row.clicked);
  EXPECT_FALSE(button.clicked);
  frame(at(50, 320));
  frame(at(50, 320));
  EXPECT_FALSE(hits.top());
}

}  // namespace
}  // namespace avrel::view
