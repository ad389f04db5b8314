#include "setup/install.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "core/desktop.h"
#include "core/escaped_text.h"
#include "core/files.h"
#include "core/path_safety.h"
#include "core/zip_archive.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "setup/pack_walk.h"
#include "setup/package_cache.h"
#include "setup/steam.h"

namespace avrel {
namespace fs = std::filesystem;

namespace {

// Extracted and copied data goes through one buffer of this size.
constexpr size_t kCopyPiece = 262144;
// The largest entry a package may hold, itself allowed.
constexpr uint64_t kMaxEntryBytes = 4294967296;

constexpr std::string_view kBackupPrefix = "save-";
constexpr std::string_view kExtrasPrefix = "extras-";
constexpr std::string_view kVcRedistFile = "vcredist.exe";

// An item that must be written: its path in the pack, its digest and where it goes.
struct MissingItem {
  std::string path;
  std::string digest;
  fs::path target;
};

float share(uint64_t done, uint64_t count) {
  return static_cast<float>(done) / static_cast<float>(count);
}

// Whether `path` lies under `folder`, component by component.
bool lies_under(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (const auto& part : folder) {
    if (p == path.end() || *p != part) return false;
    ++p;
  }
  return true;
}

Status copy_new_file(const fs::path& from, const fs::path& to, fs::copy_options options) {
  std::error_code ec;
  fs::copy_file(from, to, options, ec);
  if (ec) return fail_os(ec.value());
  return {};
}

// The digest of the file equals `digest`; a failure to read it is an error.
Result<bool> has_digest(const fs::path& path, std::string_view digest) {
  auto actual = sha256_file_hex(path);
  if (!actual) return fail(std::move(actual.error()));
  return *actual == digest;
}

// Takes a correct copy of a missing item from the player's live folder, when there is one: the
// item is then in place. An item whose pack path exists, even wrongly, is never taken this way.
Result<bool> copy_from_live(const Layout& layout, const fs::path& target, std::string_view digest) {
  const MoveEntry* entry = nullptr;
  for (const MoveEntry& m : layout.moves) {
    if (lies_under(target, m.pack_path)) {
      entry = &m;
      break;
    }
  }
  if (!entry) return false;
  auto target_exists = platform::exists_no_follow(target);
  if (!target_exists) return fail(std::move(target_exists.error()));
  if (*target_exists) return false;
  const fs::path live = entry->live_path / target.lexically_relative(entry->pack_path);
  // A link on the way to the live copy only makes the item missing.
  if (!refuse_links(live)) return false;
  auto kind = platform::entry_kind(live);
  if (!kind || *kind != platform::EntryKind::file) return false;
  auto right = has_digest(live, digest);
  if (!right) return fail(std::move(right.error()));
  if (!*right) return false;

  if (auto s = create_folders(target.parent_path()); !s) return fail(std::move(s.error()));
  if (auto s = copy_new_file(live, target, fs::copy_options::none); !s)
    return fail(std::move(s.error()));
  auto copied = has_digest(target, digest);
  if (!copied) return fail(std::move(copied.error()));
  if (!*copied) return fail("Copie incomplète");
  return true;
}

// The items of one pack that are neither in place nor copied from a live folder.
Result<std::vector<MissingItem>> check_items(const Pack& pack, const Layout& layout) {
  const fs::path destination = pack_destination(layout, pack);
  std::vector<MissingItem> missing;
  for (const auto& [item, digest] : pack.Items) {
    if (!is_safe_relative_path(item)) return fail("Chemin non valide");
    const fs::path target = destination / item;
    // A missing or wrong item is what the install is there to mend.
    auto in_place = item_in_place(target, digest, AbsentItem::not_in_place);
    if (!in_place) return fail(std::move(in_place.error()));
    if (*in_place) continue;
    auto copied = copy_from_live(layout, target, digest);
    if (!copied) return fail(std::move(copied.error()));
    if (*copied) continue;
    missing.push_back({item, digest, target});
  }
  return missing;
}

// Copies the whole package file into `out`.
Status copy_package(const fs::path& package, platform::File& out, std::span<std::byte> buffer) {
  auto in = platform::open_read(package);
  if (!in) return fail(std::move(in.error()));
  for (;;) {
    auto n = in->read_some(buffer);
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) return {};
    if (auto s = out.write_all(buffer.first(*n)); !s) return s;
  }
}

// The reader's text, naming the entry it concerns.
Error entry_failure(std::string_view item, Error reader) {
  return Error(outside_text(item) + ": " + reader.message());
}

// Copies the archive's entry named exactly `item` into `out`, never past its declared size.
Status extract_entry(zip_t* archive, std::string_view item, platform::File& out,
                     std::span<std::byte> buffer) {
  const std::string name(item);
  const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
  if (index < 0) return fail(entry_failure(item, zip_failure(archive)));
  const auto at = static_cast<zip_uint64_t>(index);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, at, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return fail(entry_failure(item, zip_failure(archive)));
  if (stat.size > kMaxEntryBytes) return fail("Archive trop grande");
  ZipEntryData entry(zip_fopen_index(archive, at, 0));
  if (!entry) return fail(entry_failure(item, zip_failure(archive)));
  auto copied = copy_zip_entry(entry.get(), stat.size, out, buffer);
  if (!copied) return fail(entry_failure(item, std::move(copied.error())));
  // The disk never holds more than the archive announced.
  if (*copied > stat.size) {
    return fail(Error("the archive entry holds more than its declared " +
                      std::to_string(stat.size) + " bytes")
                    .context(wrong_file_error(item).message()));
  }
  return {};
}

// Writes one missing item through a temporary file beside it, backing up the file it replaces.
Status write_item(const MissingItem& item, const Pack& pack, zip_t* archive,
                  const fs::path& package, const fs::path& backup_dir,
                  std::span<std::byte> buffer) {
  if (auto s = ensure_game_closed(); !s) return s;
  if (auto s = create_folders(item.target.parent_path()); !s) return s;
  const fs::path temp = atomic_temp_name(item.target, random_id());
  {
    auto out = platform::create_new(temp);
    if (!out) return fail(std::move(out.error()));
    const Status copied = archive ? extract_entry(archive, item.path, *out, buffer)
                                  : copy_package(package, *out, buffer);
    if (!copied) {
      // Part of an entry is of no use to anyone.
      out->close();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return copied;
    }
  }
  auto right = has_digest(temp, item.digest);
  if (!right) return fail(std::move(right.error()));
  if (!*right) return fail(wrong_file_error(item.path));

  if (auto s = refuse_links(item.target); !s) return s;
  auto kind = platform::entry_kind(item.target);
  if (!kind) return fail(std::move(kind.error()));
  if (*kind == platform::EntryKind::file) {
    const fs::path backup = backup_dir / pack.File / item.path;
    if (auto s = refuse_links(backup); !s) return s;
    if (auto s = platform::create_private_directories(backup.parent_path()); !s) return s;
    if (auto s = copy_new_file(item.target, backup, fs::copy_options::overwrite_existing); !s)
      return s;
    auto old = sha256_file_hex(item.target);
    if (!old) return fail(std::move(old.error()));
    auto kept = has_digest(backup, *old);
    if (!kept) return fail(std::move(kept.error()));
    if (!*kept) return fail("Sauvegarde incomplète");
  }
  return platform::rename_replace(temp, item.target);
}

// The text of a single-quoted PowerShell string holding `text`. PowerShell ends such a string at
// any of ' ‘ ’ ‚ ‛, so each is doubled: a user folder named O’Neil must not end it early.
std::string powershell_quoted(std::string_view text) {
  std::string out = "'";
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    if (text.substr(i).starts_with("\u2018") || text.substr(i).starts_with("\u2019") ||
        text.substr(i).starts_with("\u201A") || text.substr(i).starts_with("\u201B"))
      length = 3;
    const std::string_view piece = text.substr(i, length);
    out += piece;
    if (length == 3 || piece == "'") out += piece;
    i += length;
  }
  return out + "'";
}

