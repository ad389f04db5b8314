/*
 * Builds a game installation for the session tests and turns its state into a map that can be
 * compared. The constructor installs the fake game, gets the layout from the setup code, fills the
 * live folders with the player's files and then installs the sample packs. Folder values index
 * that layout by position, so the constructor checks the order before it writes into any of its
 * folders. A test can take tree() before and after a step and compare the two.
 */
#include "support/pack_world.h"

#include <stdexcept>

#include "core/files.h"
#include "setup/session.h"
#include "setup/steam.h"

namespace avrel::test {
namespace fs = std::filesystem;

// Looks at a link itself, not through it: a linked folder is one entry with its target, so nothing
// behind it is listed and a loop of links cannot trap the recursion.
void snapshot(const fs::path& root, const fs::path& base, Tree& tree) {
  const auto kind = fs::symlink_status(root);
  const std::string name = root.lexically_relative(base).string();
  if (!fs::exists(kind)) {
    tree[name] = fs::is_symlink(kind) ? "link " + fs::read_symlink(root).string() : "missing";
    return;
  }
  if (fs::is_symlink(kind)) {
    tree[name] = "link " + fs::read_symlink(root).string();
    return;
  }
  if (!fs::is_directory(kind)) {
    tree[name] = "file " + *sha256_file_hex(root);
    return;
  }
  tree[name] = "folder";
  for (const auto& entry : fs::directory_iterator(root)) snapshot(entry.path(), base, tree);
}

std::string_view folder_label(Folder folder) {
  static constexpr std::array<std::string_view, kFolders.size()> labels = {
      "Mods",   "Plugins",     "UserLibs",    "UserData",
      "Dotnet", "ContentMods", "ModsStaging", "FusionStaging"};
  return labels.at(static_cast<size_t>(folder));
}

PackWorld::PackWorld(bool sample_packs) {
  const fs::path game = steam_.install_app(steam_.steam_dir(), kBonelabAppId);
  world_.install_fake_game(game);
  world_.install_fake_xdg_open();
  world_.data_dir();
  auto built = build_layout();
  if (!built) throw std::runtime_error("no layout: " + built.error().chain_text());
  layout_ = std::move(*built);
  // If the layout were reordered, move() would quietly give the wrong folder, so the count and
  // four paths from across the list are compared first.
  if (layout_.moves.size() != kFolders.size() ||
      move(Folder::plugins).live_path != layout_.game_dir / "Plugins" ||
      move(Folder::dotnet).live_path != layout_.game_dir / "dotnet" ||
      move(Folder::content_mods).live_path != layout_.content_dir / "Mods" ||
      move(Folder::fusion_staging).live_path != layout_.content_dir / "FusionStaging")
    throw std::runtime_error("the layout's folders are not in the order Folder names them");

  for (Folder folder : kFolders) {
    if (folder == Folder::user_libs || folder == Folder::fusion_staging) continue;
    // The number marks both name and content: user_data is 3, so it gets "own-3.txt" with "player
    // 3", and 3000 letters d in keep.bin. Files that end up in another folder thus change the
    // tree.
    const auto i = static_cast<size_t>(folder);
    const fs::path live = move(folder).live_path;
    write_file(live / ("own-" + std::to_string(i) + ".txt"), "player " + std::to_string(i));
    write_file(live / "sub/deep/keep.bin", std::string(3000, static_cast<char>('a' + i)));
    fs::create_directories(live / "empty");
  }
  write_file(move(Folder::mods).live_path / "PlayerMod.dll", "the player's own mod");

  for (const auto& entry : layout_.moves) fs::create_directories(entry.pack_path);
  if (!sample_packs) return;
  packs_ = {
      install_pack("melon.zip", {"version.dll", "MelonLoader/net6/MelonLoader.dll"}),
      install_pack("bonelib.zip", {"Mods/BoneLib.dll"}),
      install_pack("fusion.zip", {"Mods/Fusion/Fusion.dll", "Mods/Fusion/readme.txt"}),
      install_pack("AvrelRP.dll", {"Mods/AvrelRP.dll", "UserLibs/Lib.DLL", "UserData/avrel.cfg"}),
      install_pack("runtime6.zip", {"host/fxr.dll"}),
      install_pack("river.zip", {"Riverside/level.bundle"}),
  };
}

const MoveEntry& PackWorld::move(Folder folder) const {
  return layout_.moves.at(static_cast<size_t>(folder));
}

// Writes the files but leaves packs_ alone, so the caller must keep the result. The digests are
// read back from disk, and since the text names the pack, the same item from two packs differs.
Pack PackWorld::install_pack(const std::string& file, const std::vector<std::string>& items) const {
  Pack p{file, file, 1, std::string(64, 'A'), {}};
  const fs::path destination = pack_destination(layout_, p);
  for (const auto& item : items) {
    write_file(destination / item, file + ":" + item);
    p.Items[item] = *sha256_file_hex(destination / item);
  }
  return p;
}

// A root that does not exist still gets an entry, "missing", so creating it shows as a change.
Tree PackWorld::tree() const {
  Tree t;
  for (const fs::path& root :
       {layout_.game_dir, layout_.content_dir, move(Folder::mods).staging_root,
        move(Folder::content_mods).staging_root})
    snapshot(root, world_.root(), t);
  return t;
}

fs::path PackWorld::join_file() const {
  return world_.data_dir() / kJoinFileName;
}

}  // namespace avrel::test
