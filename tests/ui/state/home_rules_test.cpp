// The home page's rules: the play button's label and click, the server line, its halo and
// tooltip.
#include "ui/home_rules.h"

#include <gtest/gtest.h>

#include <locale>

#include "api/auth_session.h"
#include "app_world.h"
#include "core/clock.h"

namespace avrel {
namespace {
using nlohmann::json;

// Feeds hand-built window state and JSON status replies to the home page's functions and compares
// whole results, text together with its size or colour. Tests that need an account or a click use
// this fixture, whose app, toolkit and finish_job come from AppWorld; the others call the
// functions directly, with no window. SignInRestart outlives a single test, so the fixture clears
// it on the way in and on the way out, and a click in one test cannot change what the next one
// reads.
class HomeRules : public test::AppWorld {
 protected:
  HomeRules() { SignInRestart.store(false); }
  ~HomeRules() override { SignInRestart.store(false); }

  // The account loaded with one character, selected or not.
  void load(bool selected) {
    app.account = {{"Profiles", json::array({test::profile("p1")})}};
    app.account_loaded = true;
    // An empty id selects nothing, even though the account does hold p1.
    app.selected_id = selected ? "p1" : "";
  }
};

TEST_F(HomeRules, TheLabelFollowsTheAccountTheJobAndTheCharacter) {
  struct Case {
    const char* what;
    bool loaded, signed_out, busy, selected;
    PlayLabel label;
  };
  // The rows also fix which state wins: a missing account beats a running job, being signed out
  // beats a selected character, and a running job beats the selection.
  const Case cases[] = {
      {"no account yet", false, false, false, false, {"CONNEXION", 28}},
      {"no account, signing in", false, false, true, false, {"CONNEXION", 28}},
      {"signed out", true, true, false, true, {"CONNEXION", 28}},
      {"a job runs", true, false, true, true, {"PRÉPARATION", 28}},
      {"a character selected", true, false, false, true, {"JOUER", 35}},
      {"no character selected", true, false, false, false, {"CRÉER MON PERSO", 24}},
  };
  for (const Case& c : cases) {
    // Must come before the three assignments below, because load() sets account_loaded to true and
    // would undo the row's own value.
    load(c.selected);
    app.account_loaded = c.loaded;
    app.signed_out = c.signed_out;
    app.busy = c.busy;
    EXPECT_EQ(play_label(app), c.label) << c.what;
  }
  // A remembered id that names no character of the account is no selection.
  load(true);
  app.selected_id = "p9";
  EXPECT_EQ(play_label(app), (PlayLabel{"CRÉER MON PERSO", 24}));
}

TEST_F(HomeRules, AClickWhileTheSignInWaitsRestartsItAndStartsNothing) {
  app.busy = true;  // the account job waits for the browser
  app.status_text = "avant";
  press_play(app, toolkit);
  // The raised flag is the click's whole effect: the text and the page stay as they were, so no
  // second job was started.
  EXPECT_TRUE(SignInRestart.load());
  EXPECT_EQ(app.status_text, "avant");
  EXPECT_EQ(app.page, Page::Home);

  // Loaded and busy: the play start refuses, and the sign-in is left alone.
  SignInRestart.store(false);
  // Only the account changes between the two presses and busy stays true. A character is selected
  // too, so nothing but the running job stands in the way of playing.
  load(true);
  press_play(app, toolkit);
  EXPECT_FALSE(SignInRestart.load());
  EXPECT_EQ(app.status_text, "avant");
}

TEST_F(HomeRules, AClickOtherwiseIsThePlayStart) {
  // No account, idle: the account refresh with its sign-in.
  sign_in();
  press_play(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Récupération du profil Avrel…");
  finish_job();
  EXPECT_FALSE(SignInRestart.load());

  // Loaded, no character: the character page.
  load(false);
  // load(false) has replaced the account the refresh brought, so the press finds an account with
  // no selection and opens a page without starting a job.
  press_play(app, toolkit);
  EXPECT_EQ(app.page, Page::Character);
  EXPECT_FALSE(app.busy);

  // A character: the play job.
  app.page = Page::Home;
  load(true);
  press_play(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Préparation de ta session…");
  // Only the start is checked here; how the play job ends is left unasserted.
  finish_job();
}

TEST(HomeServerLine, TextAndColourInTheirOrder) {
  // Read once so that the rows share one clock value. A report stamped with it is fresh, while the
  // stale row's stamp, 150 lower, turns the same online mark into offline.
  const auto now = static_cast<uint64_t>(unix_now());
  struct Case {
    const char* what;
    json status;
    ServerLine line;
  };
  // A fresh online report wins, then an error that is exactly the boolean true, and the rest reads
  // as offline. Null alone means that no reply has come yet; another value that is no object, such
  // as an array, is offline. Absent counts print as null and a text keeps its quotes.
  const Case cases[] = {
      {"before the first reply", nullptr, {"Vérification…", 0xAEC2D3}},
      {"online",
       {{"online", true}, {"at", now}, {"players", 3}, {"slots", 20}},
       {"En ligne   •   3 / 20 joueurs", 0x40E6C7}},
      {"online without players or slots",
       {{"online", true}, {"at", now}},
       {"En ligne   •   null / null joueurs", 0x40E6C7}},
      {"values printed as their JSON text",
       {{"online", true}, {"at", now}, {"players", 1.5}, {"slots", "20"}},
       {"En ligne   •   1.5 / \"20\" joueurs", 0x40E6C7}},
      {"online comes before an error mark",
       {{"online", true}, {"at", now}, {"players", 0}, {"slots", 0}, {"error", true}},
       {"En ligne   •   0 / 0 joueurs", 0x40E6C7}},
      {"the fetch failed", {{"error", true}}, {"Serveur injoignable", 0xFF876D}},
      {"an error mark that is no boolean", {{"error", "true"}}, {"Serveur hors ligne", 0xFF6930}},
      {"a stale report", {{"online", true}, {"at", now - 150}}, {"Serveur hors ligne", 0xFF6930}},
      {"offline", {{"online", false}, {"at", now}}, {"Serveur hors ligne", 0xFF6930}},
      {"no object", json::array({1, 2}), {"Serveur hors ligne", 0xFF6930}},
  };
  for (const Case& c : cases) EXPECT_EQ(server_line(c.status), c.line) << c.what;
}

TEST(HomeServerLine, NumbersKeepTheirPointUnderAnotherLocale) {
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale takes ownership of the new facet and deletes it with its last copy, so the bare new
  // needs no delete.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
  const json status = {
      {"online", true}, {"at", static_cast<uint64_t>(unix_now())}, {"players", 2.5}, {"slots", 40}};
  const std::string text = server_line(status).text;
  // Put back before the check, so that a failure message and later tests run under the usual
  // locale.
  std::locale::global(before);
  EXPECT_EQ(text, "En ligne   •   2.5 / 40 joueurs");
}

TEST(HomeServerLine, TheHaloIsTheColourAtEighteenPerCent) {
  using Rgba = std::array<uint8_t, 4>;
  // Each channel is scaled by 0.18 and rounded, and the alpha is 255 × 0.18 = 45.9, so 46. For
  // 0x40E6C7: 64 gives 11.52, so 12; 230 gives 41.4, so 41; 199 gives 35.82, so 36.
  EXPECT_EQ(halo_rgba(0x40E6C7), (Rgba{12, 41, 36, 46}));
  EXPECT_EQ(halo_rgba(0xFF6930), (Rgba{46, 19, 9, 46}));
  EXPECT_EQ(halo_rgba(0x000000), (Rgba{0, 0, 0, 46}));
}

TEST(HomeServerLine, TheTooltipNamesTheRelayWhenItIsAText) {
  const std::string prefix = "Actualiser le serveur · SDR ";
  EXPECT_EQ(server_tooltip({{"relay", "eu-west"}}), prefix + "eu-west");
  // A relay that is a number is dropped, not printed, and the prefix keeps its trailing space.
  EXPECT_EQ(server_tooltip({{"relay", 5}}), prefix);
  EXPECT_EQ(server_tooltip(json::object()), prefix);
  EXPECT_EQ(server_tooltip(nullptr), prefix);
}

TEST(HomeIdentity, TheSelectedCharactersJobAndNameOrTheInvitation) {
  struct Case {
    const char* what;
    json profile;
    IdentityLines lines;
  };
  // "straße" grows by a letter when upper-cased, so a letter-for-letter mapping would fail. A
  // hyphen and an apostrophe both start a new word. Missing names still leave the space that joins
  // them, hence " ".
  const Case cases[] = {
      {"job upper-cased with its accents",
       {{"Job", "médecin légiste"}, {"First", "jeanne"}, {"Last", "dupont"}},
       {"MÉDECIN LÉGISTE", "Jeanne Dupont"}},
      {"full upper-casing",
       {{"Job", "straße"}, {"First", "Éa"}, {"Last", "X"}},
       {"STRASSE", "Éa X"}},
      {"names capitalised word by word, nothing lowered",
       {{"Job", "Garde"}, {"First", "marie-ève"}, {"Last", "o’neil DUPONT"}},
       {"GARDE", "Marie-Ève O’Neil DUPONT"}},
      {"no job, no names", json::object(), {"", " "}},
      {"names and job that are no texts",
       {{"Job", 3}, {"First", nullptr}, {"Last", {1}}},
       {"", " "}},
  };
  for (const Case& c : cases) EXPECT_EQ(identity_lines(&c.profile), c.lines) << c.what;
  // A null pointer means no character is selected and gives the invitation; an empty profile,
  // above, gives blank lines instead.
  EXPECT_EQ(identity_lines(nullptr), (IdentityLines{"PERSONNAGE", "Choisir mon identité"}));
}

}  // namespace
}  // namespace avrel
