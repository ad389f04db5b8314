// The admission ticket that lets this account join the server with one character, and the server
// status rule.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace avrel {

// "status.json" of the API host: "online", "at", "players", "slots", "relay". The window puts
// {"error": true} in its place when the fetch fails.
using StatusDocument = nlohmann::json;

// A challenge ("rp/challenge"), the ticket request ("rp/ticket") and its confirmation through the
// characters API. `character` is an element of the account's "Profiles". The ticket is a secret:
// it appears in no error text.
Result<std::string> request_admission(const nlohmann::json& character,
                                      std::string_view expected_account);

// The client proof of the ticket request: HMAC-SHA256 of the nonce keyed with the session key,
// in lower-case hexadecimal.
std::string admission_proof(std::string_view session_key, std::string_view nonce);

// Online when "online" is true and "at" lies less than 150 s from now, in either direction.
bool is_online(const StatusDocument& status);

}  // namespace avrel
