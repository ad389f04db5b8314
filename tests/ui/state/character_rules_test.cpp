// The character page's rules with no toolkit: names, the stats box, the wallet and inventory
// texts, the count line, and what its clicks do against the fake backend.
#include "ui/character_rules.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "api/characters.h"
#include "app_world.h"
#include "core/json.h"

namespace avrel {
namespace {
using nlohmann::json;
using test::account_document;
using test::kDocker;
using test::kFakeSteamId;
using test::profile;

struct TextCase {
  std::string in;
  std::string out;
};

TEST(CharacterRules, CapitalizeWordsUpperCasesEachWordStartAndLowerCasesNothing) {
  const std::vector<TextCase> cases = {
      {"marie-ève", "Marie-Ève"},
      {"o’neil", "O’Neil"},
      {"o'neil", "O'Neil"},
      {"jean DUPONT", "Jean DUPONT"},
      {"jean-marc d’arc", "Jean-Marc D’Arc"},
      {"ßigrid", "ßigrid"},  // its upper-case form is two characters
      {"ŉe", "ŉe"},          // so is this one's
      {"von ßa élise", "Von ßa Élise"},
      {"ǆemal", "Ǆemal"},  // one character upper-cased, not title-cased
      {"éa", "Éa"},
      {"  jean", "  Jean"},
      {"jean  marc", "Jean  Marc"},
      {"jean_marc", "Jean_marc"},
      {"", ""},
      {"\xFF"
       "ab",
       "\xFF"
       "ab"},  // a byte that starts no character passes and ends the word
  };
  for (const auto& c : cases) EXPECT_EQ(capitalize_words(c.in), c.out) << c.in;
}

TEST(CharacterRules, FullNameJoinsTheCapitalisedNamesWithOneSpace) {
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"First", "jean"}, {"Last", "dupont"}}, "Jean Dupont"},
      {{{"First", "marie-ève"}, {"Last", "o’neil"}}, "Marie-Ève O’Neil"},
      {json::object(), " "},
      {{{"First", 7}, {"Last", "dupont"}}, " Dupont"},
      {{{"First", "jean"}, {"Last", nullptr}}, "Jean "},
      {json(nullptr), " "},
  };
  for (const auto& [p, name] : cases) EXPECT_EQ(full_name(p), name) << p.dump();
}

struct StatsCase {
  json stats;
  AvatarStats shown;
};

TEST(CharacterRules, StatsShowFixedDecimalsOrDashes) {
  const std::vector<StatsCase> cases = {
      {json::array({1.8, 72.45, 0.755, 1.25}), {"1.80 m", "72.5 kg", "0.76 / 1.25"}},
      {json::array({2, 80, 1, 3}), {"2.00 m", "80.0 kg", "1.00 / 3.00"}},
      {json::array({-1, 0, 12345.678, 1e-9}), {"-1.00 m", "0.0 kg", "12345.68 / 0.00"}},
      {json::array({1.75, 70, 0.5, 0.8, 99}), {"1.75 m", "70.0 kg", "0.50 / 0.80"}},
      {json::array({"1.8", nullptr, true, json::object()}), {"0.00 m", "0.0 kg", "0.00 / 0.00"}},
      {json::array({1.8, 72, 0.5}), {"—", "—", "—"}},
      {json::array(), {"—", "—", "—"}},
      {"1.8 72 0.5 0.8", {"—", "—", "—"}},
      {json(nullptr), {"—", "—", "—"}},
  };
  for (const auto& c : cases) {
    const AvatarStats shown = avatar_stats({{"stats", c.stats}});
    EXPECT_EQ(shown.height, c.shown.height) << c.stats.dump();
    EXPECT_EQ(shown.weight, c.shown.weight) << c.stats.dump();
    EXPECT_EQ(shown.strength, c.shown.strength) << c.stats.dump();
  }
  EXPECT_EQ(avatar_stats(json::object()).height, "—");
  EXPECT_EQ(avatar_stats(json(nullptr)).strength, "—");
}

// A global locale that writes numbers with a decimal comma, as a French one does.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(CharacterRules, StatsKeepThePointUnderALocaleWithADecimalComma) {
  const std::locale before = std::locale::global(std::locale(std::locale(), new CommaDecimals));
  const AvatarStats shown = avatar_stats({{"stats", json::array({1.8, 72.5, 0.75, 1.25})}});
  std::locale::global(before);
  EXPECT_EQ(shown.height, "1.80 m");
  EXPECT_EQ(shown.weight, "72.5 kg");
  EXPECT_EQ(shown.strength, "0.75 / 1.25");
}

