/*
 * Checks a folder tree entry by entry, calling itself for subfolders, and lets no file through
 * that the expected modules do not list.
 */
#include "setup/unknown_files.h"

#include <system_error>

#include "core/path_safety.h"

namespace avrel {

Status refuse_unknown_files(const std::filesystem::path& folder, const ExpectedModules& expected) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return fail_os(ec.value());
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return fail_os(ec.value());
    const std::filesystem::path& path = it->path();
    // Comes before the kind is read, so the recursion below never descends through a link.
    if (auto s = refuse_links(path); !s) return fail(std::move(s.error()));
    auto kind = platform::entry_kind(path);
    if (kind && *kind == platform::EntryKind::directory) {
      if (auto s = refuse_unknown_files(path, expected); !s) return s;
      continue;
    }
    // Anything else, an entry whose kind cannot be read included, must be a listed file.
    if (!expected.contains(path)) return fail("Un module inconnu est apparu dans le profil Avrel");
  }
  // A failed increment makes `it` the end iterator and stops the loop; without this check a
  // listing cut short would pass as complete.
  if (ec) return fail_os(ec.value());
  return {};
}

}  // namespace avrel
