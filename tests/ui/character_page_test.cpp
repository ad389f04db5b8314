// The character page frame by frame without a window: its geometry, what it paints of the account,
// the characters and the shown avatar, and what its rows and buttons do.
#include "ui/view/pages/character_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/json.h"
#include "panel_driver.h"
#include "ui/character_rules.h"
#include "ui/view/glyphs.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {
using nlohmann::json;
using test::at;
using test::kFakeSteamId;

// Fills that tell the states of a row apart; a row in neither state is painted in kPanel.
// kNewRowLit marks the new-character row while no character is selected.
constexpr Colour kRowSelected = hex(0x0F3942);
constexpr Colour kRowHovered = hex(0x1B3444);
constexpr Colour kNewRowLit = hex(0x1C424F);

TEST(CharacterPageGeometry, FollowsTheWindowsSize) {
  struct Case {
    float w, h;
    float list_height;
    size_t name_chars;
  };
  // At the smallest window s = 247.52; the list is 253 high there and never more than 390.
  const Case cases[] = {{960, 670, 253, 16}, {1140, 760, 343, 22}, {1600, 1000, 390, 37}};
  // The list's height is the window's less 417, up to the cap: 670 gives 253, 760 gives 343, and
  // 1000 would give 583 but stops at 390.
  for (const Case& c : cases) {
    const float s = side_width(c.w);
    EXPECT_FLOAT_EQ(s, 0.28f * (c.w - 76));
    EXPECT_FLOAT_EQ(character_list_rect(c.w, c.h).height(), c.list_height) << c.w;
    EXPECT_EQ(row_name_chars(character_list_width(c.w)), c.name_chars) << c.w;
    EXPECT_EQ(left_panel_rect(c.w, c.h), (Rect{24, 126, 24 + s, c.h - 59}));
    // Gaps of 14 points part the panels: the left one ends at 24 + s and the middle one starts at
    // 38 + s. The right panel is 44 points wider than the left.
    EXPECT_EQ(middle_panel_rect(c.w, c.h), (Rect{38 + s, 126, c.w - 82 - s, c.h - 59}));
    EXPECT_EQ(right_panel_rect(c.w, c.h), (Rect{c.w - 68 - s, 126, c.w - 24, c.h - 59}));
    // The cast drops the fraction: at 1140, (297.92 + 12) / 11 = 28.17 gives 28 characters.
    EXPECT_EQ(detail_name_chars(details_width(c.w)), size_t((s + 12) / 11));
  }
  EXPECT_FLOAT_EQ(side_width(960), 247.52f);
  EXPECT_EQ(refresh_button_rect(1140), (Rect{996, 76, 1116, 112}));
  EXPECT_EQ(character_list_rect(1140, 760), (Rect{39, 168, side_width(1140) + 9, 511}));
  EXPECT_EQ(proposal_button_rect(1140, 760), (Rect{49, 640, side_width(1140) - 1, 675}));
  // The stats columns share the box's width in three; the middle one is on the panel's centre.
  EXPECT_FLOAT_EQ(stats_column_x(1, 1140), (1140 - 44) / 2.0f);
  EXPECT_FLOAT_EQ(stats_column_x(2, 1140) - stats_column_x(1, 1140),
                  stats_column_x(1, 1140) - stats_column_x(0, 1140));
  // The details' controls share the left edge S and the right edge 1100, so only their heights
  // differ below.
  const float S = details_left(1140);
  EXPECT_EQ(play_character_rect(1140, 760), (Rect{S, 584, 1100, 630}));
  EXPECT_EQ(delete_character_rect(1140, 760), (Rect{S, 644, 1100, 680}));
  // The confirmation takes the place of the two buttons above. The centre of the delete button, y
  // = 662, falls within "Annuler" (654 to 688) and not within the erase button, which ends at 648.
  EXPECT_EQ(delete_field_rect(1140, 760), (Rect{S, 563, 1100, 602}));
  EXPECT_EQ(erase_button_rect(1140, 760), (Rect{S, 612, 1100, 648}));
  EXPECT_EQ(cancel_delete_rect(1140, 760), (Rect{S, 654, 1100, 688}));
  EXPECT_EQ(inventory_rect(1140, 760), (Rect{S, 349, 1100, 534}));
}

