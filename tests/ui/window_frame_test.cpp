/*
 * Checks the pure calculations behind the window: each resize or move is worked out from a
 * starting frame (x, y, width, height) and a pointer offset, sizes are fitted into a square, and
 * the theme's colours are read back from an ImGui style.
 */
#include "ui/view/window_frame.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "ui/view/colour.h"
#include "ui/view/theme.h"

namespace avrel::view {
namespace {

TEST(WindowFrame, ResizeFollowsThePointerWithinTheMinimum) {
  const WindowFrame start{100, 50, 1140, 760};
  struct Case {
    ResizeEdge edge;
    int dx, dy;
    WindowFrame want;
  };
  // Left and top drags move the origin and hold the opposite edge: the bottom lies at 50 + 760 =
  // 810, so a height stopped at 670 puts y at 140.
  const Case cases[] = {
      {ResizeEdge::right, 60, 9, {100, 50, 1200, 760}},
      {ResizeEdge::right, -500, 0, {100, 50, 960, 760}},
      {ResizeEdge::left, -40, 0, {60, 50, 1180, 760}},
      {ResizeEdge::left, 400, 0, {280, 50, 960, 760}},  // the right edge stays put
      {ResizeEdge::bottom, 0, 30, {100, 50, 1140, 790}},
      {ResizeEdge::top, 0, 200, {100, 140, 1140, 670}},
      {ResizeEdge::bottom_right, -300, -300, {100, 50, 960, 670}},
      {ResizeEdge::bottom_right, 10, 20, {100, 50, 1150, 780}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resized_frame(start, c.edge, c.dx, c.dy, 960, 670), c.want) << int(c.edge);
  EXPECT_EQ(moved_frame(start, -30, 12), (WindowFrame{70, 62, 1140, 760}));
}

TEST(WindowFrame, IconFitsWithin128KeepingProportions) {
  // The longer side becomes 128 and the other follows, 1216 × 128 / 1293 ≈ 120; at 5000 × 1 the
  // short side is held at 1 rather than rounding to 0.
  EXPECT_EQ(fit_within(1293, 1216, 128), (Size{128, 120}));
  EXPECT_EQ(fit_within(1216, 1293, 128), (Size{120, 128}));
  EXPECT_EQ(fit_within(64, 32, 128), (Size{64, 32}));  // never scaled up
  EXPECT_EQ(fit_within(5000, 1, 128), (Size{128, 1}));
  EXPECT_EQ(fit_within(0, 10, 128), (Size{}));
}

TEST(Theme, ColoursOnTheDarkStyleStoredPremultiplied) {
  ImGuiStyle style;
  apply_theme(style);
  auto packed = [&](ImGuiCol c) { return ImGui::ColorConvertFloat4ToU32(style.Colors[c]); };
  EXPECT_EQ(packed(ImGuiCol_Button), hex(0x1A2F42));
  EXPECT_EQ(packed(ImGuiCol_ButtonHovered), hex(0x214756));
  EXPECT_EQ(packed(ImGuiCol_TextSelectedBg), hex(0x0F6B6E));
  EXPECT_EQ(packed(ImGuiCol_FrameBg), hex(0x07121F));
  EXPECT_EQ(packed(ImGuiCol_WindowBg), hex(0x07121F));
  EXPECT_EQ(packed(ImGuiCol_Text), hex(0xFFF4DA));
  // A premultiplied channel cannot exceed its alpha; the margin absorbs float rounding.
  for (const ImVec4& c : style.Colors) {
    EXPECT_LE(c.x, c.w + 1e-6f);
    EXPECT_LE(c.y, c.w + 1e-6f);
    EXPECT_LE(c.z, c.w + 1e-6f);
  }
}

}  // namespace
}  // namespace avrel::view