TEST(CharacterRules, TheIntervalIsInWholeMinutesAndFiveUnlessANonNegativeInteger) {
  const std::vector<std::pair<json, uint64_t>> cases = {
      {3600, 60}, {90, 1}, {59, 0}, {0, 0}, {-1, 5}, {1.5, 5}, {60.0, 5}, {"3600", 5}, {nullptr, 5},
  };
  for (const auto& [interval, minutes] : cases)
    EXPECT_EQ(interval_minutes({{"Interval", interval}}), minutes) << interval.dump();
  EXPECT_EQ(interval_minutes(json::object()), 5u);
  EXPECT_EQ(wage_line({{"Wage", 250}, {"Interval", 3600}}), "+ 250 € toutes les 60 min");
  EXPECT_EQ(wage_line(json::object()), "+ null € toutes les 5 min");
}

TEST(CharacterRules, MoneyIsShownAsItsJsonText) {
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"Balance", 1500}}, "1500 €"},
      {{{"Balance", -20}}, "-20 €"},
      {{{"Balance", 12.5}}, "12.5 €"},
      {{{"Balance", "1200"}}, "\"1200\" €"},
      {{{"Balance", "a \"b\""}}, "\"a \\\"b\\\"\" €"},
      {{{"Balance", nullptr}}, "null €"},
      {json::object(), "null €"},
  };
  for (const auto& [p, line] : cases) EXPECT_EQ(balance_line(p), line) << p.dump();
}

TEST(CharacterRules, RowTexts) {
  EXPECT_EQ(row_number(0), "01");
  EXPECT_EQ(row_number(8), "09");
  EXPECT_EQ(row_number(9), "10");
  EXPECT_EQ(row_number(99), "100");
  EXPECT_EQ(row_detail({{"Job", "Mécanicienne"}, {"Balance", 1500}}), "Mécanicienne   ·   1500 €");
  EXPECT_EQ(row_detail({{"Job", 3}}), "   ·   null €");

  // At the smallest window (960 wide) the list is s − 30 = 217.52 wide; at 1140, 267.92.
  const std::vector<std::pair<float, size_t>> name_cuts = {
      {217.52f, 16}, {267.92f, 22}, {165.0f, 10}, {80.0f, 0}, {10.0f, 0}};
  for (const auto& [width, chars] : name_cuts) EXPECT_EQ(row_name_chars(width), chars) << width;
  // The details' content width is s + 12.
  const std::vector<std::pair<float, size_t>> detail_cuts = {
      {259.52f, 23}, {309.92f, 28}, {11.0f, 1}, {0.0f, 0}};
  for (const auto& [width, chars] : detail_cuts)
    EXPECT_EQ(detail_name_chars(width), chars) << width;
}

TEST(CharacterRules, TheJobIsUpperCasedInFull) {
  EXPECT_EQ(job_title({{"Job", "mécanicienne"}}), "MÉCANICIENNE");
  EXPECT_EQ(job_title({{"Job", "straße"}}), "STRASSE");
  EXPECT_EQ(job_title({{"Job", 12}}), "");
  EXPECT_EQ(job_title(json::object()), "");
}

TEST(CharacterRules, InventoryLinesInKeyOrder) {
  EXPECT_EQ(inventory_lines({{"Inventory", {{"pain", 2}, {"clé", "x"}, {"eau", 1.5}}}}),
            (std::vector<std::string>{"clé  × \"x\"", "eau  × 1.5", "pain  × 2"}));
  EXPECT_TRUE(inventory_lines({{"Inventory", json::object()}}).empty());
  EXPECT_TRUE(inventory_lines({{"Inventory", json::array({"pain"})}}).empty());
  EXPECT_TRUE(inventory_lines(json::object()).empty());
}

