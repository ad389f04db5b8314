// The proposal dialog in the launcher's own window under Xvfb, against the fake backend: signed in
// through the fake's Discord page, the dialog opens from the character page's button, and xdotool
// types and clicks in it. Coordinates are window points of the 1140 × 760 window, where the
// dialog's content starts at (345, 212).
#include <gtest/gtest.h>

#include <string>

#include "config/hosts.h"
#include "launcher_process.h"
#include "sent_proposal.h"
#include "ui/proposal_rules.h"
#include "ui/view/main_panel.h"
#include "ui/view/pages/character_page.h"

namespace avrel {
namespace {
using nlohmann::json;
using test::hex_text;

constexpr uint32_t kAction = 0xFF6930;
constexpr uint32_t kIdle = 0x40E6C7;
constexpr uint32_t kProposalFill = 0x193948;
constexpr uint32_t kChosenCard = 0x113F46;
constexpr uint32_t kPanel = 0x07121F;
constexpr uint32_t kTrack = 0x1C3042;

// A colour under black at alpha 185.
uint32_t dimmed(uint32_t rgb) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16})
    out |= uint32_t(double((rgb >> shift) & 255) * (70.0 / 255) + 0.5) << shift;
  return out;
}

class ProposalWindow : public test::LauncherProcess {
 protected:
  void open_dialog() {
    backend.set_auto_approve(true);
    open(false);
    ASSERT_EQ(at.width, 1140);
    ASSERT_EQ(hex_text(wait(24, at.height - 22, kIdle)), hex_text(kIdle));  // the account is in
    const view::Rect tab = view::tab_rect(1, float(at.width));
    click(int(tab.centre().x), int(tab.centre().y));
    const view::Rect button = view::proposal_button_rect(float(at.width), float(at.height));
    ASSERT_EQ(hex_text(wait(int(button.left) + 6, int(button.centre().y), kProposalFill)),
              hex_text(kProposalFill));
    click(int(button.centre().x), int(button.centre().y));
    // The send button's fill, away from its label.
    ASSERT_EQ(hex_text(wait(500, 515, kAction)), hex_text(kAction));
  }

  // The pixels of the error line's box that lean to its colour, #FF876D: red well above blue,
  // as nothing else in the box is.
  size_t error_pixels() {
    const RgbaImage line = display.capture(x(345), y(474), 450, 20);
    size_t lit = 0;
    for (size_t i = 0; i < line.pixels.size(); i += 4)
      lit += line.pixels[i] > 120 && line.pixels[i] > line.pixels[i + 2] + 50;
    return lit;
  }
  bool error_line_shows() {
    return test::eventually([&] { return error_pixels() > 10; });
  }

  void send(const std::string& link) {
    click(570, 331);
    type(link);
    click(600, 527);
  }

  std::vector<test::RecordedRequest> proposals() {
    std::vector<test::RecordedRequest> out;
    for (auto& r : backend.api().requests_to("/characters/api"))
      if (r.json().value("Action", "") == "propose") out.push_back(std::move(r));
    return out;
  }
};

TEST_F(ProposalWindow, OpensWithPersonnelChosenOverTheDimmedWindow) {
  open_dialog();
  EXPECT_EQ(hex_text(wait(550, 400, kChosenCard)), hex_text(kChosenCard));
  EXPECT_EQ(hex_text(wait(780, 400, kPanel)), hex_text(kPanel));
  // The status bar's track, under the backdrop.
  const uint32_t track = dimmed(kTrack);
  EXPECT_TRUE(test::close_to(wait(600, 760 - 44, track), track, 2))
      << hex_text(pixel(600, 760 - 44)) << " for " << hex_text(track);
  EXPECT_EQ(error_pixels(), 0u);
}

TEST_F(ProposalWindow, ABadLinkShowsTheErrorLineAndEscapeCloses) {
  open_dialog();
  send("https://exemple.fr/skin");
  EXPECT_TRUE(error_line_shows());
  EXPECT_TRUE(proposals().empty());
  key("Escape");
  EXPECT_EQ(hex_text(wait(600, 760 - 44, kTrack)), hex_text(kTrack));
}

TEST_F(ProposalWindow, AGoodLinkReachesTheBackendAndClosesOnSubmitted) {
  open_dialog();
  click(680, 430);  // "Public"
  EXPECT_EQ(hex_text(wait(780, 400, kChosenCard)), hex_text(kChosenCard));
  send("https://" + std::string(modio_site_host()) + "/g/bonelab/m/Lanterne?tab=files");
  EXPECT_EQ(hex_text(wait(600, 760 - 44, kTrack)), hex_text(kTrack));  // closed
  const auto sent = proposals();
  ASSERT_EQ(sent.size(), 1u);
  test::expect_proposal_body(sent[0].json(), "lanterne", "public");
}

TEST_F(ProposalWindow, ARefusalKeepsItOpenWithTheErrorLine) {
  backend.refuse("propose", 409, "Skin déjà proposé");
  open_dialog();
  send(modio_mod_prefix() + "lanterne");
  EXPECT_TRUE(error_line_shows());
  EXPECT_EQ(proposals().size(), 1u);
  // Back to editing: the send button in its own colour again, the backdrop still there.
  move(600, 260);
  EXPECT_EQ(hex_text(wait(500, 515, kAction)), hex_text(kAction));
  const uint32_t track = dimmed(kTrack);
  EXPECT_TRUE(test::close_to(pixel(600, 760 - 44), track, 2)) << hex_text(pixel(600, 760 - 44));
}

}  // namespace
}  // namespace avrel
