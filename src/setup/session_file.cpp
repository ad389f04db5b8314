/*
 * Turns the session record into JSON text and back, and its identifier between 32 bare digits and
 * the hyphenated form kept on disk. Reading accepts an empty identifier, so parse_uuid has to
 * follow parse_session_file before the identifier is used in a path.
 */
#include "setup/session_file.h"

#include "core/ascii.h"
#include "core/hex.h"
#include "core/json.h"

namespace avrel {

Result<std::string> session_file_text(const SessionFile& session) {
  nlohmann::json doc = nlohmann::json::object();
  doc["Absent"] = session.absent;
  doc["Content"] = session.content;
  doc["Game"] = session.game;
  doc["Id"] = session.id;
  return write_json(doc);
}

Result<SessionFile> parse_session_file(std::string_view text) {
  auto doc = read_json(text);
  if (!doc) return fail(std::move(doc.error()));
  SessionFile session;
  session.content = json_str(*doc, "Content");
  session.game = json_str(*doc, "Game");
  session.id = json_str(*doc, "Id");
  const nlohmann::json& absent = json_member(*doc, "Absent");
  if (absent.is_array())
    for (const auto& entry : absent)
      if (entry.is_string()) session.absent.push_back(entry.get<std::string>());
  return session;
}

std::string hyphenated_uuid(std::string_view hex32) {
  std::string out(hex32);
  // Inserting from the back keeps the earlier positions valid: a hyphen put in at 8 first would
  // shift the places meant for 12, 16 and 20.
  for (size_t at : {20u, 16u, 12u, 8u})
    if (at < out.size()) out.insert(at, 1, '-');
  return out;
}

Result<std::string> parse_uuid(std::string_view text) {
  std::string digits;
  if (text.size() == 36) {
    for (size_t i = 0; i < text.size(); ++i) {
      const bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
      // A hyphen missing from its place, or standing anywhere else, empties the digits so that the
      // length check below refuses the text.
      if (dash_place != (text[i] == '-')) {
        digits.clear();
        break;
      }
      if (!dash_place) digits += text[i];
    }
  } else if (text.size() == 32) {
    digits = text;
  }
  if (!is_hex_text(digits, 32))
    return fail("invalid UUID of " + std::to_string(text.size()) +
                " characters: expected 32 hexadecimal digits, hyphenated 8-4-4-4-12 or not");
  return ascii_lower(digits);
}

}  // namespace avrel
