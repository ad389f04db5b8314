// The new identity form on the character page, frame by frame without a window: its geometry,
// the names capitalised as they are typed, the search, the list and grid views with their cut and
// tooltip, the reserved avatars and the create button.
#include "ui/view/pages/identity_form.h"

#include <gtest/gtest.h>

#include <string>

#include "api/characters.h"
#include "panel_driver.h"
#include "ui/identity_rules.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {
using nlohmann::json;
using test::kFakeSteamId;

void expect_rect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_FLOAT_EQ(got.left, want.left) << what;
  EXPECT_FLOAT_EQ(got.top, want.top) << what;
  EXPECT_FLOAT_EQ(got.right, want.right) << what;
  EXPECT_FLOAT_EQ(got.bottom, want.bottom) << what;
}

TEST(IdentityFormGeometry, FollowsTheRightPanel) {
  struct Case {
    float w, h;
    float s;  // the side panels' width, 0.28 × (w − 76)
  };
  for (const Case& c : {Case{1140, 760, 297.92f}, Case{960, 670, 247.52f}}) {
    const float S = c.w - 52 - c.s, E = c.w - 40, U = c.s + 12;
    EXPECT_FLOAT_EQ(identity_left(c.w), S);
    EXPECT_FLOAT_EQ(identity_right(c.w), E);
    expect_rect(first_name_rect(c.w), {S, 175, S + U / 2 - 4, 213}, "first name");
    expect_rect(last_name_rect(c.w), {S + U / 2 + 4, 175, E, 213}, "last name");
    expect_rect(avatar_search_rect(c.w), {S, 221, E - 82, 259}, "search");
    expect_rect(view_toggle_rect(c.w), {E - 76, 221, E, 259}, "toggle");
    expect_rect(avatar_picker_rect(c.w, c.h), {S, 271, E, c.h - 156}, "picker");
    expect_rect(create_button_rect(c.w, c.h), {S, c.h - 119, E, c.h - 75}, "create");
  }
  EXPECT_FLOAT_EQ(identity_left(960), 660.48f);
  EXPECT_FLOAT_EQ(avatar_cell_width(300, false), 295);
  EXPECT_FLOAT_EQ(avatar_cell_width(300, true), 145);
}

class IdentityForm : public test::PanelDriver {
 protected:
  IdentityForm() {
    backend.set_auto_approve(true);
    app.page = Page::Character;
  }

  // Signed in, with an account of no character and these reserved avatars.
  void load_account(json locked = json::array()) {
    sign_in();
    json document = test::account_document(kFakeSteamId, json::array());
    document["Account"]["Locked"] = std::move(locked);
    apply_now(msg::Account{test::kFakeNick, std::nullopt, std::move(document)});
  }

  // The centre of the picker's cell in row `row` and column `column` at 1140 × 760 (no scroll).
  Point cell_centre(size_t row, size_t column = 0) const {
    const Rect picker = avatar_picker_rect(w, h);
    const float cell = avatar_cell_width(picker.width(), app.avatar_grid_mode);
    return {
        picker.left + float(column) * (cell + kAvatarCellGapX) + cell / 2,
        picker.top + float(row) * (kAvatarCellHeight + kAvatarCellGapY) + kAvatarCellHeight / 2};
  }
  void click_at(Point p) { click(p.x, p.y); }

  std::optional<Colour> text_colour(std::string_view text) const {
    const auto found = find_text(text, kBodySize);
    if (!found) return std::nullopt;
    return found->colour;
  }
};

TEST_F(IdentityForm, ShowsItsTitleFieldsNoteAndButton) {
  load_account();
  frame(test::at(10, 10));
  const auto title = find_text("NOUVELLE IDENTITÉ", 16, true);
  ASSERT_TRUE(title);
  EXPECT_NEAR(title->box.left, identity_left(w), 2);
  EXPECT_EQ(title->colour, kText);
  for (const char* hint : {"Prénom", "Nom", "Chercher un avatar"})
    EXPECT_TRUE(painted_text(hint, kBodySize)) << hint;
  const auto note = find_text("Identité et avatar définitifs après création", 13);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->colour, kMuted);
  EXPECT_EQ(text_colour("Grille"), kAccent);
  EXPECT_TRUE(painted(kPanel, view_toggle_rect(w)));

  const Rect create = create_button_rect(w, h);
  EXPECT_EQ(text_colour("Créer mon personnage"), kPanel);
  EXPECT_TRUE(painted(kAction, create));
  // Every avatar of the catalog is listed, the picked one in the accent colour.
  EXPECT_EQ(text_colour("PolyBlank"), kAccent);
  EXPECT_EQ(text_colour("Marchande"), kText);
  EXPECT_EQ(text_colour("Docker"), kText);
}