Status install_vc_runtime(const Pack& pack, uint64_t index, uint64_t count, ProgressSink& sink) {
  if (vc_runtime_installed()) return {};
  ScaledProgress scaled(sink, index, count);
  auto package = fetch_pack(pack, scaled);
  if (!package) return fail(std::move(package.error()));
  const fs::path installer = fs::path(*package).replace_extension("exe");
  if (auto s = copy_new_file(*package, installer, fs::copy_options::overwrite_existing); !s)
    return s;
  auto right = has_digest(installer, pack.Sha);
  if (!right) return fail(std::move(right.error()));
  if (!*right) return fail("Installateur invalide");
  const float fraction = (static_cast<float>(index) + 0.9f) / static_cast<float>(count);
  if (auto s = sink.report("Valide l’installation de Visual C++", fraction); !s) return s;

  const std::string command = "Start-Process -FilePath " + powershell_quoted(installer.string()) +
                              " -Verb RunAs -ArgumentList '/install','/passive','/norestart' -Wait";
  const auto root = platform::get_env("SystemRoot");
  if (!root) return fail("SystemRoot: environment variable not found");
  const fs::path powershell =
      fs::path(*root) / "System32" / "WindowsPowerShell" / "v1.0" / "powershell.exe";
  // Only the registry tells whether the runtime got installed; the exit code is PowerShell's.
  auto ran =
      platform::run_and_wait(powershell, {"-NoProfile", "-NonInteractive", "-Command", command});
  if (!ran) return fail(std::move(ran.error()));
  if (!vc_runtime_installed()) return fail("Installation Visual C++ interrompue");
  return {};
}

