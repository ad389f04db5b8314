// The main panel, frame by frame without a window: its geometry, what each press does, and what
// it paints, read back from the toolkit's draw list.
#include "ui/view/main_panel.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>

#include "api/auth_session.h"
#include "panel_driver.h"
#include "ui/view/colour.h"
#include "ui/view/page_background.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {

using test::at;
using test::held;
using test::pressed;
using test::released;

TEST(MainPanelGeometry, FollowsTheWindowsWidth) {
  EXPECT_EQ(status_line_chars(960), 88u);
  EXPECT_EQ(status_line_chars(1140), 111u);
  EXPECT_EQ(status_line_chars(278), 0u);
  EXPECT_EQ(status_line_chars(100), 0u);  // a negative count gives 0
  const std::string whole(88, 'a'), longer(89, 'a');
  EXPECT_EQ(truncate_chars(whole, status_line_chars(960)), whole);
  EXPECT_EQ(truncate_chars(longer, status_line_chars(960)), std::string(87, 'a') + "…");

  EXPECT_EQ(account_pill_centre_x(1069), 900);
  EXPECT_FALSE(shows_account_label(1069));
  EXPECT_EQ(account_pill_centre_x(1070), 805);
  EXPECT_TRUE(shows_account_label(1070));
  EXPECT_EQ(account_pill_rect(1140), (Rect{854, 12, 1019, 56}));
  EXPECT_EQ(account_menu_rect(1140), (Rect{795, 62, 1019, 176}));

  EXPECT_EQ(tab_rect(0, 1140), (Rect{384.5f, 16, 488.5f, 52}));
  EXPECT_EQ(tab_rect(1, 1140).left, tab_rect(0, 1140).right);
  EXPECT_EQ(tab_rect(2, 1140).left, tab_rect(1, 1140).right);
  EXPECT_EQ(tab_rect(2, 1140).right, 1140 / 2 + 185.5f);
  EXPECT_EQ(window_button_rect(0, 1140), (Rect{1024, 18, 1056, 50}));
  EXPECT_EQ(window_button_rect(2, 1140), (Rect{1092, 18, 1124, 50}));
  EXPECT_EQ(maximise_glyph(false), U'\uE922');
  EXPECT_EQ(maximise_glyph(true), U'\uE923');
  EXPECT_EQ(version_line(), "AVREL   /   0.9.18");
}

TEST(MainPanelGeometry, CoverFitCropsTheOverflowingSidesEqually) {
  EXPECT_EQ(cover_uv(200, 100, 100, 100), (Rect{0.25f, 0, 0.75f, 1}));
  EXPECT_EQ(cover_uv(100, 200, 100, 100), (Rect{0, 0.25f, 1, 0.75f}));
  EXPECT_EQ(cover_uv(300, 150, 600, 300), (Rect{0, 0, 1, 1}));
  // The poster at the window's first size: its height fills, its sides are cut.
  const Rect uv = cover_uv(1774, 887, 1140, 760);
  EXPECT_FLOAT_EQ(uv.top, 0);
  EXPECT_FLOAT_EQ(uv.bottom, 1);
  EXPECT_NEAR(uv.left, 0.125f, 1e-4);
  EXPECT_NEAR(uv.right, 0.875f, 1e-4);
}

