// The new identity form in the launcher's own window under Xvfb: names typed through the keyboard
// show capitalised on the screen, and the create button sends them to the fake backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "launcher_process.h"
#include "ui/view/pages/identity_form.h"

namespace avrel {
namespace {
using nlohmann::json;

constexpr int kW = 1140, kH = 760;
constexpr uint32_t kIdle = 0x40E6C7;
constexpr uint32_t kAction = 0xFF6930;

class IdentityWindow : public test::LauncherProcess {
 protected:
  // Signed in through the fake browser, with an account of no character, on the character page.
  void open_on_the_form() {
    backend.set_auto_approve(true);
    open(false);
    ASSERT_EQ(test::hex_text(wait(24, kH - 22, kIdle)), "40E6C7");  // the account has loaded
    click(520, 34);                                                 // "Personnage"
    const view::Rect create = view::create_button_rect(kW, kH);
    ASSERT_EQ(test::hex_text(wait(int(create.left) + 30, int(create.top) + 8, kAction)), "FF6930");
  }

  void type_into(const view::Rect& field, const std::string& text) {
    click(int(field.left) + 20, int(field.centre().y));
    type(text);
  }
  // Away from every field, so that no caret blinks in what is read back.
  void leave_fields() { click(int(view::identity_left(kW)) + 250, 152); }

  // The light pixels of the text in a field: from its inner left edge, a box as wide as the
  // narrower field.
  std::vector<bool> text_mask(const view::Rect& field) {
    const int left = int(field.left + 10), top = int(field.top) + 6;
    const RgbaImage shot = display.capture(x(left), y(top), 130, int(field.height()) - 12);
    std::vector<bool> mask;
    for (size_t i = 0; i < shot.pixels.size(); i += 4)
      mask.push_back(shot.pixels[i] > 150 && shot.pixels[i + 1] > 150 && shot.pixels[i + 2] > 150);
    return mask;
  }
  static size_t lit(const std::vector<bool>& mask) {
    size_t n = 0;
    for (bool b : mask) n += b;
    return n;
  }

  std::vector<test::RecordedRequest> creates() {
    std::vector<test::RecordedRequest> out;
    for (const auto& r : backend.api().requests_to("/characters/api"))
      if (r.json().value("Action", "") == "create") out.push_back(r);
    return out;
  }
};

TEST_F(IdentityWindow, TypedNamesShowCapitalisedOnTheScreen) {
  open_on_the_form();
  const view::Rect first = view::first_name_rect(kW), last = view::last_name_rect(kW);
  // Typed in small letters in one field and with its capitals in the other: the two fields come
  // to show the same text.
  // Letters of the US keymap only: xdotool types any other through a scratch keycode that it
  // unbinds right after, and a window that reads the key late, under load, sees no letter.
  // The typographic apostrophe and the accents are covered by the panel-driver tests.
  type_into(first, "jean-marc d'arc");
  type_into(last, "Jean-Marc D'Arc");
  leave_fields();
  std::vector<bool> typed, capitals;
  const bool same = test::eventually([&] {
    typed = text_mask(first);
    capitals = text_mask(last);
    return lit(capitals) > 40 && typed == capitals;
  });
  EXPECT_TRUE(same) << lit(typed) << " lit pixels against " << lit(capitals);
  EXPECT_TRUE(creates().empty());
}

TEST_F(IdentityWindow, CreateSendsTheTrimmedNamesAndThePickedAvatar) {
  open_on_the_form();
  type_into(view::first_name_rect(kW), " ea ");
  type_into(view::last_name_rect(kW), "d'arc");
  // The second avatar of the fake's catalog, in the list view's second row.
  const view::Rect picker = view::avatar_picker_rect(kW, kH);
  click(int(picker.left) + 30, int(picker.top + view::kAvatarCellHeight + view::kAvatarCellGapY +
                                   view::kAvatarCellHeight / 2));
  const view::Rect create = view::create_button_rect(kW, kH);
  click(int(create.left) + 30, int(create.centre().y));

  ASSERT_TRUE(test::eventually([&] { return !creates().empty(); }));
  const auto sent = creates();
  ASSERT_EQ(sent.size(), 1u);
  json body = sent[0].json();
  EXPECT_EQ(body["Steam"], test::kFakeSteamId);
  body.erase("Steam");
  ASSERT_TRUE(body.contains("Proof"));
  body.erase("Proof");
  EXPECT_EQ(body, (json{{"Action", "create"},
                        {"Avatar", "Avrel.Sample.Avatar.Marchande"},
                        {"First", "Ea"},
                        {"Id", ""},
                        {"Last", "D'Arc"}}));

  // The answer selects the new character, and the window remembers it.
  const auto remembered =
      world.data_dir() / ("selected-" + std::string(test::kFakeSteamId) + ".txt");
  EXPECT_TRUE(test::eventually([&] { return !read_text_file(remembered).empty(); }));
}

}  // namespace
}  // namespace avrel
