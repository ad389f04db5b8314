/*
 * Walks a folder tree depth first, and compares single files with their digests. The walk checks
 * the starting folder for links once, then looks at each entry's kind before descending into it.
 * The first error, the visitor's included, ends the whole walk.
 */
#include "setup/pack_walk.h"

#include <system_error>

#include "core/files.h"
#include "core/path_safety.h"
#include "platform/fs.h"

namespace avrel {
namespace fs = std::filesystem;

namespace {

// The folder's ancestors are already known to be no links.
Status walk_inside(const fs::path& folder, UnreadableEntry rule,
                   const std::function<Status(const fs::path&)>& visit) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail_os(ec.value());
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return fail_os(ec.value());
    const fs::path& path = it->path();
    auto kind = platform::entry_kind(path);
    if (!kind) {
      if (rule == UnreadableEntry::fail) return fail(std::move(kind.error()));
      // The visitor gets this entry as if it were a file; should it be a folder, nothing below it
      // is visited.
      if (auto s = visit(path); !s) return s;
      continue;
    }
    if (*kind == platform::EntryKind::link) return refuse_links(path);
    if (*kind == platform::EntryKind::directory) {
      if (auto s = walk_inside(path, rule, visit); !s) return s;
    } else if (auto s = visit(path); !s) {
      return s;
    }
  }
  // A failed increment makes the iterator equal to end, so without this check a half-read folder
  // would pass as complete.
  if (ec) return fail_os(ec.value());
  return {};
}

}  // namespace

Status walk_files(const fs::path& folder, UnreadableEntry rule,
                  const std::function<Status(const fs::path&)>& visit) {
  if (auto s = refuse_links(folder); !s) return s;
  return walk_inside(folder, rule, visit);
}

Result<bool> item_in_place(const fs::path& path, std::string_view digest, AbsentItem absent) {
  if (auto s = refuse_links(path); !s) return fail(std::move(s.error()));
  // Under the other rule a missing file reaches the digest and gives an error, not false.
  if (absent == AbsentItem::not_in_place) {
    auto kind = platform::entry_kind(path);
    if (!kind) return fail(std::move(kind.error()));
    if (*kind != platform::EntryKind::file) return false;
  }
  auto actual = sha256_file_hex(path);
  if (!actual) return fail(std::move(actual.error()));
  return *actual == digest;
}

}  // namespace avrel
