/*
 * Turns JSON into Pack values, either from text or from a value parsed elsewhere. Text goes
 * through parse_strict first, because a repeated key can only be noticed while parsing; the value
 * readers then choose the object or the array form, and both convert their fields through
 * read_field. An error gains context on its way out: the reason, then the field, then the pack's
 * index. Only JSON kinds and the range of Bytes are checked here; the form of digests, paths and
 * file names is not looked at.
 */
#include "setup/pack.h"

#include <array>
#include <set>

#include "core/escaped_text.h"

namespace avrel {
namespace {

using nlohmann::json;

// Indexed by the numeric value of PackField, so both lists must keep the same order; changing one
// alone would store values in the wrong member.
constexpr std::array<std::string_view, 5> kFieldKeys = {"File", "Name", "Bytes", "Sha", "Items"};

std::string key_name(PackField field) {
  return "\"" + std::string(kFieldKeys[static_cast<size_t>(field)]) + "\"";
}

// A value quoted in an error: a text escaped and cut as every outside text is, anything else as
// its JSON text. Never throws, also for text that is not UTF-8.
std::string quoted(const json& value) {
  if (value.is_string()) return "\"" + outside_text(value.get_ref<const std::string&>()) + "\"";
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "boolean " + quoted(value);
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer " + quoted(value);
    case json::value_t::number_float:
      return "floating point " + quoted(value);
    case json::value_t::string:
      return "string " + quoted(value);
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

// The result converts to any failed Result, so a reader can return it directly; the number 7 where
// text belongs gives "invalid type: integer 7, expected a string".
std::unexpected<Error> invalid_type(const json& value, std::string_view expected) {
  return fail("invalid type: " + describe(value) + ", expected " + std::string(expected));
}

std::unexpected<Error> in_field(PackField field, Error error) {
  return fail("field " + key_name(field) + ": " + error.message());
}

Result<std::string> read_text(const json& value) {
  if (!value.is_string()) return invalid_type(value, "a string");
  return value.get<std::string>();
}

// Unsigned is tested first because is_number_integer is also true for unsigned values, and those
// above the int64_t maximum would not survive the signed read. A signed value is accepted from
// zero up; -1 is an invalid value, while 5.0 is a float and so an invalid type.
Result<uint64_t> read_bytes(const json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer()) {
    const auto n = value.get<int64_t>();
    if (n >= 0) return static_cast<uint64_t>(n);
    return fail("invalid value: integer " + quoted(value) +
                ", expected an unsigned 64-bit integer");
  }
  return invalid_type(value, "an unsigned 64-bit integer");
}

// An empty object gives an empty map, and the first digest that is not a string ends the read with
// its path in the message.
Result<std::map<std::string, std::string>> read_items(const json& value) {
  if (!value.is_object()) return invalid_type(value, "a map");
  std::map<std::string, std::string> items;
  for (const auto& [path, digest] : value.items()) {
    if (!digest.is_string())
      return fail("item " + quoted(json(path)) + ": " +
                  invalid_type(digest, "a string").error().message());
    items.emplace(path, digest.get<std::string>());
  }
  return items;
}

Status read_field(Pack& pack, PackField field, const json& value) {
  // The target is assigned only on success; a failure leaves it as it was and is wrapped with the
  // field's name.
  auto store = [&](auto result, auto& target) -> Status {
    if (!result) return in_field(field, std::move(result.error()));
    target = std::move(*result);
    return {};
  };
  switch (field) {
    case PackField::File:
      return store(read_text(value), pack.File);
    case PackField::Name:
      return store(read_text(value), pack.Name);
    case PackField::Bytes:
      return store(read_bytes(value), pack.Bytes);
    case PackField::Sha:
      return store(read_text(value), pack.Sha);
    case PackField::Items:
      return store(read_items(value), pack.Items);
  }
  return {};
}

// Keys repeated within one object, which a parsed value can no longer show.
struct DuplicateKey {
  std::string key;
};

Result<json> parse_strict(std::string_view text) {
  // One set of keys for each object still open, innermost last, so {"a":{"a":1}} passes while
  // {"a":1,"a":2} fails at the second key.
  std::vector<std::set<std::string>> open_objects;
  auto watch = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      open_objects.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      open_objects.pop_back();
    } else if (event == json::parse_event_t::key) {
      const std::string& key = parsed.get_ref<const std::string&>();
      // Throwing stops the parse at once and carries the key out of the callback; the handler
      // below turns it into an error, so it does not leave parse_strict.
      if (!open_objects.back().insert(key).second) throw DuplicateKey{key};
    }
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), watch);
  } catch (const DuplicateKey& d) {
    return fail("duplicate field " + quoted(json(d.key)));
  } catch (const json::exception& e) {
    return fail(e.what());
  }
}

}  // namespace

std::optional<PackField> pack_field(std::string_view key) {
  for (size_t i = 0; i < kFieldKeys.size(); ++i)
    if (key == kFieldKeys[i]) return static_cast<PackField>(i);
  return std::nullopt;
}

std::string_view pack_expecting() {
  return "struct Pack";
}

// A faulty value is reported before a missing key, and missing keys are looked for in field order.
// `seen` is needed because a Bytes of 0 or an empty File is accepted, so the pack itself cannot
// show that a key was absent.
Result<Pack> visit_pack_object_value(const json& object) {
  if (!object.is_object()) return invalid_type(object, pack_expecting());
  Pack pack;
  std::array<bool, kFieldKeys.size()> seen{};
  for (const auto& [key, value] : object.items()) {
    const auto field = pack_field(key);
    if (!field) continue;
    if (auto s = read_field(pack, *field, value); !s) return fail(std::move(s.error()));
    seen[static_cast<size_t>(*field)] = true;
  }
  for (size_t i = 0; i < seen.size(); ++i)
    if (!seen[i]) return fail("missing field " + key_name(static_cast<PackField>(i)));
  return pack;
}

Result<Pack> visit_pack_array_value(const json& array) {
  if (!array.is_array()) return invalid_type(array, pack_expecting());
  if (array.size() != kFieldKeys.size())
    return fail("invalid length " + std::to_string(array.size()) + ", expected " +
                std::string(pack_expecting()) + " with 5 elements");
  Pack pack;
  for (size_t i = 0; i < kFieldKeys.size(); ++i)
    if (auto s = read_field(pack, static_cast<PackField>(i), array[i]); !s)
      return fail(std::move(s.error()));
  return pack;
}

Result<Pack> visit_pack_value(const json& value) {
  if (value.is_object()) return visit_pack_object_value(value);
  if (value.is_array()) return visit_pack_array_value(value);
  return invalid_type(value, pack_expecting());
}

Result<std::vector<Pack>> visit_pack_seq_value(const json& value) {
  if (!value.is_array()) return invalid_type(value, "a sequence");
  std::vector<Pack> packs;
  packs.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    auto pack = visit_pack_value(value[i]);
    // The index counts from 0: a second element that is the number 7 reads "pack 1: invalid type:
    // integer 7, expected struct Pack".
    if (!pack) return fail("pack " + std::to_string(i) + ": " + pack.error().message());
    packs.push_back(std::move(*pack));
  }
  return packs;
}

Result<Pack> deserialize_pack_text(std::string_view text) {
  auto value = parse_strict(text);
  if (!value) return fail(std::move(value.error()));
  return visit_pack_value(*value);
}

Result<std::vector<Pack>> visit_pack_seq_text(std::string_view text) {
  auto value = parse_strict(text);
  if (!value) return fail(std::move(value.error()));
  return visit_pack_seq_value(*value);
}

}  // namespace avrel
