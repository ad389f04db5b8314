// The player's Discord picture, fetched from Discord's picture host.
#pragma once

#include <optional>
#include <string_view>

#include "core/image.h"

namespace avrel {

// Whether the answer's "discord" and "avatar" texts can name a picture at all.
bool can_fetch_account_picture(std::string_view discord, std::string_view avatar);
// The decoded picture, or nothing on any failure (none is reported). No request is made when
// can_fetch_account_picture says no.
std::optional<RgbaImage> fetch_account_picture(std::string_view discord, std::string_view avatar);

}  // namespace avrel