// One profile in the shape the account document carries. Names are given in lower case, since the
// page capitalises them itself; the interval is in seconds, so 3600 reads as 60 min. There is no
// "Inventory" key unless a test adds one.
json character(const std::string& id, const std::string& first, const std::string& last) {
  return {{"Id", id},        {"First", first}, {"Last", last},     {"Job", "docker"},
          {"Balance", 1500}, {"Wage", 40},     {"Interval", 3600}, {"Avatar", test::kDocker}};
}

class CharacterPage : public test::PanelDriver {
 protected:
  CharacterPage() {
    app.page = Page::Character;
    backend.set_auto_approve(true);
  }

  // Applies an account message straight to the panel, with no sign-in and no request. A null limit
  // leaves "Limit" out of the document, and the page then counts to 3.
  void load(json profiles, json limit = nullptr) {
    json account = {{"Steam", kFakeSteamId}, {"Profiles", std::move(profiles)}};
    if (!limit.is_null()) account["Limit"] = std::move(limit);
    apply_now(msg::Account{test::kFakeNick, std::nullopt, {{"Account", account}}});
  }
  // The second name has an accented capital to make after a hyphen and another after a typographic
  // apostrophe, so capitalising must work beyond ASCII.
  void load_two() {
    load(json::array({character("p1", "jean", "dupont"), character("p2", "marie-ève", "o’neil")}));
  }

  // The list's row i, with no label above it (a loaded account).
  Rect row(size_t i) const {
    // The list starts at y = 168, and each row adds its height and the spacing. This holds only
    // while the list is not scrolled.
    const float top = 168 + float(i) * (kRowHeight + kRowSpacing);
    return {39, top, 39 + character_list_width(w) - 6, top + kRowHeight};
  }
  // `after` is the number of characters: the row starts where the next character's would, with a
  // height of its own.
  Rect new_row(size_t after) const {
    const float top = 168 + float(after) * (kRowHeight + kRowSpacing);
    return {39, top, 39 + character_list_width(w) - 6, top + kNewRowHeight};
  }

  // The JSON bodies of the requests the fake backend has received on that path; an empty result
  // shows that no character action was sent.
  std::vector<json> character_bodies() {
    std::vector<json> bodies;
    for (const auto& r : backend.api().requests_to("/characters/api")) bodies.push_back(r.json());
    return bodies;
  }
};

TEST_F(CharacterPage, SignedOutItAsksForTheAccountAndItsButtonLoadsIt) {
  // The point (600, 400) lies in the middle panel, off the rows and the buttons, so nothing on the
  // page is painted as hovered.
  hover(600, 400);
  EXPECT_TRUE(painted_text("PERSONNAGE", 25, true));
  EXPECT_TRUE(painted_text("Compte à vérifier", 15));
  EXPECT_TRUE(painted_text("Connecte-toi avec Discord pour retrouver tes personnages.", 15));
  EXPECT_FALSE(painted_text("+   Nouveau personnage", 15));
  EXPECT_FALSE(painted_text("01", 14, true));
  EXPECT_TRUE(painted_text("SKINS MOD.IO", 14, true));
  EXPECT_TRUE(painted_text("Public ou réservé à ton compte", 13));
  EXPECT_TRUE(painted_glyph(glyph::kSkins, 16));
  EXPECT_TRUE(painted(kCard, left_panel_rect(w, h)));

  // Signing in does not load the account: the page still needs the click below.
  sign_in();
  // The same button has two uses. With no account loaded it starts the job that loads one, and
  // only with a loaded account does it open the proposal.
  click(proposal_button_rect(w, h).centre().x, proposal_button_rect(w, h).centre().y);
  EXPECT_FALSE(app.proposal_open);
  EXPECT_TRUE(app.busy);
  finish_job();
  EXPECT_TRUE(app.account_loaded);
}

