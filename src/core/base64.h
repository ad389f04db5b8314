// Base64 of RFC 4648 (standard alphabet, "=" padding), read strictly.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace avrel {

// The bytes of a canonical encoding: a length that is a multiple of four, only the alphabet, the
// padding only at the end and the unused bits of the last symbol zero. No white space. Anything
// else fails.
Result<std::vector<std::byte>> base64_decode_strict(std::string_view text);

}  // namespace avrel
