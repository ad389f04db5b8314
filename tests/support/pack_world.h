// The world the game-session tests share: BONELAB installed through a fake Steam, the player's own
// mods in the game's folders, and the server's pack installed in the staging folders.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "setup/layout.h"
#include "setup/pack.h"
#include "support/fake_steam.h"
#include "support/test_world.h"

namespace avrel::test {

// Everything under some folders, so that two snapshots compare the whole tree: every folder (empty
// ones included), every file by digest and every link by target, keyed by the path from a base.
using Tree = std::map<std::string, std::string>;
// Adds `root` and everything under it to `tree`.
void snapshot(const std::filesystem::path& root, const std::filesystem::path& base, Tree& tree);

// The eight swappable folders, in the layout's order.
enum class Folder : size_t {
  // In the game folder.
  mods,
  plugins,
  user_libs,
  user_data,
  dotnet,
  // In the game's data folder (LocalLow).
  content_mods,
  mods_staging,
  fusion_staging,
};
inline constexpr std::array<Folder, 8> kFolders = {
    Folder::mods,   Folder::plugins,      Folder::user_libs,    Folder::user_data,
    Folder::dotnet, Folder::content_mods, Folder::mods_staging, Folder::fusion_staging};
// A name for test names: "Mods", "Plugins", …, "ContentMods", "ModsStaging", "FusionStaging".
std::string_view folder_label(Folder folder);

// The player's own files lie in six of the eight folders ("own-N.txt", "sub/deep/keep.bin" and an
// empty "empty"), with "Mods/PlayerMod.dll" in the game's Mods; "UserLibs" and "FusionStaging" do
// not exist. Every pack folder exists and holds what the packs list, or nothing without the sample
// packs. The fake game and the fake xdg-open are installed, so a launch starts the game.
class PackWorld {
 public:
  explicit PackWorld(bool sample_packs = true);
  PackWorld(const PackWorld&) = delete;
  PackWorld& operator=(const PackWorld&) = delete;

  TestWorld& world() { return world_; }
  const TestWorld& world() const { return world_; }
  FakeSteam& steam() { return steam_; }
  const Layout& layout() const { return layout_; }
  const MoveEntry& move(Folder folder) const;
  // The sample packs: melon.zip, bonelib.zip, fusion.zip, AvrelRP.dll, runtime6.zip and river.zip.
  const std::vector<Pack>& packs() const { return packs_; }

  // A pack whose items are written where it installs them ("file:item" each), with their digests.
  Pack install_pack(const std::string& file, const std::vector<std::string>& items) const;

  // The game folder, its data folder and both staging folders, from the world's root.
  Tree tree() const;
  // "join.once" in the data folder.
  std::filesystem::path join_file() const;

 private:
  TestWorld world_;
  FakeSteam steam_{world_};
  Layout layout_;
  std::vector<Pack> packs_;
};

}  // namespace avrel::test
