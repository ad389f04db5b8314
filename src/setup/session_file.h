// "session.json": the record of a running or interrupted game session. While it exists no new
// session starts, and any later process can finish the restore from it alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace avrel {

// The record's name in the data folder.
inline constexpr std::string_view kSessionFileName = "session.json";

struct SessionFile {
  // Live folders that did not exist at launch, in move order: the restore removes them again.
  std::vector<std::string> absent;
  std::string content;  // the content folder at launch
  std::string game;     // the game folder at launch
  std::string id;       // the session identifier, hyphenated UUID
};

// Compact JSON with the keys in byte order. Fails, before anything moves, on a text that is not
// valid UTF-8.
Result<std::string> session_file_text(const SessionFile& session);
// Reads the record leniently: a missing or mistyped member reads as empty, and only the JSON
// syntax can fail.
Result<SessionFile> parse_session_file(std::string_view text);

// The 36-character hyphenated form of a 32-digit identifier.
std::string hyphenated_uuid(std::string_view hex32);
// Parses a UUID, hyphenated (8-4-4-4-12) or not, into 32 lower-case hexadecimal digits.
Result<std::string> parse_uuid(std::string_view text);

}  // namespace avrel
