/*
 * Sends one authenticated GET to mod.io and turns the answer into JSON or into an error fit for
 * the player. The token is checked first, then an HTTP client made for this call opens the
 * request, and the body is read up to a fixed limit before it is parsed.
 */
#include "solo/modio_client.h"

#include <chrono>
#include <string>

#include "api/http_client.h"
#include "config/hosts.h"
#include "core/json.h"

namespace avrel {
namespace {

constexpr std::chrono::milliseconds kModioTimeout{30000};
// A page of 100 subscriptions is well under a megabyte; a longer answer is refused unparsed.
constexpr size_t kMaxModioAnswerBytes = 16 * 1024 * 1024;

}  // namespace

// The token is pasted into a header line, so a line break or blank inside it would alter the
// request; the byte range rules both out.
bool is_valid_modio_token(std::string_view token) {
  if (token.empty()) return false;
  for (char c : token) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x21 || b > 0x7E) return false;
  }
  return true;
}

Error modio_status_error(int status) {
  return Error("mod.io HTTP " + std::to_string(status) + " · Vérifie ton jeton de lecture")
      .with_http_status(status);
}

Error modio_call_error(const Error& client_error) {
  // The status text replaces the client's error here, whereas the other branch wraps that error.
  if (client_error.http_status() >= 400) return modio_status_error(client_error.http_status());
  return client_error.context("Connexion mod.io impossible");
}

Result<nlohmann::json> modio_get(std::string_view token, std::string_view path) {
  if (!is_valid_modio_token(token)) return fail("Entre ton jeton de lecture mod.io");

  HttpSettings settings;
  settings.connect_timeout = kModioTimeout;
  settings.read_timeout = kModioTimeout;
  settings.reuse_connections = false;
  const HttpClient client(settings);

  HttpRequest request;
  request.url = "https://" + std::string(modio_api_host()) + "/v1/" + std::string(path);
  request.headers = {"Authorization: Bearer " + std::string(token), "X-Modio-Platform: WINDOWS"};
  request.timeout = kModioTimeout;
  auto stream = client.open(request);
  if (!stream) return fail(modio_call_error(stream.error()));
  // An answer of 400 or more takes the same route as a failed open, so a 401 reads alike whichever
  // way the client delivers it.
  if (stream->status() >= 400)
    return fail(modio_call_error(http_status_error(request.url, stream->status())));
  // A time-out while the body arrives keeps its own text.
  auto body = stream->read_to_end(kMaxModioAnswerBytes);
  if (!body) return fail(std::move(body.error()));
  auto document = read_json(*body);
  if (!document) return fail("Failed to read JSON: " + document.error().message());
  return document;
}

}  // namespace avrel
