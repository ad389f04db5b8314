// Install and repair: the installed pack made to match the package list file by file, and the pack
// folders kept clean of every file that no package lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "setup/layout.h"
#include "setup/pack.h"

namespace avrel {

// The mod loader's preferences of the pack, "UserData/MelonPreferences.cfg" in the code pack
// folder, rewritten with exactly these 102 bytes every time.
inline constexpr std::string_view kMelonPreferencesFile = "UserData/MelonPreferences.cfg";
inline constexpr std::string_view kMelonPreferences =
    "[\"BONELAB Fusion\"]\n"
    "\"Download Levels\" = false\n"
    "\"Download Avatars\" = false\n"
    "\"Download Spawnables\" = false\n";
// The mod loader's own settings of the pack, which may stay in the code pack folder.
inline constexpr std::string_view kMelonLoaderConfigFile = "UserData/Loader.cfg";

// The sink handed to `fetch_pack` while pack `pack_index` of `pack_count` is installed: a
// download's progress from 0 to 1 fills that pack's share of the whole bar.
struct ScaledProgress final : ProgressSink {
  ScaledProgress(ProgressSink& inner, uint64_t index, uint64_t count)
      : inner_sink(inner), pack_index(index), pack_count(count) {}
  // The inner sink's report of the same text at (fraction + pack_index) / pack_count, in single
  // precision; its result unchanged.
  Status report(std::string_view text, float fraction) override;

  ProgressSink& inner_sink;
  uint64_t pack_index;
  uint64_t pack_count;
};

// Paths that may stay in the pack folders. They compare component by component, letter case
// included (on Linux "/" is the only separator).
using KeptSet = std::set<std::filesystem::path>;

// Makes every item of every pack match its digest, pack by pack, and gives the number of item files
// written from a downloaded package. A missing item is copied from the player's live folder when
// that copy is right; a package is downloaded only for a pack that still lacks something, and
// only the missing entries are taken from it, by their exact name. Every replaced file is backed
// up first in a new "save-{id}" folder of the data folder. The Visual C++ runtime is installed
// through its own installer, elevated by PowerShell, when Windows lacks it.
//
// The first failure ends the call: "Chemin non valide", "Copie incomplète", "Installateur
// invalide", "Installation Visual C++ interrompue", "Archive trop grande", "Fichier incorrect
// {item}", "Sauvegarde incomplète", "Lien de dossier refusé", "Ferme BONELAB avant cette
// opération.", or the errors of the download, the archive reader, the sink and the system.
// Files already in place stay; there is no rollback.
Result<uint64_t> install_packs(std::span<const Pack> packs, const Layout& layout,
                               ProgressSink& sink);

// First removes the temporary files that a process killed while writing an item or the
// preferences left beside them. Then moves every file of the pack folders that no pack lists into
// a new "extras-{id}" folder of its staging folder (one per file, keeping its path inside the pack
// folder), then rewrites the mod loader's preferences. A link in or above a pack folder ends it
// with "Lien de dossier refusé"; files moved so far stay moved.
Status prepare_pack_dirs(const Layout& layout, std::span<const Pack> packs);

// Appends every file under the folder, at any depth, that is not in `kept`. A link anywhere ends
// it with "Lien de dossier refusé".
Status collect_foreign_files(const std::filesystem::path& folder, const KeptSet& kept,
                             std::vector<std::filesystem::path>& list);

// "Fichier incorrect {item}", with the item path as the pack lists it.
Error wrong_file_error(std::string_view item);

}  // namespace avrel
