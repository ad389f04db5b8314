// The play flow's rules: the character against the account and the catalog, the server's room,
// and the texts of the in-game module's status words.
#include "setup/play_checks.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace avrel {
namespace {
using nlohmann::json;

// The tests copy this and alter one or two members, so each case differs from a valid character
// just where its name says.
const json kCharacter = json::parse(
    R"({"Id": "c1", "First": "Ada", "Last": "Lovelace", "Avatar": "Avrel.Sample.Avatar.Docker",
        "Job": "Docker", "Balance": 500})");

// One profile has to agree on Id, Avatar, First and Last together. Job and Balance may change on
// the backend without stopping the player.
TEST(PlayChecks, CharacterMustStillBeTheAccountsOnIdAvatarFirstAndLast) {
  json changed = kCharacter;
  changed["First"] = "Adèle";
  json other_last = kCharacter;
  other_last["Last"] = "Byron";
  json other_job = kCharacter;
  other_job["Job"] = "Marchande";
  other_job.erase("Balance");
  json numeric = kCharacter;
  numeric["Id"] = json::parse("1");
  json numeric_float = kCharacter;
  // The JSON library's own == holds 1 and 1.0 to be equal, yet this case must not be found: the
  // two numbers have to agree in kind as well as in value.
  numeric_float["Id"] = json::parse("1.0");
  json no_avatar = kCharacter;
  no_avatar.erase("Avatar");
  json null_avatar = kCharacter;
  // A member that is absent reads as null, so this profile and the character without "Avatar"
  // agree.
  null_avatar["Avatar"] = nullptr;

  struct Case {
    const char* name;
    json profiles;
    json character;
    bool found;
  };
  // The first case puts a profile that differs ahead of the right one, so the search must go on
  // past a mismatch. The last gives an object where a list is expected, which counts as no
  // profiles and not as an error.
  const Case cases[] = {
      {"the same", json::array({changed, kCharacter}), kCharacter, true},
      {"First changed on the backend", json::array({changed}), kCharacter, false},
      {"Last changed on the backend", json::array({other_last}), kCharacter, false},
      {"other members do not count", json::array({other_job}), kCharacter, true},
      {"1 against 1", json::array({numeric}), numeric, true},
      {"1 against 1.0", json::array({numeric_float}), numeric, false},
      {"missing against null", json::array({null_avatar}), no_avatar, true},
      {"missing against a text", json::array({kCharacter}), no_avatar, false},
      {"no profiles", json::object(), kCharacter, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(profiles_contain_character(c.profiles, c.character), c.found) << c.name;
}

TEST(PlayChecks, AvatarInTheCatalogAndNotLocked) {
  const json catalog = json::parse(R"([
    {"barcode": "c3534c5a-94b2-40a4-912a-24a8506f6c79"},
    {"barcode": "Avrel.Sample.Avatar.Docker"}
  ])");
  EXPECT_TRUE(catalog_has_avatar(catalog, kCharacter));
  json gone = kCharacter;
  gone["Avatar"] = "Avrel.Sample.Avatar.Parti";
  EXPECT_FALSE(catalog_has_avatar(catalog, gone));
  // A character without "Avatar" matches an avatar without "barcode": both are null.
  json none = kCharacter;
  none.erase("Avatar");
  EXPECT_FALSE(catalog_has_avatar(catalog, none));
  EXPECT_TRUE(catalog_has_avatar(json::parse(R"([{"name": "sans code"}])"), none));
  EXPECT_FALSE(catalog_has_avatar(json::object(), kCharacter));

  EXPECT_TRUE(avatar_locked(json::parse(R"(["x", "Avrel.Sample.Avatar.Docker"])"), kCharacter));
  EXPECT_FALSE(avatar_locked(json::parse(R"(["x"])"), kCharacter));
  // The locked list has to be an array. A bare text locks nothing, even when it equals the
  // avatar's code.
  EXPECT_FALSE(avatar_locked(json::parse(R"("Avrel.Sample.Avatar.Docker")"), kCharacter));
}

TEST(PlayChecks, ServerMustBeOnlineWithRoom) {
  test::FakeClock clock;
  // Read after the fake clock is in place, so the report's time is measured on the same clock as
  // its age and counts as fresh.
  const std::string at = std::to_string(unix_now());
  // The members are pasted in as JSON text because their spelling is what is tested: 20, 20.0 and
  // 2e1 must reach the parser as written.
  const auto status = [&](const std::string& members) {
    return json::parse(R"({"online": true, "at": )" + at + R"(, "relay": "steam")" + members + "}");
  };
  struct Case {
    const char* name;
    json status;
    const char* error;  // nullptr: passes
  };
  // A count that is not a whole number reads as zero, which works in opposite directions. Players
  // of 20.0 become 0 of 20 and pass; slots of 20.0 become 1 of 0 and are full. Players equal to
  // slots is already full, so 0 of 0 is refused too. A report that is too old gives the same text
  // as a server that is offline.
  const Case cases[] = {
      {"20 of 20", status(R"(, "players": 20, "slots": 20)"), "Serveur complet"},
      {"21 of 20", status(R"(, "players": 21, "slots": 20)"), "Serveur complet"},
      {"19 of 20", status(R"(, "players": 19, "slots": 20)"), nullptr},
      {"players missing", status(R"(, "slots": 20)"), nullptr},
      {"players as text", status(R"(, "players": "20", "slots": 20)"), nullptr},
      {"players as 20.0", status(R"(, "players": 20.0, "slots": 20)"), nullptr},
      {"slots written 20.0", status(R"(, "players": 1, "slots": 20.0)"), "Serveur complet"},
      {"slots written 2e1", status(R"(, "players": 1, "slots": 2e1)"), "Serveur complet"},
      {"slots of -0", status(R"(, "slots": -0)"), "Serveur complet"},
      {"slots as text", status(R"(, "slots": "20")"), "Serveur complet"},
      {"slots missing", status(R"(, "players": 1)"), "Serveur complet"},
      {"no slots at all", status(R"(, "players": 0, "slots": 0)"), "Serveur complet"},
      {"offline", json::parse(R"({"online": false, "relay": "steam", "slots": 20})"),
       "Fusion indisponible · Transport steam"},
      {"offline without relay", json::parse(R"({"online": false, "slots": 20})"),
       "Fusion indisponible · Transport "},
      {"a stale report", json::parse(R"({"online": true, "at": 5, "relay": "x", "slots": 20})"),
       "Fusion indisponible · Transport x"},
  };
  for (const Case& c : cases) {
    const auto checked = check_server_room(c.status);
    if (!c.error) {
      EXPECT_TRUE(checked) << c.name << ": " << checked.error().chain_text();
    } else {
      ASSERT_FALSE(checked) << c.name;
      EXPECT_EQ(checked.error().chain_text(), c.error) << c.name;
    }
  }
}

TEST(PlayChecks, StatusWordsAndTheirTexts) {
  // The words are compared exactly. An empty word, another case or a trailing blank matches none
  // of them and falls back to the starting text, as "start" does.
  const std::pair<const char*, const char*> cases[] = {
      {"connected", "Connecté · Chargement de la carte"},
      {"in-game", "En jeu · Riverside"},
      {"body", "Chargement de l’avatar"},
      {"avatar", "Chargement de l’avatar"},
      {"waiting", "Préparation d’Avrel Direct"},
      {"loading", "Préparation d’Avrel Direct"},
      {"joining", "Connexion à Avrel RP"},
      {"login-needed", "Vérifie le module Avrel Direct"},
      {"error", "Connexion interrompue · Ferme BONELAB pour restaurer tes mods"},
      {"body-error", "Connexion interrompue · Ferme BONELAB pour restaurer tes mods"},
      {"timeout", "Connexion interrompue · Ferme BONELAB pour restaurer tes mods"},
      {"wrong-layer", "Connexion interrompue · Ferme BONELAB pour restaurer tes mods"},
      {"join-failed", "Connexion interrompue · Ferme BONELAB pour restaurer tes mods"},
      {"disconnected", "Connexion interrompue · Ferme BONELAB pour restaurer tes mods"},
      {"start", "Démarrage de BONELAB"},
      {"", "Démarrage de BONELAB"},
      {"CONNECTED", "Démarrage de BONELAB"},
      {"In-Game", "Démarrage de BONELAB"},
      {"connected ", "Démarrage de BONELAB"},
  };
  for (const auto& [word, text] : cases) EXPECT_EQ(status_text(word), text) << word;
}

}  // namespace
}  // namespace avrel