Status install_pack(const Pack& pack, uint64_t index, uint64_t count, const Layout& layout,
                    const fs::path& backup_dir, ProgressSink& sink, uint64_t& written) {
  auto missing = check_items(pack, layout);
  if (!missing) return fail(std::move(missing.error()));
  if (missing->empty()) return {};

  ScaledProgress scaled(sink, index, count);
  auto package = fetch_pack(pack, scaled);
  if (!package) return fail(std::move(package.error()));
  std::optional<ZipArchive> archive;
  if (pack.File.ends_with(".zip")) {
    auto opened = open_zip_archive(*package);
    if (!opened) return fail(std::move(opened.error()));
    archive = std::move(*opened);
  }
  std::vector<std::byte> buffer(kCopyPiece);
  for (const MissingItem& item : *missing) {
    if (auto s = write_item(item, pack, archive ? archive->get() : nullptr, *package, backup_dir,
                            buffer);
        !s)
      return s;
    ++written;
  }
  archive.reset();
  // Installed, the package is of no more use; a later repair downloads it again if need be.
  std::error_code ignored;
  fs::remove(*package, ignored);
  return {};
}

KeptSet kept_paths(const Layout& layout, std::span<const Pack> packs) {
  KeptSet kept = {layout.code_pack_dir / kMelonPreferencesFile,
                  layout.code_pack_dir / kMelonLoaderConfigFile};
  for (const Pack& pack : packs) {
    const fs::path destination = pack_destination(layout, pack);
    for (const auto& [item, digest] : pack.Items) kept.insert(destination / item);
  }
  return kept;
}

// A process killed inside the write of an item or of the loader's preferences leaves its temporary
// file beside the target, where the walk of the pack folders would take it for a player's file and
// move it out. The callers hold the profile lock, so no such write is under way: every one is
// stale. Only regular files of those names go, and never a listed path; a folder that cannot be
// looked at is left to the walk, which reports it.
void remove_stale_temporaries(const Layout& layout, const KeptSet& kept) {
  // The loader's own settings may stay, but nothing here writes them.
  const fs::path loader_config = layout.code_pack_dir / kMelonLoaderConfigFile;
  std::map<fs::path, std::vector<fs::path>> targets_by_folder;
  for (const fs::path& target : kept)
    if (target != loader_config) targets_by_folder[target.parent_path()].push_back(target);
  for (const auto& [folder, targets] : targets_by_folder) {
    if (!refuse_links(folder)) continue;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& path = it->path();
      if (kept.contains(path)) continue;
      const bool ours = std::any_of(targets.begin(), targets.end(), [&](const fs::path& target) {
        return is_atomic_temp_name(path.filename(), target);
      });
      if (!ours) continue;
      auto kind = platform::entry_kind(path);
      if (!kind || *kind != platform::EntryKind::file) continue;
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  }
}

}  // namespace

Status ScaledProgress::report(std::string_view text, float fraction) {
  return inner_sink.report(
      text, (fraction + static_cast<float>(pack_index)) / static_cast<float>(pack_count));
}

Error wrong_file_error(std::string_view item) {
  return Error("Fichier incorrect " + outside_text(item));
}

Status collect_foreign_files(const fs::path& folder, const KeptSet& kept,
                             std::vector<fs::path>& list) {
  // An entry whose kind cannot be read ends the walk: what it lists is moved out, and such an
  // entry may be a folder, which never moves.
  return walk_files(folder, UnreadableEntry::fail, [&](const fs::path& path) -> Status {
    if (!kept.contains(path)) list.push_back(path);
    return {};
  });
}

Status prepare_pack_dirs(const Layout& layout, std::span<const Pack> packs) {
  const KeptSet kept = kept_paths(layout, packs);
  remove_stale_temporaries(layout, kept);
  for (const MoveEntry& entry : layout.moves) {
    if (auto s = refuse_links(entry.live_path); !s) return s;
    if (auto s = refuse_links(entry.pack_path); !s) return s;
    if (auto s = create_folders(entry.pack_path); !s) return s;
    std::vector<fs::path> foreign;
    if (auto s = collect_foreign_files(entry.pack_path, kept, foreign); !s) return s;
    for (const fs::path& file : foreign) {
      const fs::path target = entry.staging_root / (std::string(kExtrasPrefix) + random_id()) /
                              file.lexically_relative(entry.pack_path);
      if (auto s = create_folders(target.parent_path()); !s) return s;
      if (auto s = platform::rename_noreplace(file, target); !s) return s;
    }
  }
  return write_atomic(layout.code_pack_dir / kMelonPreferencesFile, kMelonPreferences);
}

Result<uint64_t> install_packs(std::span<const Pack> packs, const Layout& layout,
                               ProgressSink& sink) {
  if (auto s = prepare_pack_dirs(layout, packs); !s) return fail(std::move(s.error()));
  // Created only when a first file is backed up.
  const fs::path backup_dir = app_data_dir() / (std::string(kBackupPrefix) + random_id());
  uint64_t written = 0;
  const uint64_t count = packs.size();
  for (uint64_t i = 0; i < count; ++i) {
    const Pack& pack = packs[i];
    if (auto s = sink.report("Vérification de " + pack.Name, share(i, count)); !s)
      return fail(std::move(s.error()));
    const Status done = pack.File == kVcRedistFile
                            ? install_vc_runtime(pack, i, count, sink)
                            : install_pack(pack, i, count, layout, backup_dir, sink, written);
    if (!done) return fail(std::move(done.error()));
  }
  return written;
}

}  // namespace avrel
