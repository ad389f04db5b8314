// The role-play backend's HTTP client: its shared agent and the four requests every backend call
// goes through. There are no retries: one request, one answer or one error.
//
// The backend has three hosts (config/hosts.h): the API host (characters, admission, status), the
// content host (catalog and package files) and the sign-in host.
//
// Tests reach fake servers through the test build's seam (tests/support/fake_https.h), never by a
// setting of the shipped program.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/http_client.h"
#include "core/error.h"

namespace avrel {

// The avatar catalog, "catalog.json" of the content host: "avatars" and "packs". A copy is
// compiled into the program.
using CatalogDocument = nlohmann::json;

// Builds the agent: connect time-out 8 s, read time-out 45 s, no redirects, no proxy, the
// compiled-in roots. Runs once per process, on the first use of backend_agent().
HttpClient* init_http_agent();
// The process-wide agent of every backend request, the account picture and the package downloads.
// Never destroyed; safe for many threads at once.
const HttpClient& backend_agent();

// "https://" + the host that serves the path + "/" + the path: the content host for
// "catalog.json" and for paths that begin with "release-" or "avatars/", else the API host.
std::string backend_url(std::string_view path);

// GET of the path's URL with a whole-request time-out of 12 s, the answer read as JSON. Transport
// and status errors are the client's own, naming the URL.
Result<nlohmann::json> get_json(std::string_view path);

// POST of the body, written compact with its keys in byte order, to the path's URL. A refusal
// (status 400 or above) fails with the answer's body when it is 1 to 499 bytes of UTF-8, else
// "Mise à jour du launcher requise" for 426, else "Requête refusée (HTTP {})".
Result<nlohmann::json> post_json(std::string_view path, nlohmann::json body);

// POST of {"key": key} to the sign-in host's "/" + action. A 403 fails with "Connexion Discord
// refusée ou compte non lié à Avrel.", every other refusal and transport error with "Service
// Discord indisponible ou connexion expirée."; the error's http_status() keeps the code.
Result<nlohmann::json> auth_call(std::string_view action, std::string key);

}  // namespace avrel