TEST(CharacterRules, TheShownAvatarIsLimitedToTheLastOfTheCatalog) {
  const json catalog = {
      {"avatars", json::array({{{"barcode", "a"}, {"name", "Alpha"}}, {{"barcode", "b"}}})}};
  EXPECT_EQ(json_str(shown_avatar(catalog, 0), "barcode"), "a");
  EXPECT_EQ(json_str(shown_avatar(catalog, 1), "barcode"), "b");
  EXPECT_EQ(json_str(shown_avatar(catalog, 51), "barcode"), "b");
  EXPECT_EQ(json_str(shown_avatar(catalog, UINT64_MAX), "barcode"), "b");
  EXPECT_TRUE(shown_avatar(json::object(), 0).is_null());
  EXPECT_TRUE(shown_avatar({{"avatars", json::array()}}, 3).is_null());
  EXPECT_EQ(avatar_name(shown_avatar(catalog, 0)), "Alpha");
  EXPECT_EQ(avatar_name(shown_avatar(catalog, 9)), "");
  EXPECT_EQ(avatar_name({{"name", 4}}), "");
}

struct DeleteCase {
  std::string typed;
  bool matches;
};

TEST(CharacterRules, DeleteNeedsTheCapitalisedFullNameTyped) {
  const json jean = {{"Id", "p1"}, {"First", "jean"}, {"Last", "dupont"}};
  const std::vector<DeleteCase> cases = {
      {"Jean Dupont", true},
      {"  Jean Dupont \t", true},
      {"\u00A0Jean Dupont\u3000", true},
      {"jean dupont", false},
      {"Jean  Dupont", false},
      {"Jean Dupont.", false},
      {"", false},
      {"Jéan Dupont", false},
  };
  for (const auto& c : cases) EXPECT_EQ(delete_name_matches(c.typed, jean), c.matches) << c.typed;

  EXPECT_EQ(
      delete_request_body(jean),
      (json{{"Action", "delete"}, {"Avatar", ""}, {"First", ""}, {"Id", "p1"}, {"Last", ""}}));
  EXPECT_TRUE(delete_request_body(json::object())["Id"].is_null());
  EXPECT_EQ(delete_request_body({{"Id", 42}})["Id"], 42);
}

class CharacterClicks : public test::AppWorld {
 protected:
  CharacterClicks() { backend.set_auto_approve(true); }

  void load(json account) {
    apply_now(msg::Account{test::kFakeNick, std::nullopt, {{"Account", std::move(account)}}});
  }
  void load_jean() {
    json jean = profile("p1");
    jean["First"] = "jean";
    jean["Last"] = "dupont";
    backend.add_profile(kFakeSteamId, jean);
    load({{"Steam", kFakeSteamId}, {"Profiles", json::array({jean})}});
    select_profile(app, "p1");
  }
  std::vector<json> character_bodies() {
    std::vector<json> bodies;
    for (const auto& r : backend.api().requests_to("/characters/api")) bodies.push_back(r.json());
    return bodies;
  }
};

TEST_F(CharacterClicks, TheCountLineAndTheNewCharacterRowFollowTheLimit) {
  EXPECT_EQ(count_line(app), "Compte à vérifier");
  EXPECT_FALSE(shows_new_character_row(app));

  struct Case {
    json account;
    std::string line;
    bool new_row;
  };
  const json one = json::array({profile("p1")});
  const json three = json::array({profile("p1"), profile("p2"), profile("p3")});
  const std::vector<Case> cases = {
      {{{"Profiles", one}}, "1 / 3 personnages", true},
      {{{"Profiles", three}}, "3 / 3 personnages", false},
      {{{"Profiles", three}, {"Limit", 4}}, "3 / 4 personnages", true},
      {{{"Profiles", json::array()}, {"Limit", 0}}, "0 / 0 personnages", false},
      {{{"Profiles", one}, {"Limit", -1}}, "1 / 3 personnages", true},
      {{{"Profiles", one}, {"Limit", 2.5}}, "1 / 3 personnages", true},
      {{{"Profiles", one}, {"Limit", "9"}}, "1 / 3 personnages", true},
      {{{"Profiles", "p1"}}, "0 / 3 personnages", true},
      {json::object(), "0 / 3 personnages", true},
  };
  for (const auto& c : cases) {
    load(c.account);
    EXPECT_EQ(count_line(app), c.line) << c.account.dump();
    EXPECT_EQ(shows_new_character_row(app), c.new_row) << c.account.dump();
  }
  app.account_loaded = false;
  EXPECT_EQ(count_line(app), "Compte à vérifier");
  EXPECT_FALSE(shows_new_character_row(app));
}

