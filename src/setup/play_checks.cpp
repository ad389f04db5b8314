/*
 * Decides from parsed JSON whether the chosen character and the server allow a game to start, and
 * words the in-game module's progress for the player. The three character checks answer with a
 * bool and carry no message, while check_server_room returns the text to show. No state is kept
 * between calls, so their order is up to the caller.
 */
#include "setup/play_checks.h"

#include <array>
#include <string>
#include <utility>

#include "api/admission.h"
#include "core/json.h"

namespace avrel {

using nlohmann::json;

bool profiles_contain_character(const json& profiles, const json& character) {
  if (!profiles.is_array()) return false;
  for (const json& profile : profiles) {
    bool same = true;
    for (const char* key : {"Id", "Avatar", "First", "Last"})
      same = same && json_members_equal(profile, character, key);
    if (same) return true;
  }
  return false;
}

bool catalog_has_avatar(const json& avatars, const json& character) {
  if (!avatars.is_array()) return false;
  const json& wanted = json_member(character, "Avatar");
  for (const json& avatar : avatars)
    if (json_values_equal(json_member(avatar, "barcode"), wanted)) return true;
  return false;
}

bool avatar_locked(const json& locked, const json& character) {
  // Without a list nothing counts as locked, so here a missing array lets the character through,
  // where the two lookups above answer that nothing matched.
  if (!locked.is_array()) return false;
  const json& wanted = json_member(character, "Avatar");
  for (const json& barcode : locked)
    if (json_values_equal(barcode, wanted)) return true;
  return false;
}

Status check_server_room(const json& status) {
  if (!is_online(status))
    return fail("Fusion indisponible · Transport " + std::string(json_str(status, "relay")));
  // Parsed JSON holds a number without sign, fraction or exponent as unsigned, and only then.
  const json& slots = json_member(status, "slots");
  if (!slots.is_number_unsigned()) return fail("Serveur complet");
  const json& players = json_member(status, "players");
  // Equal counts are already full: 16 players for 16 slots fail, 15 pass. A "players" that is not
  // an unsigned number skips the comparison and passes.
  if (players.is_number_unsigned() && players.get<uint64_t>() >= slots.get<uint64_t>())
    return fail("Serveur complet");
  return {};
}

std::string_view status_text(std::string_view word) {
  constexpr std::string_view avatar = "Chargement de l’avatar";
  constexpr std::string_view preparing = "Préparation d’Avrel Direct";
  constexpr std::string_view interrupted =
      "Connexion interrompue · Ferme BONELAB pour restaurer tes mods";
  // The size must match the rows: a spare element would be a pair of empty views, and an empty
  // word would then match it.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> texts = {{
      {"connected", "Connecté · Chargement de la carte"},
      {"in-game", "En jeu · Riverside"},
      {"body", avatar},
      {"avatar", avatar},
      {"waiting", preparing},
      {"loading", preparing},
      {"joining", "Connexion à Avrel RP"},
      {"login-needed", "Vérifie le module Avrel Direct"},
      {"error", interrupted},
      {"body-error", interrupted},
      {"timeout", interrupted},
      {"wrong-layer", interrupted},
      {"join-failed", interrupted},
      {"disconnected", interrupted},
  }};
  for (const auto& [known, text] : texts)
    if (word == known) return text;
  // An empty, unknown or differently cased word ends here.
  return "Démarrage de BONELAB";
}

}  // namespace avrel
