// The character page in the launcher's own window under Xvfb, signed in against the fake backend:
// a row's click, the delete confirmation, and the list at the smallest window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "launcher_process.h"
#include "support/account_world.h"
#include "ui/view/main_panel.h"
#include "ui/view/pages/character_page.h"

namespace avrel {
namespace {
using nlohmann::json;
using test::hex_text;
using view::Rect;

constexpr uint32_t kIdle = 0x40E6C7;
constexpr uint32_t kCard = 0x0D1C2C;
constexpr uint32_t kRow = 0x07121F;
constexpr uint32_t kRowSelected = 0x0F3942;
constexpr uint32_t kAction = 0xFF6930;
constexpr uint32_t kWarning = 0xFF876D;

json character(const std::string& id, const std::string& first, const std::string& last) {
  return {{"Id", id}, {"First", first}, {"Last", last}, {"Job", "docker"}, {"Balance", 100}};
}

class CharacterWindow : public test::LauncherProcess {
 protected:
  // Signed in with these characters; the window opens on the character page once the account
  // has loaded (its first character selected).
  void open_with(const std::vector<json>& profiles) {
    world.data_dir();  // where the stored sign-in goes
    test::sign_in_at(backend);
    for (const json& p : profiles) backend.add_profile(test::kFakeSteamId, p);
    open(false);
    const Rect tab = view::tab_rect(1, float(at.width));
    click(int(tab.centre().x), int(tab.centre().y));
    show_page();
  }
  // Waits for the page with its first row selected, the pointer away from the rows.
  void show_page() {
    move(at.width / 2, 140);
    ASSERT_EQ(hex_text(wait(43, row_middle(0), kRowSelected)), hex_text(kRowSelected));
    ASSERT_EQ(hex_text(wait(24, at.height - 22, kIdle)), hex_text(kIdle));
  }

  // The middle of row i of the list, a loaded account's.
  static int row_top(int i) { return 168 + 73 * i; }
  static int row_middle(int i) { return row_top(i) + 34; }

  // A point inside a button, clear of its label and rounded corners.
  static std::pair<int, int> inside(const Rect& r) { return {int(r.left) + 6, int(r.centre().y)}; }
  void click_centre(const Rect& r) { click(int(r.centre().x), int(r.centre().y)); }

  std::vector<json> character_bodies() {
    std::vector<json> bodies;
    for (const auto& r : backend.api().requests_to("/characters/api")) bodies.push_back(r.json());
    return bodies;
  }
  bool sent(const std::string& action) {
    for (const json& body : character_bodies())
      if (body.value("Action", "") == action) return true;
    return false;
  }

  std::string selected_txt() {
    return read_text_file(world.data_dir() /
                          ("selected-" + std::string(test::kFakeSteamId) + ".txt"));
  }
};

TEST_F(CharacterWindow, AClickOnARowSelectsItAndRemembersIt) {
  open_with({character("p1", "jean", "dupont"), character("p2", "marie", "curie")});
  EXPECT_EQ(hex_text(pixel(43, row_middle(1))), hex_text(kRow));

  click(150, row_middle(1));
  move(at.width / 2, 140);
  EXPECT_EQ(hex_text(wait(43, row_middle(1), kRowSelected)), hex_text(kRowSelected));
  EXPECT_EQ(hex_text(wait(43, row_middle(0), kRow)), hex_text(kRow));
  EXPECT_TRUE(test::eventually([&] { return selected_txt() == "p2"; })) << selected_txt();
}

TEST_F(CharacterWindow, DeleteWithTheRightNameSendsTheRequestAndTheWrongNameNothing) {
  open_with({character("p1", "jean", "dupont"), character("p2", "marie", "curie")});
  const float w = float(at.width), h = float(at.height);
  const auto [play_x, play_y] = inside(view::play_character_rect(w, h));
  const auto [erase_x, erase_y] = inside(view::erase_button_rect(w, h));
  ASSERT_EQ(hex_text(wait(play_x, play_y, kAction)), hex_text(kAction));

  click_centre(view::delete_character_rect(w, h));
  move(at.width / 2, 140);
  ASSERT_EQ(hex_text(wait(erase_x, erase_y, kWarning)), hex_text(kWarning));
  click_centre(view::delete_field_rect(w, h));
  type("jean dupont");
  click_centre(view::erase_button_rect(w, h));
  click_centre(view::cancel_delete_rect(w, h));
  move(at.width / 2, 140);
  ASSERT_EQ(hex_text(wait(play_x, play_y, kAction)), hex_text(kAction));
  // A refresh, which starts only once no job runs, comes after any request the press started.
  const size_t before = character_bodies().size();
  click_centre(view::refresh_button_rect(w));
  ASSERT_TRUE(test::eventually([&] { return character_bodies().size() > before; }));
  EXPECT_EQ(character_bodies().back()["Action"], "list");
  EXPECT_FALSE(sent("delete"));
  show_page();

  // Opened again, the field is empty: the full name, as the list shows it.
  click_centre(view::delete_character_rect(w, h));
  move(at.width / 2, 140);
  ASSERT_EQ(hex_text(wait(erase_x, erase_y, kWarning)), hex_text(kWarning));
  click_centre(view::delete_field_rect(w, h));
  type("Jean Dupont");
  click_centre(view::erase_button_rect(w, h));
  ASSERT_TRUE(test::eventually([&] { return sent("delete"); }));
  const auto bodies = character_bodies();
  EXPECT_EQ(bodies.back()["Action"], "delete");
  EXPECT_EQ(bodies.back()["Id"], "p1");
  // The answer's list has one character left, which is selected in its place.
  EXPECT_TRUE(test::eventually([&] { return selected_txt() == "p2"; })) << selected_txt();
}

TEST_F(CharacterWindow, AtTheSmallestWindowTheListIs253HighAndNamesAreCutTo16) {
  // Under a cut at 16 characters, the second row's name shows as the third's does, and the
  // fourth's (16 characters) whole, unlike the second's.
  open_with({character("p0", "jean", "dupont"), character("p1", "iiiiiiiiiiiiiii", "xavier"),
             character("p2", "iiiiiiiiiiiiiii…", ""), character("p3", "iiiiiiiiiiiiiii", "")});
  const test::XDisplay::Geometry start = at;
  at = display.drag(id, x(at.width - 3), y(at.height - 3), x(at.width - 403), y(at.height - 303), 8,
                    [](const auto& g) { return g.width == 960 && g.height == 670; });
  ASSERT_EQ(at.width, 960);
  ASSERT_EQ(at.height, 670);
  ASSERT_EQ(at.x, start.x);
  show_page();

  // The fourth row starts at 387 and the list's area ends at 168 + 253 = 421.
  EXPECT_EQ(hex_text(wait(43, 420, kRow)), hex_text(kRow));
  EXPECT_EQ(hex_text(pixel(43, 421)), hex_text(kCard));
  EXPECT_EQ(hex_text(pixel(43, 430)), hex_text(kCard));

  const auto name_strip = [&](int row) {
    return display.capture(x(39 + 50), y(row_top(row) + 10), 130, 24).pixels;
  };
  // Read again until two reads agree: a frame may still be on its way after the resize.
  std::vector<uint8_t> second;
  EXPECT_TRUE(test::eventually([&] {
    second = name_strip(1);
    return second == name_strip(2) && second == name_strip(1);
  })) << "the second name is not cut as the third shows";
  EXPECT_FALSE(second == name_strip(3)) << "the fourth name is cut like the second";
}

}  // namespace
}  // namespace avrel
