// One game session: the player's mod folders swapped for the pack's, the code modules verified and
// held, the join file written and BONELAB started; then everything put back.
//
// A session lives on disk only ("session.json" and the "personal-" folders), never in memory, so
// that any later process can finish a restore that a crash interrupted. The callers hold the
// profile lock around every call here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "platform/fs.h"
#include "setup/layout.h"
#include "setup/pack.h"

namespace avrel {

// The admission text for the in-game module, beside the session record in the data folder; the
// module reads it as the game starts, and the restore removes it.
inline constexpr std::string_view kJoinFileName = "join.once";
// Where the in-game module writes its status words, in the same folder.
inline constexpr std::string_view kJoinStatusFileName = "join.status";

// Where a move entry's own folder waits during the session whose identifier (32 hexadecimal
// digits) is given: "personal-{id}" in its staging folder, under the live folder's name.
std::filesystem::path backup_path(const MoveEntry& entry, std::string_view id);

// Records the session, swaps the eight folders, verifies and holds the code modules (they replace
// what `held` held), refuses unlisted files in "Mods", "Plugins" and "UserLibs", flushes the
// swapped folders to the disk, writes "join.once" and starts BONELAB, waiting up to 240 tries for
// it to run. Nothing is undone on failure: once the
// record is written, the caller's restore puts back whatever moved.
Status launch_session(const Layout& layout, std::vector<platform::File>& held,
                      const std::vector<Pack>& packs, std::string_view join_text);

// Puts back what "session.json" records, in reverse order, flushes every folder it changed to the
// disk, then removes "join.once" and the record and flushes the data folder. First removes the
// temporary files that a process killed while writing either of those two left in the data folder.
// Succeeds at once without a record; a restore that stopped part-way resumes on the next call,
// since restored entries have no backup left.
Status restore_session(const Layout& layout);

// The restore at start-up after a crash, under the profile lock. Without a record it only removes,
// under the lock when that is free, the temporary files that a launch killed while writing it
// left; without those it takes no lock at all.
Status recover_leftover_session();

}  // namespace avrel
