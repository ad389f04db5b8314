// The play flow's rules about the character, the server and the in-game module's progress.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace avrel {

// Whether some element of the account's "Profiles" is the character: equal on "Id", "Avatar",
// "First" and "Last" under JSON value equality (a missing member counts as null). Other members
// do not count.
bool profiles_contain_character(const nlohmann::json& profiles, const nlohmann::json& character);
// Whether some element of the catalog's "avatars" has a "barcode" equal to the character's
// "Avatar" under the same equality.
bool catalog_has_avatar(const nlohmann::json& avatars, const nlohmann::json& character);
// Whether some element of the account's "Locked" equals the character's "Avatar".
bool avatar_locked(const nlohmann::json& locked, const nlohmann::json& character);

// The server must be online ("Fusion indisponible · Transport {}" with its "relay") and have room:
// "slots" an unsigned integer (no sign, fraction or exponent) and, when "players" is one too,
// more than "players"; otherwise "Serveur complet".
Status check_server_room(const nlohmann::json& status);

// The progress text for a status word of "join.status", compared exactly.
std::string_view status_text(std::string_view word);

}  // namespace avrel
