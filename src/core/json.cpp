/*
 * Turns nlohmann's exceptions into Result errors and reads members of documents whose shape is not
 * known beforehand. The member readers all rest on json_member, which answers a missing member
 * with a shared null instead of throwing, so each reader only has to test the type. Equality first
 * sorts numbers by kind, then compares the other values recursively.
 */
#include "core/json.h"

namespace avrel {

Result<nlohmann::json> read_json(std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    std::string message = e.what();
    // What precedes the excerpt, such as the position and the kind of error, is kept.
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
  // The result is a reference, so the null must outlive the call. A member that is found is a
  // reference into `value` and lasts no longer than it does.
  static const nlohmann::json null;
  if (!value.is_object()) return null;
  const auto it = value.find(key);
  return it == value.end() ? null : *it;
}

const nlohmann::json& json_elements(const nlohmann::json& value, std::string_view key) {
  static const nlohmann::json none = nlohmann::json::array();
  const nlohmann::json& member = json_member(value, key);
  return member.is_array() ? member : none;
}

std::string_view json_str(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json& member = json_member(value, key);
  // The view points into the document's own string: it must not be used after the document is
  // changed or destroyed.
  return member.is_string() ? std::string_view(member.get_ref<const std::string&>())
                            : std::string_view();
}

std::optional<uint64_t> json_uint(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json& member = json_member(value, key);
  // The unsigned test comes first because a number above INT64_MAX would look negative when read
  // as int64_t.
  if (member.is_number_unsigned()) return member.get<uint64_t>();
  // A number built in code from a signed int is stored as signed even when it is 5, and counts all
  // the same.
  if (member.is_number_integer() && member.get<int64_t>() >= 0) return member.get<uint64_t>();
  return std::nullopt;
}

uint64_t json_count(const nlohmann::json& value, std::string_view key) {
  // The caller cannot tell a stored 0 from a missing or unsuitable member; json_uint keeps the two
  // apart.
  return json_uint(value, key).value_or(0);
}

bool json_true(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json& member = json_member(value, key);
  return member.is_boolean() && member.get<bool>();
}

namespace {

enum class NumberKind { unsigned_integer, negative_integer, floating };

NumberKind number_kind(const nlohmann::json& n) {
  if (n.is_number_float()) return NumberKind::floating;
  // Sorts by value, not by storage: 5 held as signed and 5 held as unsigned are both
  // unsigned_integer.
  if (n.is_number_unsigned() || n.get<int64_t>() >= 0) return NumberKind::unsigned_integer;
  return NumberKind::negative_integer;
}

bool numbers_equal(const nlohmann::json& a, const nlohmann::json& b) {
  const NumberKind kind = number_kind(a);
  if (kind != number_kind(b)) return false;
  switch (kind) {
    case NumberKind::unsigned_integer:
      return a.get<uint64_t>() == b.get<uint64_t>();
    case NumberKind::negative_integer:
      return a.get<int64_t>() == b.get<int64_t>();
    case NumberKind::floating:
      return a.get<double>() == b.get<double>();
  }
  return false;
}

}  // namespace

bool json_values_equal(const nlohmann::json& a, const nlohmann::json& b) {
  // Numbers are handled before the type check, which would tell a signed 5 from an unsigned 5.
  if (a.is_number() && b.is_number()) return numbers_equal(a, b);
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!json_values_equal(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    // Keys are unique within an object, so equal sizes and every key of `a` found in `b` mean the
    // same set of keys.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto other = b.find(it.key());
      if (other == b.end() || !json_values_equal(it.value(), *other)) return false;
    }
    return true;
  }
  // Null, booleans, texts and binary values: nlohmann compares these by type and value already.
  return a == b;
}

bool json_members_equal(const nlohmann::json& a, const nlohmann::json& b, std::string_view key) {
  return json_values_equal(json_member(a, key), json_member(b, key));
}

std::string json_text(const nlohmann::json& value) {
  // The replace handler keeps ill-formed text from throwing, which the plain dump in write_json
  // does.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace avrel
