// The characters API: every request about the player's account and characters goes through
// `characters_call`, which makes sure a valid session exists, adds the account and the session key
// to the body, signs the player out when the backend says the session expired, and checks that
// the answer belongs to the same account.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "core/image.h"

namespace avrel {

// The backend's answer about the account and its characters ("list", "create", "delete"):
// {"Account": {"Steam", "Profiles", "Locked", "Limit"}, "Created"}.
using AccountDocument = nlohmann::json;

struct CharactersReply {
  std::string display_name;
  std::optional<RgbaImage> avatar_image;
  nlohmann::json answer;
};

// Told who is signed in, right before each request of characters_call_with_ui. The window hands
// in a function that sends its `Identity` message; api knows nothing of the window.
using IdentityNotice = std::function<void(std::string label, std::optional<RgbaImage> picture)>;

// {"Action": "list", "Avatar": "", "First": "", "Id": "", "Last": ""}, new each call.
nlohmann::json list_request_body();

// POST of the body to "characters/api" with "Steam" and "Proof" set from the session. An empty
// expected account means any account, signing in through Discord when there is no valid session;
// a non-empty one means only that account, and never a sign-in.
Result<CharactersReply> characters_call(nlohmann::json body, std::string_view expected_account);
// The same, telling `notice` the session's display name and picture before the request.
Result<CharactersReply> characters_call_with_ui(nlohmann::json body,
                                                std::string_view expected_account,
                                                const IdentityNotice& notice);

// Whether a refusal's text reports an expired session: it holds "expirée", byte for byte.
bool mentions_expiry(std::string_view text);

// The "Account" object of an AccountDocument, or {}.
const nlohmann::json& account_of(const AccountDocument& document);
std::string created_character(const AccountDocument& document);

// Readers of the "Account" object (what the window holds): a key that is absent or of another
// type reads as the default.
std::string account_steam(const nlohmann::json& account);
const nlohmann::json& account_profiles(const nlohmann::json& account);  // an array
std::vector<std::string> account_locked(const nlohmann::json& account);
// "Limit" when it is a non-negative integer, else 3.
uint64_t account_limit(const nlohmann::json& account);
inline constexpr uint64_t kDefaultCharacterLimit = 3;
// The wage interval when "Interval" is no non-negative integer: 5 minutes.
inline constexpr uint64_t kDefaultWageInterval = 300;

// One element of "Profiles", read the same way.
struct Character {
  std::string id;
  std::string first;
  std::string last;
  std::string avatar;
  std::string job;
  nlohmann::json balance;                               // any value, shown as its JSON text
  nlohmann::json wage;                                  // any value, shown as its JSON text
  uint64_t interval = kDefaultWageInterval;             // seconds
  nlohmann::json inventory = nlohmann::json::object();  // item name to count
};
Character read_character(const nlohmann::json& object);

}  // namespace avrel
