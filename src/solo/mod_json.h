// Readers of the loosely typed JSON that mod.io, pallets and manifests give.
#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace avrel {

// The value when it is an integer of 0 or more; a fraction such as 3809.0 is none.
inline std::optional<uint64_t> non_negative_integer(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer() && value.get<int64_t>() >= 0)
    return static_cast<uint64_t>(value.get<int64_t>());
  return std::nullopt;
}

}  // namespace avrel
