// The home page, frame by frame without a window: its geometry, the play button's shapes as the
// pointer moves and presses, the server card and the identity card, read back from the draw
// lists.
#include "ui/view/pages/home_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "api/auth_session.h"
#include "panel_driver.h"
#include "support/waiting.h"
#include "ui/view/glyphs.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {
using nlohmann::json;
using test::at;
using test::held;
using test::pressed;

TEST(HomeGeometry, FollowsTheWindow) {
  struct Case {
    float w, h;
    Rect play, server, identity;
  };
  const Case cases[] = {
      {1140, 760, {383.04f, 619, 756.96f, 689}, {29, 621, 356.04f, 695}, {853, 621, 1114, 695}},
      {960, 670, {322.56f, 529, 637.44f, 599}, {29, 531, 295.56f, 605}, {673, 531, 934, 605}},
      // From w = 435 / 0.328 on, the button keeps its 435 points.
      {1600, 900, {582.5f, 759, 1017.5f, 829}, {29, 761, 555.5f, 835}, {1313, 761, 1574, 835}},
  };
  auto near = [](const Rect& a, const Rect& b) {
    return std::abs(a.left - b.left) < 0.01f && std::abs(a.top - b.top) < 0.01f &&
           std::abs(a.right - b.right) < 0.01f && std::abs(a.bottom - b.bottom) < 0.01f;
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(play_button_rect(c.w, c.h), c.play)) << c.w;
    EXPECT_TRUE(near(server_card_rect(c.w, c.h), c.server)) << c.w;
    EXPECT_TRUE(near(identity_card_rect(c.w, c.h), c.identity)) << c.w;
  }
  EXPECT_FLOAT_EQ(play_button_width(1326), 1326 * 0.328f);
  EXPECT_FLOAT_EQ(play_button_width(1327), 435);

  EXPECT_EQ(play_press_offset(true, true), 5);
  EXPECT_EQ(play_press_offset(false, true), -2);
  EXPECT_EQ(play_press_offset(false, false), 0);

  // The logo: s = min(w × 0.335, (h − 162) × 0.72), s × 0.94 high, centred on (w/2, (h−78)/2 − 4).
  const Rect logo = home_logo_rect(1140, 760);
  EXPECT_NEAR(logo.width(), 381.9f, 0.01f);
  EXPECT_NEAR(logo.height(), 381.9f * 0.94f, 0.01f);
  EXPECT_NEAR(logo.centre().x, 570, 0.01f);
  EXPECT_NEAR(logo.centre().y, 337, 0.01f);
  EXPECT_NEAR(home_logo_rect(1140, 500).width(), 338 * 0.72f, 0.01f);  // the band's height rules
}

class HomePage : public test::PanelDriver {
 protected:
  HomePage() { SignInRestart.store(false); }
  ~HomePage() override { SignInRestart.store(false); }

  // The account loaded with one character, selected.
  void load(json character = {{"Id", "p1"}, {"First", "jeanne"}, {"Last", "dupont"}}) {
    app.account = {{"Profiles", json::array({std::move(character)})}};
    app.account_loaded = true;
    app.selected_id = "p1";
  }
  // A vertex of that colour within a point and a half of (x, y).
  bool painted_near(Colour colour, float x, float y) const {
    return painted(colour, {x - 1.5f, y - 1.5f, x + 1.5f, y + 1.5f});
  }

  const Rect button = play_button_rect(1140, 760);
  const float L = button.left, R = button.right, T = button.top, B = button.bottom;
};

TEST_F(HomePage, TheButtonsFaceRisesOnHoverAndSinksWhileHeldAndItsShadowStays) {
  load();
  const Colour shadow = hex(0x9C3617), light = hex(0xFFB779), hovered = hex(0xFF9048);
  struct Case {
    const char* what;
    PointerFrame pointer;
    float d;
    Colour body;
  };
  const Case cases[] = {
      {"away", at(100, 300), 0, kAction},
      {"hovered", at(600, 650), -2, hovered},
      {"held", held(at(600, 650), 0), 5, hovered},
  };
  std::optional<float> resting_top;  // the label's top with no offset
  for (const Case& c : cases) {
    hover(c.pointer.position->x, c.pointer.position->y);
    if (c.pointer.primary_down) frame(pressed(c.pointer));
    frame(c.pointer);
    const float t = T + c.d, b = B + c.d;
    EXPECT_TRUE(painted_near(c.body, L + 17, t)) << c.what;
    EXPECT_TRUE(painted_near(c.body, R - 17, b)) << c.what;
    EXPECT_TRUE(painted_near(shadow, L + 17, T + 7)) << c.what;
    EXPECT_TRUE(painted_near(shadow, R - 17, B + 7)) << c.what;
    EXPECT_TRUE(painted_near(light, R - 1, t + 2)) << c.what;
    EXPECT_TRUE(painted_near(black_alpha(34), L + 21 + 16, t + 9)) << c.what;
    EXPECT_TRUE(painted_near(black_alpha(34), L + 9, t + 61)) << c.what;

    const auto label = find_text("JOUER", 35, true);
    ASSERT_TRUE(label) << c.what;
    EXPECT_EQ(label->colour, kPanel);
    // Its glyphs' box, centred on ((L + R) / 2 + 8, (T′ + B′) / 2 − 2) within their ink.
    EXPECT_NEAR(label->box.centre().x, (L + R) / 2 + 8, 3) << c.what;
    EXPECT_NEAR(label->box.centre().y, (t + b) / 2 - 2, 5) << c.what;
    if (!resting_top) resting_top = label->box.top;
    EXPECT_FLOAT_EQ(label->box.top, *resting_top + c.d) << c.what;
    EXPECT_TRUE(painted_glyph(glyph::kChevronRight, 16)) << c.what;
    if (c.d != 0) {
      EXPECT_EQ(cursor, CursorShape::pointing_hand) << c.what;
    }
    frame(test::released(at(100, 300)));  // let go off the button: no click
  }
  EXPECT_FALSE(app.busy);
}

