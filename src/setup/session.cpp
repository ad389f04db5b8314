#include "setup/session.h"

#include <chrono>
#include <set>
#include <span>
#include <string>
#include <system_error>

#include "core/ascii.h"
#include "core/clock.h"
#include "core/desktop.h"
#include "core/files.h"
#include "core/path_safety.h"
#include "setup/held_modules.h"
#include "setup/profile_lock.h"
#include "setup/session_file.h"
#include "setup/steam.h"
#include "setup/unknown_files.h"

namespace avrel {
namespace fs = std::filesystem;

namespace {

constexpr int kGameStartTries = 240;
constexpr std::chrono::milliseconds kGameStartPause{500};

// Far more than any record the launch writes: eight folder paths and an identifier.
constexpr size_t kMaxSessionFileBytes = 1 << 20;

// Removes a folder only if it is one and empty; what remains is left alone.
void remove_empty_folder(const fs::path& path) {
  auto kind = platform::entry_kind(path);
  if (!kind || *kind != platform::EntryKind::directory) return;
  std::error_code ignored;
  fs::remove(path, ignored);
}

fs::path join_file(const Layout& layout) {
  return layout.session_file.parent_path() / kJoinFileName;
}

Status swap_in(const MoveEntry& entry, std::string_view id) {
  const fs::path backup = backup_path(entry, id);
  for (const fs::path* path : {&backup, &entry.live_path, &entry.pack_path})
    if (auto s = refuse_links(*path); !s) return s;
  if (auto s = create_folders(backup.parent_path()); !s) return s;
  // A missing live folder is created, so that it moves aside like any other and the pack's takes
  // its place; "Absent" tells the restore to remove it again.
  if (auto s = create_folders(entry.live_path); !s) return s;
  if (auto s = platform::rename_noreplace(entry.live_path, backup); !s) return s;
  return platform::rename_noreplace(entry.pack_path, entry.live_path);
}

// Every folder whose entries a swap or a restore changes: where each live folder and pack folder
// lie, and the personal folders with their staging folders.
std::set<fs::path> session_folders(const Layout& layout, std::string_view id) {
  std::set<fs::path> folders;
  for (const auto& entry : layout.moves) {
    folders.insert(entry.live_path.parent_path());
    folders.insert(entry.pack_path.parent_path());
    folders.insert(backup_path(entry, id).parent_path());
    folders.insert(entry.staging_root);
  }
  return folders;
}

// Flushed before "join.once" is written, so that after a power cut the record of a swap is on disk
// whenever the swap is.
Status flush_swapped_folders(const Layout& layout, std::string_view id) {
  for (const auto& folder : session_folders(layout, id))
    if (auto s = platform::flush_directory(folder); !s) return s;
  return {};
}

// The files of the data folder that a process killed inside `write_atomic` of "session.json" or
// "join.once" left behind. Nothing but the session writes these two names, and only under the
// profile lock: while the caller holds it, any such file is stale.
std::vector<fs::path> stale_temporaries(const fs::path& data_folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path name = it->path().filename();
    if (!is_atomic_temp_name(name, kSessionFileName) && !is_atomic_temp_name(name, kJoinFileName))
      continue;
    auto kind = platform::entry_kind(it->path());
    if (kind && *kind == platform::EntryKind::file) found.push_back(it->path());
  }
  return found;
}

void remove_stale_temporaries(const fs::path& data_folder) {
  for (const fs::path& file : stale_temporaries(data_folder)) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
}

Status wait_for_game() {
  for (int attempt = 1; attempt <= kGameStartTries; ++attempt) {
    auto running = is_process_running(kBonelabImageName);
    if (!running) return fail(std::move(running.error()));
    if (*running) return {};
    if (attempt < kGameStartTries) sleep_for(kGameStartPause);
  }
  return fail("BONELAB ne démarre pas, vérifie SteamVR");
}

// Flushed before the record goes, so that after a power cut the record is still on disk whenever a
// folder is not back. An emptied personal folder is gone by then: its staging folder, flushed too,
// holds its removal.
Status flush_restored_folders(const Layout& layout, std::string_view id) {
  for (const auto& folder : session_folders(layout, id)) {
    auto kind = platform::entry_kind(folder);
    if (!kind) return fail(std::move(kind.error()));
    if (*kind != platform::EntryKind::directory) continue;
    if (auto s = platform::flush_directory(folder); !s) return s;
  }
  return {};
}

bool is_absent(const MoveEntry& entry, const SessionFile& record) {
  for (const auto& absent : record.absent)
    if (absent == entry.live_path.string()) return true;
  return false;
}

Status put_back(const MoveEntry& entry, std::string_view id, const SessionFile& record) {
  const fs::path backup = backup_path(entry, id);
  if (auto s = refuse_links(backup); !s) return s;
  auto has_backup = platform::exists_no_follow(backup);
  if (!has_backup) return fail(std::move(has_backup.error()));
  if (!*has_backup) {
    // Never moved, or already put back. A launch killed between making this entry's folders and
    // moving them leaves them empty: they go too, so that nothing of the session remains.
    if (is_absent(entry, record)) remove_empty_folder(entry.live_path);
    remove_empty_folder(backup.parent_path());
    return {};
  }
  if (auto s = refuse_links(entry.live_path); !s) return s;
  if (auto s = refuse_links(entry.pack_path); !s) return s;
  auto live = platform::exists_no_follow(entry.live_path);
  if (!live) return fail(std::move(live.error()));
  if (*live) {
    auto pack = platform::exists_no_follow(entry.pack_path);
    if (!pack) return fail(std::move(pack.error()));
    if (*pack) return fail("Conflit de restauration Avrel");
    if (auto s = platform::rename_noreplace(entry.live_path, entry.pack_path); !s) return s;
  }
  if (auto s = platform::rename_noreplace(backup, entry.live_path); !s) return s;
  if (is_absent(entry, record)) remove_empty_folder(entry.live_path);
  // It still holds the other backups of its staging folder until the last one is put back.
  remove_empty_folder(backup.parent_path());
  return {};
}

}  // namespace