TEST_F(CharacterClicks, ARowIsSelectedByItsIdText) {
  app.selected_id = "7";
  EXPECT_TRUE(row_selected(app, {{"Id", "7"}}));
  EXPECT_FALSE(row_selected(app, {{"Id", 7}}));
  EXPECT_FALSE(row_selected(app, {{"Id", "7 "}}));
  EXPECT_FALSE(row_selected(app, json::object()));
}

TEST_F(CharacterClicks, TheNewCharacterRowClearsTheSelectionAndPicksTheFirstAvatar) {
  load({{"Steam", kFakeSteamId}, {"Profiles", json::array({profile("p1", kDocker)})}});
  select_profile(app, "p1");
  ASSERT_NE(app.avatar_index, 0u);
  open_delete_confirm(app);
  pick_new_character(app);
  EXPECT_EQ(app.selected_id, "");
  EXPECT_EQ(app.avatar_index, 0u);
  EXPECT_FALSE(app.delete_confirm_open);
}

TEST_F(CharacterClicks, TheConfirmationOpensEmptyAndCancelKeepsTheText) {
  app.delete_confirm_text = "ancien";
  open_delete_confirm(app);
  EXPECT_TRUE(app.delete_confirm_open);
  EXPECT_EQ(app.delete_confirm_text, "");
  app.delete_confirm_text = "Jean";
  close_delete_confirm(app);
  EXPECT_FALSE(app.delete_confirm_open);
  EXPECT_EQ(app.delete_confirm_text, "Jean");
}

TEST_F(CharacterClicks, DeleteWithTheRightNameSendsTheRequestAndTheWrongOneNothing) {
  sign_in();
  load_jean();
  open_delete_confirm(app);
  for (const char* wrong : {"jean dupont", "Jean", ""}) {
    app.delete_confirm_text = wrong;
    confirm_delete(app, toolkit);
    EXPECT_FALSE(app.busy) << wrong;
  }
  app.busy = true;
  app.delete_confirm_text = " Jean Dupont ";
  confirm_delete(app, toolkit);  // busy: nothing
  app.busy = false;
  EXPECT_TRUE(character_bodies().empty());

  confirm_delete(app, toolkit);
  EXPECT_TRUE(app.busy);
  finish_job();
  const auto bodies = character_bodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["Action"], "delete");
  EXPECT_EQ(bodies[0]["Id"], "p1");
  EXPECT_TRUE(app.account_loaded);
}

TEST_F(CharacterClicks, DeleteWithoutASelectedCharacterSendsNothing) {
  sign_in();
  load_jean();
  select_profile(app, "gone");
  app.delete_confirm_open = true;
  app.delete_confirm_text = "Jean Dupont";  // the name of a character not selected
  confirm_delete(app, toolkit);
  EXPECT_FALSE(app.busy);
  EXPECT_TRUE(character_bodies().empty());
}

TEST_F(CharacterClicks, TheProposalButtonOpensTheDialogOnlyForALoadedAccount) {
  app.proposal_error = "ancienne erreur";
  app.proposal_personal = false;
  app.busy = true;
  press_proposal(app, toolkit);
  EXPECT_FALSE(app.proposal_open);
  app.busy = false;

  load({{"Steam", kFakeSteamId}, {"Profiles", json::array()}});
  press_proposal(app, toolkit);
  EXPECT_TRUE(app.proposal_open && app.proposal_personal);
  EXPECT_EQ(app.proposal_error, "");
  EXPECT_FALSE(app.busy);

  app.proposal_open = false;
  app.busy = true;
  press_proposal(app, toolkit);
  EXPECT_FALSE(app.proposal_open);
}

TEST_F(CharacterClicks, TheProposalButtonAndRefreshWithoutAnAccountLoadIt) {
  sign_in();
  press_proposal(app, toolkit);
  EXPECT_FALSE(app.proposal_open);
  EXPECT_TRUE(app.busy);
  finish_job();
  EXPECT_TRUE(app.account_loaded);

  refresh_account(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_FALSE(app.account_loaded);
  finish_job();
  const auto bodies = character_bodies();
  ASSERT_EQ(bodies.size(), 2u);
  for (const json& body : bodies) EXPECT_EQ(body["Action"], "list");
}

}  // namespace
}  // namespace avrel
