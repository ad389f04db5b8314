/*
 * Builds the six-line message on the sending side; on the receiving side it is read with a size
 * limit, split, checked for shape and matched against the avatar catalog. The split lines are
 * views into the text, so that text must outlive them and stay unchanged.
 */
#include "setup/join_message.h"

#include "core/ascii.h"
#include "core/hex.h"
#include "core/json.h"
#include "core/utf8.h"

namespace avrel {
namespace {

// One digit or more, after an optional "+", no larger than the largest unsigned 64-bit number.
bool is_unsigned_64(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return parse_decimal(text).has_value();
}

}  // namespace

std::string JoinMessage::text() const {
  std::string out(kProductLine);
  // This order fixes the indexes used below: avatar is lines[3], ticket lines[4], account_id
  // lines[5]. A line feed inside a field would shift those after it.
  for (const std::string* line : {&first, &last, &avatar, &ticket, &account_id}) {
    out += '\n';
    out += *line;
  }
  out += '\n';
  return out;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      lines.push_back(line);
      break;
    }
    // Only a line that ended in a line feed gets here; a carriage return closing an unterminated
    // last line is kept.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

Result<std::string> read_join_message(platform::File& input) {
  std::string text(kMaxJoinMessageBytes, '\0');
  size_t filled = 0;
  // One read may bring fewer bytes than asked for, so each further read continues behind the bytes
  // already filled.
  while (filled < text.size()) {
    auto n = input.read_some(std::as_writable_bytes(std::span(text).subspan(filled)));
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) break;
    filled += *n;
  }
  text.resize(filled);
  if (!is_valid_utf8(text)) return fail("Message de session illisible (UTF-8 invalide)");
  return text;
}

Result<std::vector<std::string_view>> check_join_message(std::string_view text) {
  std::vector<std::string_view> lines = split_lines(text);
  // Line 5's length and digits are one test: 64 hexadecimal digits are 64 characters.
  if (lines.size() != 6 || !is_unsigned_64(lines[5]) || lines[0] != kProductLine ||
      !is_hex_text(lines[4], 64))
    return fail("Session invalide");
  return lines;
}

bool catalog_has_barcode(const nlohmann::json& avatars,
                         const std::vector<std::string_view>& lines) {
  // The size test guards lines[3] below, since this function does not require the message to have
  // been checked.
  if (!avatars.is_array() || lines.size() < 4) return false;
  for (const nlohmann::json& avatar : avatars) {
    const nlohmann::json& barcode = json_member(avatar, "barcode");
    if (barcode.is_string() && barcode.get_ref<const std::string&>() == lines[3]) return true;
  }
  return false;
}

}  // namespace avrel
