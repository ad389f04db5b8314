// The new-identity form's rules: the name check, the create body and its click against the fake
// backend, the reserved test, the picker's search, labels and cut, and an avatar index past a
// smaller catalog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/characters.h"
#include "app_world.h"
#include "ui/identity_rules.h"

namespace avrel {
namespace {
using nlohmann::json;
using test::kFakeSteamId;

// A catalog of these avatars, in order.
json catalog_of(std::vector<json> avatars) {
  return {{"avatars", json(std::move(avatars))}, {"packs", json::array()}};
}
json avatar(json barcode, json name) {
  return {{"barcode", std::move(barcode)}, {"name", std::move(name)}};
}

TEST(IdentityRules, ANameNeedsTwoCharactersOnceTrimmed) {
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {
      {"", false},
      {"a", false},
      {"É", false},            // two bytes, one character
      {"Éa", true},            // three bytes, two characters
      {"   ", false},          // spaces only
      {"  a  ", false},        // one letter with spaces around
      {"\u00a0a\t\n", false},  // no-break space and control white space trimmed too
      {" Jo ", true},
      {"ßß", true},
      {"a b", true},  // a space inside counts
  };
  for (const Case& c : cases) EXPECT_EQ(is_rp_name(c.name), c.accepted) << '"' << c.name << '"';
}

TEST(IdentityRules, TheCreateBodyHasExactlyItsKeysWithTheNamesTrimmed) {
  const json body = create_request_body("  Jean-Marc ", "\tD’Arc\n", "Avrel.Sample.Avatar.Docker");
  EXPECT_EQ(body, (json{{"Action", "create"},
                        {"Avatar", "Avrel.Sample.Avatar.Docker"},
                        {"First", "Jean-Marc"},
                        {"Id", ""},
                        {"Last", "D’Arc"}}));
  std::vector<std::string> keys;
  for (const auto& [key, value] : body.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Action", "Avatar", "First", "Id", "Last"}));

  // The barcode is copied as the catalog holds it, whatever its type.
  EXPECT_EQ(create_request_body("Ab", "Cd", 42)["Avatar"], json(42));
  EXPECT_TRUE(create_request_body("Ab", "Cd", json())["Avatar"].is_null());
}

TEST(IdentityRules, AnAvatarIsReservedWhenItsBarcodeValueIsLocked) {
  struct Case {
    const char* what;
    json account;
    json barcode;
    bool reserved;
  };
  const Case cases[] = {
      {"listed", {{"Locked", {"x", "b"}}}, "b", true},
      {"not listed", {{"Locked", {"x"}}}, "b", false},
      {"no Locked", json::object(), "b", false},
      {"no account", json(), "b", false},
      {"Locked not an array", {{"Locked", "b"}}, "b", false},
      {"a number locked", {{"Locked", {42}}}, 42, true},
      {"a number against its text", {{"Locked", {42}}}, "42", false},
      {"an integer against a float", {{"Locked", {1.0}}}, 1, false},
      {"case matters", {{"Locked", {"B"}}}, "b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_reserved(c.account, avatar(c.barcode, "N")), c.reserved) << c.what;
}

TEST(IdentityRules, TheSearchLowerCasesBothSidesInFull) {
  const json catalog =
      catalog_of({avatar("p", "PolyBlank"), avatar("m", "Marchande"), avatar("e", "Été Doré"),
                  avatar("s", "STRAßE"), avatar("n", 7), json("not an avatar")});
  struct Case {
    const char* search;
    std::vector<size_t> shown;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5}},  // an empty search shows all, nameless ones too
      {"mar", {1}},
      {"MAR", {1}},
      {"ÉTÉ", {2}},
      {"été d", {2}},
      {"straße", {3}},
      {"an", {0, 1}},  // anywhere in the name
      {"zzz", {}},
  };
  for (const Case& c : cases) {
    std::vector<size_t> shown;
    for (const PickerCell& cell : picker_cells(catalog, json(), c.search, 0))
      shown.push_back(cell.index);
    EXPECT_EQ(shown, c.shown) << c.search;
  }
}

TEST(IdentityRules, PickerLabelsAndTheirTones) {
  const json catalog =
      catalog_of({avatar("p", "PolyBlank"), avatar("m", "Marchande"), avatar("d", "Docker")});
  const json account = {{"Locked", {"m", "d"}}};
  // Docker is picked and reserved: reserved wins the colour, the cell stays selected.
  const std::vector<PickerCell> cells = picker_cells(catalog, account, "", 2);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].label, "PolyBlank");
  EXPECT_EQ(cells[0].text, IdentityTone::Text);
  EXPECT_FALSE(cells[0].selected);
  EXPECT_EQ(cells[1].label, "Marchande · Réservé");
  EXPECT_EQ(cells[1].text, IdentityTone::Muted);
  EXPECT_EQ(cells[2].label, "Docker · Réservé");
  EXPECT_EQ(cells[2].text, IdentityTone::Muted);
  EXPECT_TRUE(cells[2].selected);

  const std::vector<PickerCell> free = picker_cells(catalog, json(), "", 0);
  EXPECT_EQ(free[0].text, IdentityTone::Accent);
  EXPECT_TRUE(free[0].selected);
  EXPECT_EQ(free[1].text, IdentityTone::Text);