TEST_F(CharacterPage, RowsAreNumberedAndTheSelectedOneOutlined) {
  load_two();
  select_profile(app, "p1");
  hover(600, 400);
  EXPECT_TRUE(painted_text("2 / 3 personnages", 15));
  EXPECT_FALSE(painted_text("Connecte-toi avec Discord pour retrouver tes personnages.", 15));
  EXPECT_TRUE(painted_text("01", 14, true));
  EXPECT_TRUE(painted_text("02", 14, true));
  EXPECT_TRUE(painted_text("Jean Dupont", 16, true));
  EXPECT_TRUE(painted_text("Marie-Ève O’Neil", 16, true));
  EXPECT_TRUE(painted_text("docker   ·   1500 €", 14));

  // The selected row: its fill, its disc and its outline along the right edge, inside the row.
  const Rect first = row(0);
  EXPECT_TRUE(painted(kRowSelected, first));
  // The disc is 36 points across, 10 from the row's left edge and 16 from its top.
  EXPECT_TRUE(painted(kAccent, {first.left + 10, first.top + 16, first.left + 46, first.top + 52}));
  // The toolkit's anti-aliased line reaches a point either side of its path.
  EXPECT_TRUE(painted(kAccent, {first.right - 2, first.top, first.right + 1, first.bottom}));
  EXPECT_TRUE(painted(kPanel, row(1)));
  EXPECT_FALSE(painted(kRowSelected, row(1)));
  EXPECT_FALSE(painted(kAccent, {row(1).right - 2, row(1).top, row(1).right + 1, row(1).bottom}));
  // Below the limit, the new-character row follows the last one, unlit while one is selected.
  EXPECT_TRUE(painted_text("+   Nouveau personnage", 15));
  // Two characters take rows 0 and 1, so this row starts where row 2 would.
  EXPECT_TRUE(painted(kPanel, new_row(2)));
  EXPECT_FALSE(painted(kNewRowLit, new_row(2)));
}

TEST_F(CharacterPage, AClickOnARowSelectsItAndRemembersIt) {
  load_two();
  select_profile(app, "p1");
  const Point second = row(1).centre();
  hover(second.x, second.y);
  EXPECT_TRUE(painted(kRowHovered, row(1)));
  EXPECT_EQ(cursor, CursorShape::pointing_hand);
  click(second.x, second.y);
  EXPECT_EQ(app.selected_id, "p2");
  // The choice is kept in a file named after the account, so each Steam id has its own.
  EXPECT_EQ(read_text_file(world.data_dir() / ("selected-" + std::string(kFakeSteamId) + ".txt")),
            "p2");
  // The click changed the state; another frame, with the pointer off the row, shows how the
  // selection itself is painted.
  frame(at(600, 400));
  EXPECT_TRUE(painted(kRowSelected, row(1)));
  EXPECT_FALSE(painted(kRowSelected, row(0)));
}

TEST_F(CharacterPage, TheNewCharacterRowShowsTheIdentityForm) {
  load_two();
  select_profile(app, "p2");
  // Without this the reset to avatar 0 below would prove nothing, as the index might have been 0
  // all along.
  ASSERT_NE(app.avatar_index, 0u);
  const Point plus = new_row(2).centre();
  click(plus.x, plus.y);
  // An empty selected_id is the state in which the page shows the new character's form in place of
  // the details.
  EXPECT_EQ(app.selected_id, "");
  EXPECT_EQ(app.avatar_index, 0u);
  frame(at(600, 400));
  EXPECT_TRUE(painted(kNewRowLit, new_row(2)));
  EXPECT_FALSE(painted_text("PORTEFEUILLE", 13, true));
  EXPECT_FALSE(painted_text("Jouer avec ce personnage", 15));
}

TEST_F(CharacterPage, AtTheLimitThereIsNoNewCharacterRow) {
  // One character with a limit of 1: the row goes as soon as the count reaches the limit.
  load(json::array({character("p1", "jean", "dupont")}), 1);
  hover(600, 400);
  EXPECT_TRUE(painted_text("1 / 1 personnages", 15));
  EXPECT_FALSE(painted_text("+   Nouveau personnage", 15));
}

