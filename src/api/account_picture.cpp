#include "api/account_picture.h"

#include <chrono>
#include <string>

#include "api/backend_client.h"
#include "config/hosts.h"

namespace avrel {
namespace {

constexpr size_t kMaxPictureBytes = 262'144;
// A small file may declare a huge picture; anything larger than this is not decoded at all.
constexpr uint32_t kMaxPictureSide = 1024;

}  // namespace

bool can_fetch_account_picture(std::string_view discord, std::string_view avatar) {
  if (avatar.empty()) return false;
  for (char c : discord)
    if (c < '0' || c > '9') return false;
  for (char c : avatar) {
    const bool ok =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<RgbaImage> fetch_account_picture(std::string_view discord, std::string_view avatar) {
  if (!can_fetch_account_picture(discord, avatar)) return std::nullopt;
  HttpRequest request;
  request.url = "https://" + std::string(discord_picture_host()) + "/avatars/" +
                std::string(discord) + "/" + std::string(avatar) + ".png?size=64";
  request.timeout = std::chrono::seconds(5);
  auto stream = backend_agent().open(request);
  if (!stream || stream->status() >= 400) return std::nullopt;

  // A longer body is cut at the limit, and whatever that leaves is decoded.
  std::string body(kMaxPictureBytes, '\0');
  size_t got = 0;
  while (got < body.size()) {
    auto n = stream->read(std::span(body).subspan(got));
    if (!n) return std::nullopt;
    if (*n == 0) break;
    got += *n;
  }
  body.resize(got);
  return decode_image(std::as_bytes(std::span(body.data(), body.size())), kMaxPictureSide);
}

}  // namespace avrel
