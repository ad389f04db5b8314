// A fake Steam client in a test world: its registry value, library list, app manifests and folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_world.h"

namespace avrel::test {

class FakeSteam {
 public:
  // Registers "Steam" in the world's root as the Steam folder, with itself as the first library.
  explicit FakeSteam(const TestWorld& world);
  // The same in a world of another making, such as the README's demo world; its SystemRoot must
  // be set already, since the registry lives there.
  explicit FakeSteam(const std::filesystem::path& world_root);

  const std::filesystem::path& steam_dir() const { return steam_dir_; }
  // Adds a library folder and rewrites "libraryfolders.vdf" with every library so far.
  std::filesystem::path add_library(const std::filesystem::path& library);
  // Writes the library's app manifest with the given "installdir" line and creates the folder in
  // "steamapps/common"; for BONELAB the folder also gets its program (an empty placeholder).
  std::filesystem::path install_app(const std::filesystem::path& library, uint32_t app_id,
                                    std::string_view install_dir = "BONELAB");

  // Writes the library list as given, one "path" line per entry, escaped as Steam does.
  void write_library_file(const std::vector<std::string>& paths) const;
  // Writes an app manifest as given.
  void write_app_manifest(const std::filesystem::path& library, uint32_t app_id,
                          std::string_view text) const;

 private:
  std::filesystem::path steam_dir_;
  std::vector<std::string> libraries_;
};

// Sets a registry value of the world's store; `type` is a word such as "REG_SZ".
void set_registry_value(bool local_machine, std::string_view key, std::string_view name,
                        std::string_view type, std::string_view data);

}  // namespace avrel::test