TEST_F(CharacterPage, TheMiddlePanelNamesTheShownAvatarAndItsStats) {
  load_two();
  select_profile(app, "p1");
  hover(600, 400);
  const json& avatar = shown_avatar(app);
  ASSERT_EQ(json_str(avatar, "barcode"), test::kDocker);
  EXPECT_TRUE(painted_text(avatar_name(avatar), 19, true));
  // The expected texts come from the same rules the page uses, so this part checks that they are
  // painted; the fixed numbers further down check their format.
  const AvatarStats stats = avatar_stats(avatar);
  EXPECT_TRUE(painted_text("TAILLE", 12, true));
  EXPECT_TRUE(painted_text("POIDS", 12, true));
  EXPECT_TRUE(painted_text("FORCE", 12, true));
  for (const std::string* value : {&stats.height, &stats.weight, &stats.strength})
    EXPECT_TRUE(painted_text(*value, 14)) << *value;
  EXPECT_TRUE(painted(kPanel, stats_box_rect(w, h)));

  // A pick past the end of a smaller catalog shows its last avatar.
  app.catalog = {{"avatars", json::array({{{"barcode", "a"}, {"name", "Premier"}},
                                          {{"barcode", "b"},
                                           {"name", "Dernier"},
                                           {"stats", json::array({1.5, 60, 1, 2})}}})}};
  app.avatar_index = 40;
  frame(at(600, 400));
  EXPECT_TRUE(painted_text("Dernier", 19, true));
  // Four stats make three texts: 1.5 is the height with two decimals, 60 the weight with one, and
  // the last two, 1 and 2, share the strength column.
  EXPECT_TRUE(painted_text("1.50 m", 14));
  EXPECT_TRUE(painted_text("60.0 kg", 14));
  EXPECT_TRUE(painted_text("1.00 / 2.00", 14));
}

TEST_F(CharacterPage, TheDetailsShowTheWalletAndTheInventory) {
  json jean = character("p1", "jean", "dupont");
  // The items are expected as name, then count, each on a line of its own.
  jean["Inventory"] = {{"pain", 2}, {"clé", 1}};
  load(json::array({jean, character("p2", "marie-ève", "o’neil")}));
  select_profile(app, "p1");
  hover(600, 400);
  EXPECT_TRUE(painted_text("Jean Dupont", 19, true));
  EXPECT_TRUE(painted_text("DOCKER", 14, true));
  EXPECT_TRUE(painted_glyph(glyph::kWallet, 15));
  EXPECT_TRUE(painted_text("PORTEFEUILLE", 13, true));
  EXPECT_TRUE(painted_text("1500 €", 25, true));
  // The wage's interval is shown in minutes: 3600 / 60 = 60.
  EXPECT_TRUE(painted_text("+ 40 € toutes les 60 min", 14));
  EXPECT_TRUE(painted_text("INVENTAIRE", 14, true));
  EXPECT_TRUE(painted_text("clé  × 1", 15));
  EXPECT_TRUE(painted_text("pain  × 2", 15));
  EXPECT_FALSE(painted_text("Ton sac est vide.", 15));
  EXPECT_TRUE(painted_text("Jouer avec ce personnage", 15));
  EXPECT_TRUE(painted_text("Supprimer le personnage", 15));

  // This profile has no "Inventory" key at all, which must read as an empty bag. Selecting only
  // changes the state, so a frame has to follow before the checks.
  select_profile(app, "p2");
  frame(at(600, 400));
  EXPECT_TRUE(painted_text("Ton sac est vide.", 15));
  EXPECT_FALSE(painted_text("pain  × 2", 15));
}

TEST_F(CharacterPage, OutsideTextsArePaintedAsTheirBytes) {
  // In a Dear ImGui label, "##" hides what follows and "###" also sets the id, while "%s" and "%d"
  // would be read as formats if the text were passed as one. Only the letters' case may change
  // here.
  json odd = character("p1", "jean##x", "%s %d");
  odd["Job"] = "%n###job";
  odd["Inventory"] = {{"pain##2 %s", 1}};
  load(json::array({odd}));
  select_profile(app, "p1");
  hover(600, 400);
  EXPECT_TRUE(painted_text("Jean##x %s %d", 16, true));
  EXPECT_TRUE(painted_text("%n###job   ·   1500 €", 14));
  EXPECT_TRUE(painted_text("%N###JOB", 14, true));
  EXPECT_TRUE(painted_text("pain##2 %s  × 1", 15));
}

