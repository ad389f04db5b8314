// Sign-in through Discord in the player's browser, or by resuming the stored session key.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "api/auth_session.h"
#include "core/error.h"

namespace avrel {

// Checks a session answer of the sign-in host, fetches the account picture and builds the session.
Result<AuthSession> make_session(const nlohmann::json& answer, std::string key);

// The whole sign-in. The caller stores the session into signed_in_session().
Result<AuthSession> discord_sign_in();

// Whether the text is a sign-in state: 43 characters of the URL-safe base64 alphabet.
bool is_sign_in_state(std::string_view text);

}  // namespace avrel