TEST_F(IdentityForm, NamesAreCapitalisedAsTheyAreTyped) {
  load_account();
  const Rect first = first_name_rect(w), last = last_name_rect(w);
  click(first.left + 20, first.centre().y);
  type("jean-marc d’arc");
  EXPECT_EQ(app.first_name, "Jean-Marc D’Arc");
  frame(test::at(10, 10));  // shown so from the next frame on
  EXPECT_TRUE(painted_text("Jean-Marc D’Arc", kBodySize));
  EXPECT_FALSE(painted_text("jean-marc d’arc", kBodySize));
  type(" o’neil");  // typed on at the cursor, which stayed at the end
  EXPECT_EQ(app.first_name, "Jean-Marc D’Arc O’Neil");

  click(last.left + 20, last.centre().y);
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Each case goes on from the last: nothing is ever lower-cased.
  const Case cases[] = {{"ßa-ève", "ßa-Ève"}, {" DU", "ßa-Ève DU"}};
  for (const Case& c : cases) {
    type(c.typed);
    EXPECT_EQ(app.last_name, c.shown) << c.typed;
    frame(test::at(10, 10));
    EXPECT_TRUE(painted_text(c.shown, kBodySize)) << c.shown;
  }
  EXPECT_EQ(app.first_name, "Jean-Marc D’Arc O’Neil");  // the other field is untouched

  // Names set by another road are capitalised by the next frame too.
  app.first_name = "anne";
  frame(test::at(10, 10));
  EXPECT_EQ(app.first_name, "Anne");
}

TEST_F(IdentityForm, SearchInCapitalsAndTheViewsCut) {
  load_account();
  app.catalog = {{"avatars",
                  {{{"barcode", "a"}, {"name", "Chevalier Ardoise"}},  // 17 characters
                   {{"barcode", "b"}, {"name", "Marchande"}},
                   {{"barcode", "c"}, {"name", "Docker"}}}}};

  // The list view shows the whole name.
  frame(test::at(10, 10));
  EXPECT_TRUE(painted_text("Chevalier Ardoise", kBodySize));

  // The grid view cuts it to 14 characters and "…"; the pointer on it shows it whole.
  const Rect toggle = view_toggle_rect(w);
  click(toggle.centre().x, toggle.centre().y);
  EXPECT_TRUE(app.avatar_grid_mode);
  hover(10, 10);
  EXPECT_TRUE(painted_text("Liste", kBodySize));
  EXPECT_TRUE(painted_text("Chevalier Ardo…", kBodySize));
  EXPECT_FALSE(painted_text("Chevalier Ardoise", kBodySize));
  // Two to a row: Marchande beside the first, Docker under it.
  EXPECT_NEAR(find_text("Marchande", kBodySize)->box.top,
              find_text("Chevalier Ardo…", kBodySize)->box.top, 1);
  EXPECT_GT(find_text("Docker", kBodySize)->box.top,
            find_text("Marchande", kBodySize)->box.top + 30);

  const Point first_cell = cell_centre(0, 0);
  hover(first_cell.x, first_cell.y);
  EXPECT_TRUE(tooltip_shown());
  EXPECT_TRUE(painted_text("Chevalier Ardoise", kBodySize));
  const Rect tip = *tooltip_rect();
  EXPECT_GE(tip.top, first_cell.y + kAvatarCellHeight / 2);  // clear of the cell

  // A click picks the avatar in the second column.
  const Point second_cell = cell_centre(0, 1);
  click(second_cell.x, second_cell.y);
  EXPECT_EQ(app.avatar_index, 1u);

  // A search in capitals finds what small letters find; one that finds nothing empties the
  // picker and leaves the pick and the button as they were.
  const Rect search = avatar_search_rect(w);
  click(search.left + 20, search.centre().y);
  type("MAR");
  hover(10, 10);
  EXPECT_EQ(text_colour("Marchande"), kAccent);
  EXPECT_FALSE(painted_text("Docker", kBodySize));
  EXPECT_FALSE(painted_text("Chevalier Ardo…", kBodySize));
  type("zz");
  hover(10, 10);
  EXPECT_FALSE(painted_text("Marchande", kBodySize));
  EXPECT_EQ(app.avatar_index, 1u);
  EXPECT_TRUE(painted_text("Créer mon personnage", kBodySize));
}

TEST_F(IdentityForm, AReservedAvatarIsMarkedAndItsButtonInertUntilAnotherIsPicked) {
  load_account({test::kDocker});
  app.avatar_index = 2;  // Docker
  hover(10, 10);
  EXPECT_EQ(text_colour("Docker · Réservé"), kMuted);
  const Rect create = create_button_rect(w, h);
  EXPECT_EQ(text_colour("Avatar réservé"), kPanel);
  EXPECT_TRUE(painted(kMuted, create));
  EXPECT_FALSE(painted_text("Créer mon personnage", kBodySize));

  app.first_name = "Jean";
  app.last_name = "Dupont";
  click(create.left + 30, create.centre().y);
  EXPECT_FALSE(app.busy);

  click_at(cell_centre(1));  // Marchande, free
  EXPECT_EQ(app.avatar_index, 1u);
  hover(10, 10);
  EXPECT_TRUE(painted(kAction, create));
  click(create.left + 30, create.centre().y);
  EXPECT_TRUE(app.busy);
  finish_job();
  const auto requests = backend.api().requests_to("/characters/api");
  ASSERT_EQ(requests.size(), 1u);
  const json body = requests[0].json();
  EXPECT_EQ(body["Action"], "create");
  EXPECT_EQ(body["First"], "Jean");
  EXPECT_EQ(body["Last"], "Dupont");
  EXPECT_EQ(body["Avatar"], test::kMerchant);
}

TEST_F(IdentityForm, NamesTooShortSayWhyInTheStatusLine) {
  load_account();
  const Rect first = first_name_rect(w);
  click(first.left + 20, first.centre().y);
  type("j");
  const Rect create = create_button_rect(w, h);
  click(create.left + 30, create.centre().y);
  EXPECT_EQ(app.status_text, kNamesTooShort);
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.first_name, "J");
}

}  // namespace
}  // namespace avrel::view
