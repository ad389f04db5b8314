// One installable package of the server's mod pack, and its strict JSON readers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace avrel {

struct Pack {
  std::string File;  // package file name; picks the destination, download path and route
  std::string Name;  // shown in progress texts
  uint64_t Bytes = 0;
  std::string Sha;  // SHA-256 of the package file, 64 upper-case hexadecimal characters
  // Installed file path ("/"-separated, relative to the destination) to its SHA-256.
  std::map<std::string, std::string> Items;

  bool operator==(const Pack&) const = default;
};

// The five keys, in field order; this is also the order of the array form.
enum class PackField { File, Name, Bytes, Sha, Items };

// The field a key names, spelled exactly; nothing for any other key.
std::optional<PackField> pack_field(std::string_view key);
// What a pack is expected to be, for the readers' errors: "struct Pack".
std::string_view pack_expecting();

// A pack given as an object (the five keys in any order, other keys skipped) or as an array of
// exactly five elements in field order. The error is the reader's own: it names the missing key,
// the value of the wrong kind or the expected array form.
Result<Pack> visit_pack_value(const nlohmann::json& value);
Result<Pack> visit_pack_object_value(const nlohmann::json& object);
Result<Pack> visit_pack_array_value(const nlohmann::json& array);
// A list of packs; the first faulty one ends the read.
Result<std::vector<Pack>> visit_pack_seq_value(const nlohmann::json& value);

// The same from JSON text, where a key repeated within an object is an error as well.
Result<Pack> deserialize_pack_text(std::string_view text);
Result<std::vector<Pack>> visit_pack_seq_text(std::string_view text);

}  // namespace avrel
