#include "api/backend_client.h"

#include <array>
#include <mutex>

#include "config/hosts.h"
#include "core/json.h"
#include "core/utf8.h"

namespace avrel {
namespace {

constexpr std::chrono::milliseconds kGetJsonTimeout{12000};
// The longest answer read; the largest real one, a private module in base64, is about 7.2 MB.
constexpr size_t kMaxAnswerBytes = 16 * 1024 * 1024;
// A refusal's body becomes its text only when shorter than this.
constexpr size_t kRefusalTextLimit = 500;

std::string https_url(std::string_view host, std::string_view path) {
  std::string url = "https://";
  url += host;
  url += '/';
  url += path;
  return url;
}

// The start of a refusal's body, enough to tell whether it is short; empty when unreadable.
std::string refusal_body(HttpStream& stream) {
  std::string body;
  std::array<char, 4096> piece;
  while (body.size() < kRefusalTextLimit) {
    auto n = stream.read(piece);
    if (!n || stream.cut_short()) return {};
    if (*n == 0) break;
    body.append(piece.data(), *n);
  }
  return body;
}

Error refusal_error(int status, const std::string& body) {
  std::string text;
  if (!body.empty() && body.size() < kRefusalTextLimit && is_valid_utf8(body)) {
    text = body;
  } else if (status == 426) {
    text = "Mise à jour du launcher requise";
  } else {
    text = "Requête refusée (HTTP " + std::to_string(status) + ")";
  }
  return Error(std::move(text)).with_http_status(status);
}

// A successful answer's body as JSON, refused unparsed when it is too large.
Result<nlohmann::json> read_json_answer(HttpStream& stream) {
  auto body = stream.read_to_end(kMaxAnswerBytes);
  if (!body) return fail(std::move(body.error()));
  return read_json(*body);
}

}  // namespace

HttpClient* init_http_agent() {
  return new HttpClient(HttpSettings{});
}

const HttpClient& backend_agent() {
  // Built under the once-guard of a local static; never destroyed, since detached workers may
  // still send through it while the process ends.
  static const HttpClient* agent = init_http_agent();
  return *agent;
}

std::string backend_url(std::string_view path) {
  const bool content =
      path == "catalog.json" || path.starts_with("release-") || path.starts_with("avatars/");
  return https_url(content ? content_host() : api_host(), path);
}

Result<nlohmann::json> get_json(std::string_view path) {
  HttpRequest request;
  request.url = backend_url(path);
  request.timeout = kGetJsonTimeout;
  auto stream = backend_agent().open(request);
  if (!stream) return fail(std::move(stream.error()));
  if (stream->status() >= 400) return fail(http_status_error(request.url, stream->status()));
  return read_json_answer(*stream);
}

Result<nlohmann::json> post_json(std::string_view path, nlohmann::json body) {
  HttpRequest request;
  request.method = "POST";
  request.url = backend_url(path);
  auto text = write_json(body);
  if (!text) return fail(std::move(text.error()));
  request.json_body = std::move(*text);
  auto stream = backend_agent().open(request);
  if (!stream) return fail(std::move(stream.error()));
  if (stream->status() >= 400) return fail(refusal_error(stream->status(), refusal_body(*stream)));
  return read_json_answer(*stream);
}

Result<nlohmann::json> auth_call(std::string_view action, std::string key) {
  HttpRequest request;
  request.method = "POST";
  request.url = https_url(signin_host(), action);
  nlohmann::json body = {{"key", std::move(key)}};
  auto text = write_json(body);
  if (!text) return fail(std::move(text.error()));
  request.json_body = std::move(*text);
  auto stream = backend_agent().open(request);
  if (!stream) return fail("Service Discord indisponible ou connexion expirée.");
  const int status = stream->status();
  if (status == 403) {
    return fail(
        Error("Connexion Discord refusée ou compte non lié à Avrel.").with_http_status(403));
  }
  if (status >= 400) {
    return fail(
        Error("Service Discord indisponible ou connexion expirée.").with_http_status(status));
  }
  // Every failure of the transfer, a body too large included, gets the one text.
  auto answer = stream->read_to_end(kMaxAnswerBytes);
  if (!answer) return fail("Service Discord indisponible ou connexion expirée.");
  return read_json(*answer);
}

}  // namespace avrel
