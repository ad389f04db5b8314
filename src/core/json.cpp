#include "core/json.h"

namespace avrel {

Result<nlohmann::json> read_json(std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    std::string message = e.what();
    const size_t excerpt = message.find("; last read:");
    if (excerpt != std::string::npos) message.erase(excerpt);
    return fail(std::move(message));
  }
}

Result<std::string> write_json(const nlohmann::json& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception& e) {
    return fail(e.what());
  }
}

const nlohmann::json& json_member(const nlohmann::json& value, std::string_view key) {
  static const nlohmann::json null;
  if (!value.is_object()) return null;
  const auto it = value.find(key);
  return it == value.end() ? null : *it;
}

std::string_view json_str(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json& member = json_member(value, key);
  return member.is_string() ? std::string_view(member.get_ref<const std::string&>())
                            : std::string_view();
}

std::optional<uint64_t> json_uint(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json& member = json_member(value, key);
  if (member.is_number_unsigned()) return member.get<uint64_t>();
  if (member.is_number_integer() && member.get<int64_t>() >= 0) return member.get<uint64_t>();
  return std::nullopt;
}

uint64_t json_count(const nlohmann::json& value, std::string_view key) {
  return json_uint(value, key).value_or(0);
}

bool json_true(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json& member = json_member(value, key);
  return member.is_boolean() && member.get<bool>();
}

}  // namespace avrel
