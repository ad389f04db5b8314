// Where a run's folders lie: the game and its data folder, the pack's staging folders, the eight
// swappable folders and each package's destination. Pure path arithmetic.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "setup/pack.h"

namespace avrel {

// One swappable folder: the game reads `live_path`; the pack keeps its copy at `pack_path`.
struct MoveEntry {
  std::filesystem::path live_path;
  std::filesystem::path pack_path;
  // Holds the pack folder, the player's own folders during a session and moved foreign files.
  std::filesystem::path staging_root;

  bool operator==(const MoveEntry&) const = default;
};

struct Layout {
  std::filesystem::path game_dir;
  std::filesystem::path content_dir;  // the game's LocalLow data folder
  std::filesystem::path code_pack_dir;
  std::filesystem::path content_pack_dir;
  // Code side first ("Mods", "Plugins", "UserLibs", "UserData", "dotnet"), then the data side
  // ("Mods", "ModsStaging", "FusionStaging"); swapped in this order, restored in reverse.
  std::vector<MoveEntry> moves;
  std::filesystem::path session_file;
};

// The layout of this run, from the game folder that Steam reports; its error passes unchanged.
Result<Layout> build_layout();

// Appends root's folders to `moves`, each with its copy in the staging folder ".AvrelRP-{name}-
// {root's name}" beside root, and returns that staging folder's "pack". A root without a parent
// fails with "Dossier invalide".
Result<std::filesystem::path> plan_moves(std::vector<MoveEntry>& moves,
                                         const std::filesystem::path& root, std::string_view name,
                                         std::span<const std::string_view> folders);

// The folder the pack's items are relative to, chosen by its file name.
std::filesystem::path pack_destination(const Layout& layout, const Pack& pack);

// The live folders that cannot be looked at (missing, a dangling link, no access), in order.
std::vector<std::filesystem::path> absent_live_paths(std::span<const MoveEntry> moves);

}  // namespace avrel
