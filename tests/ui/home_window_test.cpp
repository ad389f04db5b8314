// The home page in the launcher's own window under Xvfb: the play button's colours and label,
// the server card's status before and after a reply and its click, and the identity card's way
// to the character page. Window points of a 1140 × 760 window.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "launcher_process.h"
#include "support/account_world.h"
#include "window_ink.h"

namespace avrel {
namespace {
using test::hex_text;

constexpr uint32_t kIdle = 0x40E6C7;
constexpr uint32_t kPanel = 0x07121F;
// The play button at 1140 × 760: (383.04, 619)–(756.96, 689).
constexpr int kLeft = 383, kRight = 757, kTop = 619, kBottom = 689;

class HomeWindow : public test::LauncherProcess {
 protected:
  // Signed in, with one character on the account: the window loads it and selects it.
  void open_signed_in() {
    backend.add_profile(test::kFakeSteamId, test::FakeBackend::sample_character());
    std::filesystem::create_directories(world.data_dir());
    test::sign_in_at(backend);
    open(false);
    ASSERT_EQ(hex_text(wait(24, 760 - 22, kIdle)), hex_text(kIdle));
  }

  // Which of the button's four labels the window shows: the one whose width, in the window's
  // fonts, is nearest the extent of the dark ink between the stripes and the chevron.
  std::string label_shown() {
    const int from = kLeft + 45, to = kRight - 55;
    const RgbaImage band = display.capture(x(from), y(kTop + 8), to - from, kBottom - kTop - 16);
    const auto ink = test::ink_columns(band, kPanel, 40);
    if (!ink) return "";
    const float width = float(ink->second - ink->first + 1);
    const std::pair<const char*, float> labels[] = {
        {"CONNEXION", 28}, {"PRÉPARATION", 28}, {"JOUER", 35}, {"CRÉER MON PERSO", 24}};
    std::string nearest;
    float distance = 1e9f;
    for (const auto& [text, size] : labels) {
      const float d = std::abs(test::text_width(text, size, true) - width);
      if (d < distance) distance = d, nearest = text;
    }
    return distance < 6 ? nearest : "";
  }
};

TEST_F(HomeWindow, ThePlayButtonLightsUnderThePointerAndNamesWhatItDoes) {
  open_signed_in();
  // A point of the body clear of the label, the stripes and the chevron; it stays in the body
  // when hovering lifts the face by 2 points.
  EXPECT_EQ(hex_text(wait(680, 632, 0xFF6930)), "FF6930");
  EXPECT_EQ(label_shown(), "JOUER");
  EXPECT_EQ(hex_text(pixel(kLeft + 17, kBottom + 5)), "9C3617");  // the shadow under it
  move(680, 645);
  EXPECT_EQ(hex_text(wait(680, 632, 0xFF9048)), "FF9048");
  EXPECT_EQ(label_shown(), "JOUER");
  move(600, 300);
  EXPECT_EQ(hex_text(wait(680, 632, 0xFF6930)), "FF6930");
}

TEST_F(HomeWindow, SignedOutTheButtonSignsIn) {
  open(true);
  EXPECT_EQ(hex_text(wait(680, 632, 0xFF6930)), "FF6930");
  EXPECT_EQ(label_shown(), "CONNEXION");
}

TEST_F(HomeWindow, TheServerCardShowsTheReplyAndAClickOnItPollsAgain) {
  // The first poll waits: the card checks.
  test::FakeReply waiting = test::FakeReply::json({{"online", true}});
  waiting.stall = true;
  backend.api().on("GET", "/status.json", waiting);
  open(true);
  constexpr int dot_x = 103, dot_y = 760 - 87;
  EXPECT_EQ(hex_text(wait(dot_x, dot_y, 0xAEC2D3)), "AEC2D3");
  ASSERT_TRUE(
      test::eventually([&] { return backend.api().requests_to("/status.json").size() == 1; }));

  // The reply: online, but as of no known time, so off line.
  backend.api().release_stalls();
  EXPECT_EQ(hex_text(wait(dot_x, dot_y, 0xFF6930)), "FF6930");

  // A click on the card, away from its refresh glyph, asks again; the server is online now.
  backend.api().on("GET", "/status.json",
                   test::FakeReply::json({{"online", true},
                                          {"at", uint64_t(std::time(nullptr))},
                                          {"players", 3},
                                          {"slots", 20},
                                          {"relay", "fra-1"}}));
  click(180, 760 - 80);
  EXPECT_EQ(hex_text(wait(dot_x, dot_y, kIdle)), hex_text(kIdle));
  EXPECT_EQ(backend.api().requests_to("/status.json").size(), 2u);

  // The fetch fails: unreachable.
  backend.api().on("GET", "/status.json", test::FakeReply::text(503, "indisponible"));
  click(300, 760 - 120);
  EXPECT_EQ(hex_text(wait(dot_x, dot_y, 0xFF876D)), "FF876D");
}

TEST_F(HomeWindow, AClickOnTheIdentityCardShowsTheCharacterPage) {
  open(true);
  EXPECT_EQ(hex_text(wait(444, 19, 0xFFF4DA)), "FFF4DA");  // "Accueil" selected
  click(1140 - 150, 760 - 102);
  // At once, not with the next timer's frame 5 s later.
  const auto clicked = std::chrono::steady_clock::now();
  EXPECT_EQ(hex_text(wait(600, 19, 0xFFF4DA)), "FFF4DA");  // "Personnage" selected
  EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::seconds(3));
}

}  // namespace
}  // namespace avrel