TEST_F(HomePage, TheLabelFollowsTheAccount) {
  app.signed_out = true;
  frame(at(100, 300));
  EXPECT_TRUE(painted_text("CONNEXION", 28, true));
  app.signed_out = false;
  load();
  app.selected_id = "";
  frame(at(100, 300));
  EXPECT_TRUE(painted_text("CRÉER MON PERSO", 24, true));
}

TEST_F(HomePage, AClickRestartsAWaitingSignInOrPlays) {
  app.busy = true;  // the account job waits for the browser
  click(600, 650);
  EXPECT_TRUE(SignInRestart.load());
  EXPECT_EQ(app.page, Page::Home);

  SignInRestart.store(false);
  app.busy = false;
  load();
  app.selected_id = "";
  click(600, 650);
  EXPECT_FALSE(SignInRestart.load());
  EXPECT_EQ(app.page, Page::Character);
}

TEST_F(HomePage, TheServerCardShowsTheStatusAndAClickAnywhereOnItPolls) {
  app.server_status = {{"error", true}};
  frame(at(100, 300));
  const Colour warning = hex(0xFF876D);
  EXPECT_TRUE(painted(warning, {99, 760 - 91, 107, 760 - 83}));  // the dot
  EXPECT_TRUE(painted(rgba_premultiplied(46, 24, 20, 46), {95, 760 - 95, 111, 760 - 79}));
  const auto status = find_text("Serveur injoignable", 14);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->colour, warning);
  EXPECT_NEAR(status->box.left, 116, 1);
  EXPECT_TRUE(painted_text("RIVERSIDE", 23, true));
  EXPECT_TRUE(painted_glyph(glyph::kGlobe, 23));
  EXPECT_FALSE(painted(kAccent, {256, 760 - 124, 270, 760 - 110}));  // the refresh glyph, muted
  EXPECT_FALSE(tooltip_shown());

  // Hovered: the tooltip clear of the card, the refresh glyph lit.
  app.server_status = {{"relay", "fra-1"}};
  hover(200, 660);
  frame(at(200, 660));
  EXPECT_TRUE(tooltip_shown());
  const auto tip = tooltip_rect();
  ASSERT_TRUE(tip);
  const Rect card = server_card_rect(1140, 760);
  EXPECT_TRUE(tip->bottom <= card.top || tip->top >= card.bottom);
  EXPECT_TRUE(painted(kAccent, {256, 760 - 124, 270, 760 - 110}));
  EXPECT_EQ(cursor, CursorShape::pointing_hand);
  EXPECT_TRUE(painted_text("Serveur hors ligne", 14));

  // A click far from the refresh glyph polls.
  backend.set_status({{"online", false}});
  clock.advance(std::chrono::seconds(7));
  click(40, 640);
  EXPECT_EQ(app.last_status_poll, clock.monotonic());
  EXPECT_TRUE(
      test::eventually([&] { return backend.api().requests_to("/status.json").size() >= 1; }));
  await_status();
}

TEST_F(HomePage, TheIdentityCardNamesTheCharacterAndLeadsToItsPage) {
  frame(at(100, 300));
  EXPECT_TRUE(painted_text("PERSONNAGE", 16, true));
  EXPECT_TRUE(painted_text("Choisir mon identité", 15));

  load({{"Id", "p1"},
        {"Job", "médecin de garde du port"},
        {"First", "marie-ève"},
        {"Last", "delacroix-fontaine"}});
  frame(at(100, 300));
  const auto job = find_text("MÉDECIN DE GARDE …", 16, true);  // 18 characters
  ASSERT_TRUE(job);
  EXPECT_EQ(job->colour, kAccent);
  EXPECT_NEAR(job->box.left, 1140 - 215, 1);
  const auto name = find_text("Marie-Ève Delacroix-…", 15);  // 21 characters of 28
  ASSERT_TRUE(name);
  EXPECT_EQ(name->colour, kText);
  EXPECT_TRUE(painted_glyph(glyph::kPerson, 22));
  EXPECT_FALSE(painted(kAccent, {1140 - 42, 760 - 110, 1140 - 26, 760 - 94}));  // chevron muted

  hover(1000, 660);
  EXPECT_TRUE(painted(kAccent, {1140 - 42, 760 - 110, 1140 - 26, 760 - 94}));
  toolkit.calls.clear();
  click(1000, 660);
  EXPECT_EQ(app.page, Page::Character);
  // The tabs drawn before the click show the new page in a frame asked for at once.
  EXPECT_EQ(toolkit.calls, std::vector<std::string>{"redraw"});
}

TEST_F(HomePage, TheBannerHasThePosterItsFadesAndTheLogoOverItsShadow) {
  frame(at(100, 300));
  const Rect logo = home_logo_rect(1140, 760);
  EXPECT_TRUE(painted_near(black_alpha(125), logo.left, logo.top + 6));
  EXPECT_TRUE(painted_near(black_alpha(125), logo.right, logo.bottom + 6));
  EXPECT_TRUE(painted_near(kWhite, logo.left, logo.top));
  EXPECT_TRUE(painted_near(kWhite, 0, 42));  // the poster's band
  EXPECT_TRUE(painted_near(kWhite, 1140, 760 - 120));
  EXPECT_TRUE(painted_near(kPanel, 1140, 760 - 120));  // the lower fade's end
}

}  // namespace
}  // namespace avrel::view
