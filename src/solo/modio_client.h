// The small client of mod.io's web API for BONELAB: one authenticated GET of a JSON document.
//
// Every call builds an HTTP client of its own (no shared agent, no connection kept): 30 s to
// connect and 30 s for the whole request, no redirect, no proxy from the environment, the
// compiled-in roots. The player's read-only token goes with each call and is never kept.
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace avrel {

// mod.io's id of BONELAB, fixed in the request paths.
inline constexpr uint64_t kModioGameId = 3809;

// Not empty, and every byte printable ASCII other than the blank (0x21 to 0x7E).
bool is_valid_modio_token(std::string_view token);

// "mod.io HTTP {} · Vérifie ton jeton de lecture", with the status.
Error modio_status_error(int status);
// A failed call's error as the player sees it: the status error for an answer of 400 or more,
// "Connexion mod.io impossible" for anything else (name, connection, TLS, time-out). The client's
// own error stays as the cause.
Error modio_call_error(const Error& client_error);

// GET of "https://" + the mod.io API host + "/v1/" + path (query included) with the token as a
// bearer and the Windows platform header, the answer read as JSON. An invalid token fails with
// "Entre ton jeton de lecture mod.io" before any request.
Result<nlohmann::json> modio_get(std::string_view token, std::string_view path);

}  // namespace avrel