TEST_F(CharacterPage, DeleteAsksForTheFullNameAndSendsTheRequestOnlyWhenItMatches) {
  sign_in();
  json jean = character("p1", "jean", "dupont");
  // The profile goes to the backend, which is to receive the request, and to the page through
  // load, which does not ask the backend.
  backend.add_profile(kFakeSteamId, jean);
  load(json::array({jean}));
  select_profile(app, "p1");
  click(delete_character_rect(w, h).centre().x, delete_character_rect(w, h).centre().y);
  EXPECT_TRUE(app.delete_confirm_open);
  frame(at(600, 400));
  EXPECT_TRUE(painted_text("Suppression définitive du profil et de ses biens", 12));
  EXPECT_TRUE(painted_text("Recopie le nom complet", 15));
  EXPECT_FALSE(painted_text("Jouer avec ce personnage", 15));

  const Point field = delete_field_rect(w, h).centre();
  const Point erase = erase_button_rect(w, h).centre();
  // The field needs the focus from this click before it takes the typed text.
  click(field.x, field.y);
  // The page shows "Jean Dupont", so this text differs by its capitals alone, and that is enough
  // to refuse it.
  type("jean dupont", field.x, field.y);
  EXPECT_EQ(app.delete_confirm_text, "jean dupont");
  click(erase.x, erase.y);
  EXPECT_FALSE(app.busy);
  EXPECT_TRUE(character_bodies().empty());

  // "Annuler" closes the confirmation and keeps the text.
  click(cancel_delete_rect(w, h).centre().x, cancel_delete_rect(w, h).centre().y);
  EXPECT_FALSE(app.delete_confirm_open);
  EXPECT_EQ(app.delete_confirm_text, "jean dupont");

  click(delete_character_rect(w, h).centre().x, delete_character_rect(w, h).centre().y);
  // Opening the confirmation again empties the field, so a text kept by "Annuler" cannot confirm a
  // later deletion.
  EXPECT_EQ(app.delete_confirm_text, "");
  // Spaces around the name do not count, but the capitals must match. The text is set directly, as
  // typing was checked above.
  app.delete_confirm_text = "  Jean Dupont ";
  click(erase.x, erase.y);
  EXPECT_TRUE(app.busy);
  finish_job();
  const auto bodies = character_bodies();
  // Exactly one body: the refused click and "Annuler" sent nothing.
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["Action"], "delete");
  EXPECT_EQ(bodies[0]["Id"], "p1");
}

TEST_F(CharacterPage, WhileBusyItsButtonsDoNothing) {
  load_two();
  select_profile(app, "p1");
  // Set by hand, with no job behind it, so that a request seen below could only come from a click.
  app.busy = true;
  for (const Rect& button :
       {refresh_button_rect(w), proposal_button_rect(w, h), play_character_rect(w, h)})
    click(button.centre().x, button.centre().y);
  EXPECT_FALSE(app.proposal_open);
  EXPECT_TRUE(app.account_loaded);
  EXPECT_EQ(app.page, Page::Character);
  // load_two sends nothing either, so the log must still be empty after the three clicks.
  EXPECT_TRUE(backend.api().requests().empty());

  // The same click works once the flag is down, which shows that it was the flag, not a missed
  // button, that held it back.
  app.busy = false;
  const Point proposal = proposal_button_rect(w, h).centre();
  click(proposal.x, proposal.y);
  EXPECT_TRUE(app.proposal_open && app.proposal_personal);
  EXPECT_FALSE(app.busy);
}

TEST_F(CharacterPage, AtTheSmallestWindowTheListIs253HighAndNamesAreCutTo16) {
  // The size must be set before the first frame, as the driver's frames and the rectangles both
  // use it.
  w = 960;
  h = 670;
  json profiles = json::array();
  for (int i = 0; i < 4; ++i)
    profiles.push_back(character("p" + std::to_string(i), "maximilien-alexandre", "dupont"));
  // The limit of 5 leaves room for the four characters and the new-character row; the page's own
  // limit is 3.
  load(profiles, 5);
  hover(600, 400);
  // The ellipsis counts towards the 16: fifteen characters of the name are kept, then "…".
  EXPECT_TRUE(painted_text("Maximilien-Alex…", 16, true));
  EXPECT_FALSE(painted_text("Maximilien-Alexa", 16, true));

  // The list's scroll area: a child region of the list's rectangle.
  const ImGuiWindow* list = nullptr;
  // The toolkit keeps windows that are no longer drawn, so `Active` picks those of the current
  // frame, and the corner (39, 168) tells the list from other child regions.
  for (ImGuiWindow* child : ImGui::GetCurrentContext()->Windows)
    if ((child->Flags & ImGuiWindowFlags_ChildWindow) && child->Active && child->Pos.x == 39 &&
        child->Pos.y == 168)
      list = child;
  // An ASSERT, since the lines below read through the pointer.
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->Size.y, 253);
  EXPECT_NEAR(list->Size.x, character_list_width(960), 1);  // the toolkit keeps whole points
}

}  // namespace
}  // namespace avrel::view
