// The install page's rules: the folders it looks at, the nine components it checks, its install
// button and its four quick-access buttons. Nothing is kept between frames: every call looks at
// Steam and the disk again, so the page follows an install, a session or a removed folder at once.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ui/launcher_app.h"
#include "ui/toolkit.h"

namespace avrel {

inline constexpr std::string_view kDetected = "Détecté";
inline constexpr std::string_view kToCheck = "À vérifier";
inline constexpr std::string_view kTargetMissing = "Fichier ou dossier absent";

// The folders of one frame.
struct InstallFolders {
  std::optional<std::filesystem::path> game;       // BONELAB's folder, as Steam reports it
  std::optional<std::filesystem::path> code_pack;  // the code side's pack beside it
  std::filesystem::path content_mods;              // the content side's pack "Mods"
  std::filesystem::path data;                      // the program's data folder
};

// The code side's pack, ".AvrelRP-code-{name}/pack" beside the game folder; nothing when the
// folder has no parent or its final name is not valid UTF-8.
std::optional<std::filesystem::path> code_pack_folder(const std::filesystem::path& game_dir);

// Looks BONELAB up through Steam and forms the other folders from it and the data folders.
InstallFolders probe_install_folders();

struct InstallRow {
  std::string_view label;
  bool detected = false;
};

// The nine rows in the page's order, for these folders; SteamVR is looked up through Steam.
std::array<InstallRow, 9> install_rows(const InstallFolders& folders);

// "Détecté" or "À vérifier".
std::string_view install_row_state(bool detected);

// "Installer ou réparer": without BONELAB in Steam, Steam's install page for it opens and nothing
// else changes; with it, the install or repair starts unless a job runs.
void press_install(LauncherApp& app, Toolkit& toolkit);

struct QuickAccess {
  std::string_view label;
  std::optional<std::filesystem::path> target;  // nothing when the game is not found
};

// The four quick-access buttons, in the page's order.
std::array<QuickAccess, 4> quick_access(const InstallFolders& folders);

// Opens the target when it exists (a failure to open is not reported), else says it is missing.
// Allowed while a job runs.
void press_quick_access(LauncherApp& app, const QuickAccess& button);

}  // namespace avrel
