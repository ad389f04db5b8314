/*
 * Turns what Steam and the disk report into component rows and quick-access targets, and handles
 * the clicks on them. The folders are probed first; the rows and buttons are then formed from that
 * one result. A game that is not found travels as an empty optional, which ends as an undetected
 * row or a "missing" status text instead of an error.
 */
#include "ui/install_rules.h"

#include <string>
#include <system_error>

#include "core/desktop.h"
#include "core/files.h"
#include "core/utf8.h"
#include "setup/folder_path.h"
#include "setup/session_file.h"
#include "setup/steam.h"
#include "ui/jobs.h"

namespace avrel {
namespace fs = std::filesystem;
namespace {

// A file or a folder the system can give the metadata of; a link counts by what it points at.
bool metadata_found(const fs::path& path) {
  // With an error code the query does not throw: a path that cannot be read counts as not found.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status);
}

bool exists_in(const std::optional<fs::path>& folder, std::string_view relative) {
  // The empty optional stops the test before it is dereferenced, so without a game every component
  // looked for in its folders is undetected.
  return folder && metadata_found(*folder / fs::path(relative));
}

}  // namespace

std::optional<fs::path> code_pack_folder(const fs::path& game_dir) {
  const fs::path game = clean_path(game_dir);
  // A bare root such as "C:\" has no relative part and a lone name has no parent; neither leaves a
  // place for a sibling folder. "D:\Games\BONELAB" gives "D:\Games\.AvrelRP-code-BONELAB\pack".
  if (!game.has_relative_path() || game.parent_path().empty()) return std::nullopt;
  const std::string name = game.filename().string();
  if (name.empty() || !is_valid_utf8(name)) return std::nullopt;
  return join_path(join_path(game.parent_path(), ".AvrelRP-code-" + name), "pack");
}

InstallFolders probe_install_folders() {
  InstallFolders folders;
  if (auto game = find_steam_app_dir(kBonelabAppId)) {
    folders.game = std::move(*game);
    // Reads the stored path because the local one was just moved from. Being set only here, the
    // code pack never appears without a game.
    folders.code_pack = code_pack_folder(*folders.game);
  }
  // Formed from the game's data folder, not its install folder, so it is filled even when Steam
  // does not report the game.
  folders.content_mods =
      game_data_dir().parent_path() / ".AvrelRP-content-BONELAB" / "pack" / "Mods";
  folders.data = app_data_dir();
  return folders;
}

std::array<InstallRow, 9> install_rows(const InstallFolders& f) {
  const auto& pack = f.code_pack;
  return {{
      {"BONELAB", f.game.has_value()},
      {"SteamVR", find_steam_app_dir(kSteamVrAppId).has_value()},
      {"MelonLoader", exists_in(f.game, "version.dll")},
      {"Runtime .NET 6 du jeu", exists_in(pack, "dotnet/dotnet.exe")},
      {"BoneLib", exists_in(pack, "Mods/BoneLib.dll")},
      {"LabFusion", exists_in(pack, "Mods/LabFusion.dll")},
      {"Module Avrel RP", exists_in(pack, "Mods/AvrelRP.dll")},
      {"Riverside V4B", metadata_found(f.content_mods / "Harrow.RiversideV4B")},
      // A session running, or one left by a crash, holds the player's own folders aside.
      {"Profil personnel", !metadata_found(f.data / kSessionFileName)},
  }};
}

std::string_view install_row_state(bool detected) {
  return detected ? kDetected : kToCheck;
}

void press_install(LauncherApp& app, Toolkit& toolkit) {
  // Steam is asked again at the click, so the choice does not rest on folders probed for an
  // earlier frame.
  if (!find_steam_app_dir(kBonelabAppId)) {
    (void)open_target(kInstallBonelabLink);
    return;
  }
  start_install_or_repair(app, toolkit);
}

std::array<QuickAccess, 4> quick_access(const InstallFolders& f) {
  std::optional<fs::path> log;
  if (f.game) log = *f.game / "MelonLoader" / "Latest.log";
  return {{
      {"Dossier BONELAB", f.game},
      {"Mods personnels", game_data_dir() / "Mods"},
      {"Données Avrel RP", f.data},
      {"Journal MelonLoader", std::move(log)},
  }};
}

void press_quick_access(LauncherApp& app, const QuickAccess& button) {
  // Existence is tested at the click too; a button without a target and one whose target has gone
  // both end at the same status text.
  if (button.target && metadata_found(*button.target)) {
    (void)open_target(button.target->string());
    return;
  }
  app.status_text = kTargetMissing;
}

}  // namespace avrel
