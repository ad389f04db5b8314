/*
 * Judges relative paths as text and looks for links on disk. is_safe_relative_path cuts the text
 * at slashes and passes each part to is_safe_part without touching a file, while refuse_links
 * queries the path itself and then its ancestors, upwards.
 */
#include "core/path_safety.h"

#include <array>
#include <string>

#include "core/ascii.h"
#include "platform/fs.h"

namespace avrel {
namespace {

bool is_device_stem(std::string_view part) {
  // Only the text before the first dot counts: "nul.tar.gz" gives "NUL" and is refused, "console"
  // passes.
  const std::string stem = ascii_upper(part.substr(0, part.find('.')));
  static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  for (auto name : plain)
    if (stem == name) return true;
  // Windows opens every COMn and LPTn with n from 1 to 9 as a device.
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

bool is_safe_part(std::string_view part) {
  if (part.empty()) return false;
  if (part.back() == ' ' || part.back() == '.') return false;
  // The explicit length keeps the leading NUL character; without it the set would end there,
  // empty.
  static constexpr std::string_view forbidden("\0\"|<>?\\*:", 9);
  if (part.find_first_of(forbidden) != std::string_view::npos) return false;
  return !is_device_stem(part);
}

}  // namespace

bool is_safe_relative_path(std::string_view text) {
  if (text.empty()) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    // "/a", "a//b" and "a/" each yield an empty part and fail; ".." fails for its final dot.
    if (!is_safe_part(text.substr(start, slash - start))) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

Status refuse_links(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (;;) {
    auto kind = platform::entry_kind(current);
    if (!kind) return fail(std::move(kind.error()));
    if (*kind == platform::EntryKind::link) return fail("Lien de dossier refusé");
    std::filesystem::path parent = current.parent_path();
    // A relative path ends at an empty parent, an absolute one at the root, which is its own
    // parent.
    if (parent.empty() || parent == current) return {};
    current = std::move(parent);
  }
}

}  // namespace avrel
