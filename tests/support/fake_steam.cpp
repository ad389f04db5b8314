/*
 * Lays out a Steam installation on disk for a test world: the registry value that points to it,
 * the file that lists its libraries, and app manifests with their folders. The constructor lists
 * Steam's own folder as library 0, and each add_library() rewrites the whole list. install_app()
 * does not check that its library is listed.
 */
#include "support/fake_steam.h"

#include <stdexcept>

#include "core/desktop.h"
#include "platform/posix/registry_store.h"
#include "setup/steam.h"

namespace avrel::test {
namespace fs = std::filesystem;

// Throws on failure, so a test stops at the broken setup.
void set_registry_value(bool local_machine, std::string_view key, std::string_view name,
                        std::string_view type, std::string_view data) {
  const auto hive =
      local_machine ? platform::RegistryHive::local_machine : platform::RegistryHive::current_user;
  if (!platform::write_registry_value(hive, key, name, type, data))
    throw std::runtime_error("cannot write registry value " + std::string(name));
}

FakeSteam::FakeSteam(const TestWorld& world) : FakeSteam(world.root()) {}

FakeSteam::FakeSteam(const fs::path& world_root) : steam_dir_(world_root / "Steam") {
  fs::create_directories(steam_dir_ / "steamapps" / "common");
  set_registry_value(false, "Software\\Valve\\Steam", "SteamPath", platform::kRegSz,
                     steam_dir_.string());
  add_library(steam_dir_);
}

fs::path FakeSteam::add_library(const fs::path& library) {
  fs::create_directories(library / "steamapps" / "common");
  libraries_.push_back(library.string());
  write_library_file(libraries_);
  return library;
}

// Writes just the paths given and leaves libraries_ alone, so the next add_library() overwrites a
// list written directly.
void FakeSteam::write_library_file(const std::vector<std::string>& paths) const {
  std::string text = "\"libraryfolders\"\r\n{\r\n";
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string escaped;
    // Backslashes are doubled inside the quoted value: C:\Games is written as C:\\Games.
    for (char c : paths[i]) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    text += "\t\"" + std::to_string(i) + "\"\r\n\t{\r\n\t\t\"path\"\t\t\"" + escaped +
            "\"\r\n\t\t\"label\"\t\t\"\"\r\n\t}\r\n";
  }
  text += "}\r\n";
  write_file(steam_dir_ / "steamapps" / kLibraryFoldersFile, text);
}

void FakeSteam::write_app_manifest(const fs::path& library, uint32_t app_id,
                                   std::string_view text) const {
  // The text goes in unchecked, so a test can write a damaged manifest.
  write_file(library / "steamapps" / app_manifest_name(app_id), text);
}

fs::path FakeSteam::install_app(const fs::path& library, uint32_t app_id,
                                std::string_view install_dir) {
  write_app_manifest(library, app_id,
                     "\"AppState\"\n{\n\t\"appid\"\t\t\"" + std::to_string(app_id) +
                         "\"\n\t\"installdir\"\t\t\"" + std::string(install_dir) + "\"\n}\n");
  const fs::path dir = library / "steamapps" / "common" / install_dir;
  fs::create_directories(dir);
  // An empty file stands in for the game's executable; other apps get only their folder.
  if (app_id == kBonelabAppId) write_file(dir / kBonelabExe, "");
  return dir;
}

}  // namespace avrel::test
