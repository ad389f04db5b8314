// The join message: six lines that carry the join data from the play flow through the watcher
// into "join.once", where the in-game module reads them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "platform/fs.h"

namespace avrel {

// Line 1 of every message.
inline constexpr std::string_view kProductLine = "Avrel RP";
// The most the watcher reads of its input; the rest is cut off.
inline constexpr size_t kMaxJoinMessageBytes = 2048;

// "Avrel RP\n{first}\n{last}\n{avatar}\n{ticket}\n{account_id}\n".
struct JoinMessage {
  std::string first;
  std::string last;
  std::string avatar;      // the barcode of the character's catalog avatar
  std::string ticket;      // the admission ticket, 64 hexadecimal characters; a secret
  std::string account_id;  // the player's Steam account number in decimal

  std::string text() const;
};

// The lines of a text, as the play flow counts them and the watcher reads them: a line ends at a
// line feed, a carriage return just before that line feed is not part of it, a last line without
// a line feed still counts, and the line feed that ends the last line starts no empty line.
std::vector<std::string_view> split_lines(std::string_view text);

// The watcher's input: read to its end, but never more than kMaxJoinMessageBytes (a longer message
// is cut there), as UTF-8 text. A read error, or bytes that are not UTF-8 (a character cut at the
// limit included), fail.
Result<std::string> read_join_message(platform::File& input);

// The watcher's checks, in order: exactly six lines, line 6 an unsigned 64-bit decimal number
// (an optional "+", then digits only), line 1 "Avrel RP", line 5 of 64 characters, all
// hexadecimal. The first that fails gives "Session invalide". On success, the six lines.
Result<std::vector<std::string_view>> check_join_message(std::string_view text);

// Whether some element of the catalog's "avatars" has a text "barcode" equal, byte for byte, to
// line 4 of the message's six lines.
bool catalog_has_barcode(const nlohmann::json& avatars, const std::vector<std::string_view>& lines);

}  // namespace avrel
