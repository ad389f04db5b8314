// Reading and writing JSON documents, and the small lenient readers of their members.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace avrel {

// The JSON reader's error for a text that is not JSON. Its excerpt of the text read is left out,
// since documents may carry keys.
Result<nlohmann::json> read_json(std::string_view text);
// Compact, keys in byte order; text that is not UTF-8 is an error.
Result<std::string> write_json(const nlohmann::json& value);

// The member `key` of an object; null when it is absent or `value` is no object.
const nlohmann::json& json_member(const nlohmann::json& value, std::string_view key);
// The member `key` of an object when it is an array; an empty array for anything else.
const nlohmann::json& json_elements(const nlohmann::json& value, std::string_view key);
// The string member `key` of an object; empty for anything else.
std::string_view json_str(const nlohmann::json& value, std::string_view key);
// The member `key` of an object when it is a non-negative integer; nothing for anything else
// (absent, fractional, negative, a text).
std::optional<uint64_t> json_uint(const nlohmann::json& value, std::string_view key);
// The same with 0 for anything else.
uint64_t json_count(const nlohmann::json& value, std::string_view key);
// Whether the member `key` of an object is the boolean true.
bool json_true(const nlohmann::json& value, std::string_view key);

// A value's JSON text, compact, as the window shows it: a number as written, a text with its
// quotes, null for a missing value. Ill-formed UTF-8 in a text shows as U+FFFD.
std::string json_text(const nlohmann::json& value);

// Equality of two JSON values of the same type and value: texts byte for byte; numbers only within
// one kind, unsigned integers, negative integers or floating point (so 1 and 1.0 differ, however
// each is stored); arrays element by element in order; objects with the same keys and equal
// values. nlohmann's own == lets 1 equal 1.0.
bool json_values_equal(const nlohmann::json& a, const nlohmann::json& b);
// The members `key` of both under that equality, a missing one counting as null on either side.
bool json_members_equal(const nlohmann::json& a, const nlohmann::json& b, std::string_view key);

}  // namespace avrel