fs::path backup_path(const MoveEntry& entry, std::string_view id) {
  return entry.staging_root / ("personal-" + std::string(id)) / entry.live_path.filename();
}

Status launch_session(const Layout& layout, std::vector<platform::File>& held,
                      const std::vector<Pack>& packs, std::string_view join_text) {
  if (auto s = ensure_game_closed(); !s) return s;
  auto pending = platform::exists_no_follow(layout.session_file);
  if (!pending) return fail(std::move(pending.error()));
  if (*pending) return fail("Session en attente");

  const std::string id = random_id();
  SessionFile record;
  for (const auto& path : absent_live_paths(layout.moves)) record.absent.push_back(path.string());
  record.content = layout.content_dir.string();
  record.game = layout.game_dir.string();
  record.id = hyphenated_uuid(id);
  auto text = session_file_text(record);
  if (!text) return fail(std::move(text.error()));
  // Written once, before anything moves: from here on the record alone can undo the session.
  if (auto s = write_atomic(layout.session_file, *text); !s) return s;

  for (const auto& entry : layout.moves)
    if (auto s = swap_in(entry, id); !s) return s;

  if (auto s = ensure_game_closed(); !s) return s;
  const ExpectedModules expected = build_expected_modules(layout, packs);
  auto modules = hold_expected_modules(expected);
  if (!modules) return fail(std::move(modules.error()));
  for (const char* folder : {"Mods", "Plugins", "UserLibs"})
    if (auto s = refuse_unknown_files(layout.game_dir / folder, expected); !s) return s;
  held.clear();
  held = std::move(*modules);

  if (auto s = flush_swapped_folders(layout, id); !s) return s;
  if (auto s = write_atomic(join_file(layout), join_text); !s) return s;
  if (auto s = open_target(kRunBonelabLink); !s) return s;
  return wait_for_game();
}

Status restore_session(const Layout& layout) {
  remove_stale_temporaries(layout.session_file.parent_path());
  auto recorded = platform::exists_no_follow(layout.session_file);
  if (!recorded) return fail(std::move(recorded.error()));
  if (!*recorded) return {};
  if (auto s = ensure_game_closed(); !s) return s;

  auto file = platform::open_read(layout.session_file);
  if (!file) return fail(std::move(file.error()));
  auto text = file->read_to_end(kMaxSessionFileBytes);
  if (!text) return fail(std::move(text.error()));
  auto record = parse_session_file(*text);
  if (!record) return fail(std::move(record.error()));
  if (!equal_ignoring_ascii_case(record->game, layout.game_dir.string()) ||
      !equal_ignoring_ascii_case(record->content, layout.content_dir.string()))
    return fail("Chemin de jeu modifié pendant la session");
  auto id = parse_uuid(record->id);
  if (!id) return fail(std::move(id.error()));

  for (auto entry = layout.moves.rbegin(); entry != layout.moves.rend(); ++entry)
    if (auto s = put_back(*entry, *id, *record); !s) return s;
  if (auto s = flush_restored_folders(layout, *id); !s) return s;

  std::error_code ignored;
  fs::remove(join_file(layout), ignored);
  std::error_code ec;
  fs::remove(layout.session_file, ec);
  if (ec) return fail_os(ec.value());
  return platform::flush_directory(layout.session_file.parent_path());
}

Status recover_leftover_session() {
  const fs::path data = app_data_dir();
  auto recorded = platform::exists_no_follow(data / kSessionFileName);
  if (!recorded) return {};
  if (!*recorded) {
    // A launch killed while it wrote the record leaves only the temporary file. The lock is taken
    // only when there is one to remove; a holder of it may be writing that very file, and clears
    // what it leaves itself.
    if (stale_temporaries(data).empty()) return {};
    auto lock = acquire_profile_lock();
    if (lock) remove_stale_temporaries(data);
    return {};
  }
  auto lock = acquire_profile_lock();
  if (!lock) return fail(std::move(lock.error()));
  auto layout = build_layout();
  if (!layout) return fail(std::move(layout.error()));
  return restore_session(*layout);
}

}  // namespace avrel