  // Past a smaller catalog no cell is the index itself.
  for (const PickerCell& cell : picker_cells(catalog, json(), "", 9)) EXPECT_FALSE(cell.selected);
}

TEST(IdentityRules, ViewToggleColumnsAndCut) {
  EXPECT_EQ(view_toggle_label(false), "Grille");
  EXPECT_EQ(view_toggle_label(true), "Liste");
  EXPECT_EQ(picker_columns(false), 1u);
  EXPECT_EQ(picker_columns(true), 2u);
  EXPECT_EQ(picker_cut(false), 32u);
  EXPECT_EQ(picker_cut(true), 15u);
}

// The create click against the fake backend.
class CreateClick : public test::AppWorld {
 protected:
  CreateClick() {
    backend.set_auto_approve(true);
    sign_in();
  }

  // The account loaded as after its refresh, with these reserved avatars.
  void load_account(json locked = json::array()) {
    json document = test::account_document(kFakeSteamId, json::array());
    document["Account"]["Locked"] = std::move(locked);
    apply_now(msg::Account{test::kFakeNick, std::nullopt, std::move(document)});
  }

  std::vector<test::RecordedRequest> character_requests() {
    return backend.api().requests_to("/characters/api");
  }
};

TEST_F(CreateClick, SendsTheTrimmedNamesAndTheShownAvatar) {
  load_account();
  app.first_name = "  Éa ";
  app.last_name = "D’Arc\t";
  app.avatar_index = 7;  // past the sample catalog's three avatars: its last one, Docker
  const CreateButton button = create_button(app);
  EXPECT_EQ(button.label, "Créer mon personnage");
  EXPECT_EQ(button.fill, IdentityTone::Action);
  EXPECT_EQ(button.text, IdentityTone::Panel);

  press_create(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.first_name, "  Éa ");  // left as typed until the account arrives
  finish_job();

  const auto requests = character_requests();
  ASSERT_EQ(requests.size(), 1u);
  json body = requests[0].json();
  EXPECT_EQ(body["Steam"], kFakeSteamId);
  EXPECT_TRUE(body["Proof"].is_string());
  body.erase("Steam");
  body.erase("Proof");
  EXPECT_EQ(body, (json{{"Action", "create"},
                        {"Avatar", test::kDocker},
                        {"First", "Éa"},
                        {"Id", ""},
                        {"Last", "D’Arc"}}));
  // The reply's account empties the fields and selects the new character.
  EXPECT_TRUE(app.first_name.empty());
  EXPECT_TRUE(app.last_name.empty());
  ASSERT_NE(selected_profile(app), nullptr);
  EXPECT_EQ((*selected_profile(app))["First"], "Éa");
}

TEST_F(CreateClick, NamesTooShortSendNothing) {
  load_account();
  const std::pair<const char*, const char*> names[] = {
      {"J", "Dupont"}, {"Jean", "   "}, {"", ""}, {" É ", "Dupont"}};
  for (const auto& [first, last] : names) {
    app.status_text = "avant";
    app.first_name = first;
    app.last_name = last;
    press_create(app, toolkit);
    EXPECT_EQ(app.status_text, kNamesTooShort) << first << " / " << last;
    EXPECT_FALSE(app.busy);
    EXPECT_EQ(app.first_name, first);
  }
  EXPECT_TRUE(character_requests().empty());
}

TEST_F(CreateClick, WithoutALoadedAccountRefreshesTheAccountInstead) {
  app.first_name = "Jean";
  app.last_name = "Dupont";
  press_create(app, toolkit);
  EXPECT_EQ(app.status_text, "Récupération du profil Avrel…");
  finish_job();
  const auto requests = character_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].json()["Action"], "list");
  EXPECT_TRUE(app.account_loaded);
  EXPECT_TRUE(app.first_name.empty());  // every account answer empties the names
}

TEST_F(CreateClick, AReservedShownAvatarMakesTheButtonInert) {
  load_account({test::kDocker});
  app.first_name = "Jean";
  app.last_name = "Dupont";
  app.avatar_index = 99;  // counts as Docker, the last avatar
  const CreateButton button = create_button(app);
  EXPECT_EQ(button.label, "Avatar réservé");
  EXPECT_EQ(button.fill, IdentityTone::Muted);
  EXPECT_EQ(button.text, IdentityTone::Panel);
  EXPECT_FALSE(button.active);
  app.status_text = "avant";
  press_create(app, toolkit);
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.status_text, "avant");

  app.avatar_index = 1;  // Marchande is free
  EXPECT_TRUE(create_button(app).active);
  press_create(app, toolkit);
  EXPECT_TRUE(app.busy);
  finish_job();
  ASSERT_EQ(character_requests().size(), 1u);
  EXPECT_EQ(character_requests()[0].json()["Avatar"], test::kMerchant);
}

TEST_F(CreateClick, WhileAJobIsBusyValidNamesSendAndShowNothing) {
  load_account();
  app.first_name = "Jean";
  app.last_name = "Dupont";
  app.busy = true;
  app.status_text = "Téléchargement…";
  press_create(app, toolkit);
  EXPECT_EQ(app.status_text, "Téléchargement…");
  EXPECT_TRUE(character_requests().empty());
}

}  // namespace
}  // namespace avrel
