/*
 * Computes where the game, its data and the packs live, and pairs each live folder with its
 * counterpart in a staging folder. build_layout needs the game folder from Steam first; plan_moves
 * then appends the code pairs, followed by the content pairs, to one shared list and returns the
 * pack folder of each side. pack_destination relies on those results to place a package by its
 * file name.
 */
#include "setup/layout.h"

#include <array>
#include <string>

#include "core/files.h"
#include "core/unicode_text.h"
#include "setup/folder_path.h"
#include "setup/session_file.h"
#include "setup/steam.h"

namespace avrel {
namespace fs = std::filesystem;

Result<Layout> build_layout() {
  auto game_dir = find_steam_app_dir(kBonelabAppId);
  if (!game_dir) return fail(std::move(game_dir.error()));
  Layout layout;
  layout.game_dir = clean_path(*game_dir);
  layout.content_dir = clean_path(game_data_dir());
  layout.session_file = join_path(app_data_dir(), kSessionFileName);

  static constexpr std::array<std::string_view, 5> code = {"Mods", "Plugins", "UserLibs",
                                                           "UserData", "dotnet"};
  static constexpr std::array<std::string_view, 3> content = {"Mods", "ModsStaging",
                                                              "FusionStaging"};
  auto code_pack = plan_moves(layout.moves, layout.game_dir, "code", code);
  if (!code_pack) return fail(std::move(code_pack.error()));
  layout.code_pack_dir = std::move(*code_pack);
  auto content_pack = plan_moves(layout.moves, layout.content_dir, "content", content);
  if (!content_pack) return fail(std::move(content_pack.error()));
  layout.content_pack_dir = std::move(*content_pack);
  return layout;
}

Result<fs::path> plan_moves(std::vector<MoveEntry>& moves, const fs::path& root,
                            std::string_view name, std::span<const std::string_view> folders) {
  const fs::path live_root = clean_path(root);
  // A bare root such as "/" has no relative part, and a lone name such as "game" has an empty
  // parent; neither offers a folder to put the staging folder in.
  if (!live_root.has_relative_path() || live_root.parent_path().empty())
    return fail("Dossier invalide");
  const std::string last = to_valid_utf8(live_root.filename().string());
  // The staging folder sits beside the live root: "/g/BONELAB" with the name "code" gives
  // "/g/.AvrelRP-code-BONELAB", and the pack goes into "pack" below it.
  const fs::path staging =
      join_path(live_root.parent_path(), ".AvrelRP-" + std::string(name) + "-" + last);
  const fs::path pack = join_path(staging, "pack");
  for (std::string_view folder : folders)
    moves.push_back({join_path(live_root, folder), join_path(pack, folder), staging});
  return pack;
}

fs::path pack_destination(const Layout& layout, const Pack& pack) {
  const std::string& file = pack.File;
  if (file == "vcredist.exe" || file == "melon.zip") return layout.game_dir;
  if (file == "runtime6.zip") return join_path(layout.code_pack_dir, "dotnet");
  if (file == "river.zip" || file.starts_with("avatar-"))
    return join_path(layout.content_pack_dir, "Mods");
  // Every file name not matched above lands in the code pack, so a new content package needs its
  // own case.
  return layout.code_pack_dir;
}

std::vector<fs::path> absent_live_paths(std::span<const MoveEntry> moves) {
  std::vector<fs::path> absent;
  for (const MoveEntry& move : moves) {
    std::error_code ec;
    // The status call follows links, so a link whose target is gone counts as absent, as does a
    // path that cannot be examined.
    const fs::file_status status = fs::status(move.live_path, ec);
    if (ec || status.type() == fs::file_type::not_found) absent.push_back(move.live_path);
  }
  return absent;
}

}  // namespace avrel