TEST(AccountMenu, APressOutsideThePillAndTheMenuArea) {
  const Rect pill = account_pill_rect(1140);
  PointerFrame right_button = at(600, 400);
  right_button.any_pressed = true;
  PointerFrame nowhere;
  nowhere.any_pressed = true;
  struct Case {
    const char* what;
    PointerFrame pointer;
    bool outside;
  };
  const Case cases[] = {
      {"on the page", pressed(at(600, 400)), true},
      {"on the pill", pressed(at(900, 30)), false},
      {"menu's top-left corner", pressed(at(795, 62)), false},
      {"menu's bottom-right corner", pressed(at(1019, 176)), false},
      {"left of the menu", pressed(at(794.9f, 100)), true},
      {"right of the menu", pressed(at(1019.5f, 100)), true},
      {"below the menu", pressed(at(900, 176.5f)), true},
      {"another button", right_button, true},
      {"no press", at(600, 400), false},
      {"no known position", nowhere, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pointer_outside_account_menu(c.pointer, pill, 1140), c.outside) << c.what;
}

using MainPanel = test::PanelDriver;

TEST_F(MainPanel, ATabClickSelectsItsPageInThatFrameAndNeverMovesTheWindow) {
  const Rect personnage = tab_rect(1, 1140);
  hover(550, 34);
  EXPECT_EQ(cursor, CursorShape::pointing_hand);
  EXPECT_TRUE(painted(white_alpha(18), personnage));  // hovered, not selected
  EXPECT_TRUE(painted(kText, tab_rect(0, 1140)));     // "Accueil" is selected

  // The press moves well past the drag threshold while held, and is released on the tab.
  frame(pressed(at(550, 34)));
  frame(held(at(580, 40), 31));
  frame(released(at(580, 40)));
  EXPECT_EQ(app.page, Page::Character);
  EXPECT_TRUE(painted(kText, personnage));  // already drawn selected
  EXPECT_FALSE(painted(kText, tab_rect(0, 1140)));
  EXPECT_TRUE(window.asked.empty());

  // The solo-mods page has no tab: none is selected.
  app.page = Page::SoloMods;
  hover(600, 400);
  for (size_t i = 0; i < std::size(kTabs); ++i) EXPECT_FALSE(painted(kText, tab_rect(i, 1140)));
}

TEST_F(MainPanel, ThePillTogglesTheMenuAndAPressOutsideClosesItAndStillActs) {
  const Rect pill = account_pill_rect(1140);
  hover(600, 400);
  EXPECT_FALSE(painted(white_alpha(21), pill));
  EXPECT_TRUE(painted_glyph(U'\uE70D', 11));

  click(950, 34);
  EXPECT_TRUE(app.account_menu_open);
  hover(600, 400);
  EXPECT_TRUE(painted(white_alpha(21), pill));  // open, not hovered
  EXPECT_TRUE(painted_glyph(U'\uE70E', 11));
  EXPECT_FALSE(painted_glyph(U'\uE70D', 11));

  // A press in the menu's area keeps it open.
  click(900, 120);
  EXPECT_TRUE(app.account_menu_open);

  // A press on "Installation" closes it at once, and its click still switches the page.
  hover(700, 34);
  frame(pressed(at(700, 34)));
  EXPECT_FALSE(app.account_menu_open);
  frame(released(at(700, 34)));
  EXPECT_EQ(app.page, Page::Install);

  // Escape closes it; so does a second click on the pill.
  click(950, 34);
  ASSERT_TRUE(app.account_menu_open);
  frame(at(600, 400), false, true);
  EXPECT_FALSE(app.account_menu_open);
  click(950, 34);
  ASSERT_TRUE(app.account_menu_open);
  click(950, 34);
  EXPECT_FALSE(app.account_menu_open);
  hover(600, 400);
  EXPECT_TRUE(painted_glyph(U'\uE70D', 11));
}

TEST_F(MainPanel, WindowButtonsAskTheWindowAndMaximisedHasNoResizeZones) {
  hover(1108, 22);
  EXPECT_EQ(cursor, CursorShape::pointing_hand);
  EXPECT_TRUE(painted(hex(0xFF876D), window_button_rect(2, 1140)));
  click(1040, 34);
  click(1074, 34);
  click(1108, 34);
  EXPECT_EQ(window.asked, (std::vector<std::string>{"minimise", "maximise", "close"}));

  // Not maximised: the maximise glyph, and the right edge resizes.
  hover(1138, 300);
  EXPECT_TRUE(painted_glyph(U'\uE922', 12));
  EXPECT_FALSE(painted_glyph(U'\uE923', 12));
  EXPECT_EQ(cursor, CursorShape::resize_horizontal);

  // Maximised: the restore glyph, the middle button restores, and no edge resizes.
  window.asked.clear();
  hover(1138, 300, true);
  EXPECT_TRUE(painted_glyph(U'\uE923', 12));
  EXPECT_FALSE(painted_glyph(U'\uE922', 12));
  EXPECT_EQ(cursor, CursorShape::arrow);
  frame(pressed(at(1138, 300)), true);
  click(1074, 34, true);
  EXPECT_EQ(window.asked, (std::vector<std::string>{"restore"}));
}

TEST_F(MainPanel, TheStatusBarShowsTheJobAndItsCancelSetsBothFlags) {
  SignInCancel = false;
  // Idle: the accent dot, no progress, no "Annuler".
  hover(600, 400);
  const Rect dot{19, 733, 29, 743};
  EXPECT_TRUE(painted(kAccent, dot));
  EXPECT_FALSE(painted(kAction, dot));
  EXPECT_FALSE(painted(kAccent, {0, 714, 1140, 718}));
  click(966, 738);
  EXPECT_FALSE(app.cancel_flag.is_set());
  EXPECT_FALSE(SignInCancel);

  // Busy at half way: the line ends at 570, the dot is the main action's colour.
  app.busy = true;
  app.progress = 0.5f;
  hover(600, 400);
  EXPECT_TRUE(painted(kAction, dot));
  EXPECT_TRUE(painted(kAccent, {569.9f, 714.9f, 570.1f, 715.1f}));
  EXPECT_FALSE(painted(kAccent, {570.5f, 714, 1140, 718}));

  hover(966, 738);
  EXPECT_EQ(cursor, CursorShape::pointing_hand);
  click(966, 738);
  EXPECT_TRUE(app.cancel_flag.is_set());
  EXPECT_TRUE(SignInCancel);
  EXPECT_TRUE(app.busy);  // until the job's own end arrives

  // The line's tooltip holds the whole text; elsewhere there is none.
  app.status_text = std::string(200, 'x');
  hover(300, 738);
  EXPECT_TRUE(tooltip_shown());
  hover(600, 400);
  EXPECT_FALSE(tooltip_shown());
}

}  // namespace
}  // namespace avrel::view
