/*
 * Exercises how a game folder becomes a set of folder moves. build_layout finds the game through a
 * fake Steam library, plan_moves appends one MoveEntry per folder name, pack_destination picks the
 * folder a package belongs to, and absent_live_paths reports the live paths that do not exist. A
 * staging folder sits beside the folder it serves, under the same parent, and carries that
 * folder's name in its own. The tests run on a temporary tree or on plain path strings.
 */
#include <gtest/gtest.h>

#include <array>

#include "setup/layout.h"
#include "setup/steam.h"
#include "support/fake_steam.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

TEST(BuildLayout, GameFolderWithABlankInItsName) {
  test::TestWorld world;
  test::FakeSteam steam(world);
  const fs::path library = steam.add_library(world.root() / "Games");
  const fs::path game = steam.install_app(library, kBonelabAppId, "BONELAB Beta");
  auto layout = build_layout();
  ASSERT_TRUE(layout) << layout.error().message();

  const fs::path common = library / "steamapps/common";
  // The blank is carried over as it is, without quoting or escaping, and staging stays in the same
  // parent folder as the game.
  const fs::path code_staging = common / ".AvrelRP-code-BONELAB Beta";
  const fs::path content = world.root() / "Users/player/AppData/LocalLow/Stress Level Zero/BONELAB";
  const fs::path content_staging = content.parent_path() / ".AvrelRP-content-BONELAB";
  EXPECT_EQ(layout->game_dir, game);
  EXPECT_EQ(layout->content_dir, content);
  EXPECT_EQ(layout->code_pack_dir, code_staging / "pack");
  EXPECT_EQ(layout->content_pack_dir, content_staging / "pack");
  EXPECT_EQ(layout->session_file, world.local_app_data() / "AvrelRP/session.json");

  // Order counts, because the moves are compared index by index: five code folders, then three
  // content folders. "Mods" occurs in both groups, so the flag, not the name, selects the root.
  const std::array<std::pair<const char*, bool>, 8> folders = {{{"Mods", true},
                                                                {"Plugins", true},
                                                                {"UserLibs", true},
                                                                {"UserData", true},
                                                                {"dotnet", true},
                                                                {"Mods", false},
                                                                {"ModsStaging", false},
                                                                {"FusionStaging", false}}};
  ASSERT_EQ(layout->moves.size(), folders.size());
  for (size_t i = 0; i < folders.size(); ++i) {
    const auto [name, code] = folders[i];
    // The fields are live path, pack path and staging root. Index 0 gives game/Mods,
    // code_staging/pack/Mods and code_staging; index 5 gives the same three built on the content
    // folders.
    const MoveEntry expected{(code ? game : content) / name,
                             (code ? code_staging : content_staging) / "pack" / name,
                             code ? code_staging : content_staging};
    EXPECT_EQ(layout->moves[i], expected) << i;
    // Exact text too, since the session record stores and compares it.
    EXPECT_EQ(layout->moves[i].pack_path.string(), expected.pack_path.string()) << i;
  }
}

TEST(BuildLayout, PassesTheSteamErrorThrough) {
  test::TestWorld world;
  test::FakeSteam steam(world);
  // No game was installed in this world, so the lookup fails and its text must reach the caller
  // unchanged.
  EXPECT_EQ(build_layout().error().message(), "BONELAB est introuvable dans Steam");
}

TEST(PlanMoves, RootsAndSpellings) {
  const std::array<std::string_view, 2> folders = {"Mods", "dotnet"};
  // One entry is already present to show that plan_moves appends: 1 + 2 folders makes 3, with
  // "dotnet" at index 2.
  std::vector<MoveEntry> moves = {{"/x", "/y", "/z"}};
  // Doubled slashes, "." and the trailing slashes must go before the name is taken. A path that
  // ends in a slash has an empty last element, which would leave the staging name without
  // "BONELAB".
  auto pack = plan_moves(moves, "/games//steamapps/./common/BONELAB//", "code", folders);
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->string(), "/games/steamapps/common/.AvrelRP-code-BONELAB/pack");
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[2].live_path.string(), "/games/steamapps/common/BONELAB/dotnet");
  EXPECT_EQ(moves[2].staging_root.string(), "/games/steamapps/common/.AvrelRP-code-BONELAB");

  // Directly under the root is fine; the root itself or a bare name has no parent folder.
  EXPECT_EQ(plan_moves(moves, "/BONELAB", "code", folders).value_or(""),
            "/.AvrelRP-code-BONELAB/pack");
  for (const char* root : {"/", "//", "", "BONELAB"}) {
    std::vector<MoveEntry> none;
    EXPECT_EQ(plan_moves(none, root, "code", folders).error().message(), "Dossier invalide")
        << root;
    // A refused root adds no entry, so the vector never holds part of a plan.
    EXPECT_TRUE(none.empty());
  }

  // A name that is not UTF-8 still gives a usable staging name.
  std::vector<MoveEntry> odd;
  // The byte 0xFF cannot occur in UTF-8 and comes out as one U+FFFD in the staging name.
  EXPECT_EQ(plan_moves(odd, "/g/B\xff", "content", folders).value_or("").string(),
            "/g/.AvrelRP-content-B\uFFFD/pack");
}

TEST(PackDestination, ChosenByTheExactFileName) {
  Layout layout;
  layout.game_dir = "/g/BONELAB";
  layout.code_pack_dir = "/g/.AvrelRP-code-BONELAB/pack";
  layout.content_pack_dir = "/c/.AvrelRP-content-BONELAB/pack";
  const fs::path code = layout.code_pack_dir;
  const fs::path content_mods = "/c/.AvrelRP-content-BONELAB/pack/Mods";
  // Neighbouring rows differ in one trait. "melon.zip" and "Melon.zip" show that case counts;
  // "avatar-" matches with nothing after the hyphen, while "avatar" does not. A name without a
  // rule of its own, even the empty one, falls to the code pack folder.
  const std::pair<const char*, fs::path> cases[] = {
      {"vcredist.exe", layout.game_dir},
      {"melon.zip", layout.game_dir},
      {"Melon.zip", code},
      {"runtime6.zip", code / "dotnet"},
      {"river.zip", content_mods},
      {"avatar-.zip", content_mods},
      {"avatar-", content_mods},
      {"avatar-ABC.zip", content_mods},
      {"avatar", code},
      {"Avatar-x.zip", code},
      {"bonelib.zip", code},
      {"fusion.zip", code},
      {"AvrelRP.dll", code},
      {"", code},
  };
  for (const auto& [file, expected] : cases) {
    Pack pack;
    pack.File = file;
    EXPECT_EQ(pack_destination(layout, pack).string(), expected.string()) << file;
  }
}

// Plans eight moves without creating a folder, so a test starts with each live path absent.
// Indexes 0 to 4 are the code folders and 5 to 7 the content folders.
class AbsentLivePaths : public ::testing::Test {
 protected:
  AbsentLivePaths() {
    static constexpr std::array<std::string_view, 5> code = {"Mods", "Plugins", "UserLibs",
                                                             "UserData", "dotnet"};
    static constexpr std::array<std::string_view, 3> content = {"Mods", "ModsStaging",
                                                                "FusionStaging"};
    (void)plan_moves(moves, world.root() / "game", "code", code);
    (void)plan_moves(moves, world.root() / "content", "content", content);
  }
  // Keeps the order of the moves, which absent_live_paths has to keep as well.
  std::vector<fs::path> live_paths() const {
    std::vector<fs::path> out;
    for (const auto& m : moves) out.push_back(m.live_path);
    return out;
  }
  test::TestWorld world;
  std::vector<MoveEntry> moves;
};

TEST_F(AbsentLivePaths, NoneAllOrADanglingLink) {
  EXPECT_EQ(absent_live_paths(moves), live_paths());

  for (const auto& m : moves) fs::create_directories(m.live_path);
  EXPECT_TRUE(absent_live_paths(moves).empty());

  // A dangling link is absent; a link to a folder that exists is not.
  fs::remove(moves[1].live_path);
  fs::create_directory_symlink(world.root() / "missing", moves[1].live_path);
  fs::remove(moves[6].live_path);
  fs::create_directories(world.root() / "elsewhere");
  fs::create_directory_symlink(world.root() / "elsewhere", moves[6].live_path);
  fs::remove(moves[7].live_path);
  // Index 7 was removed outright and index 1 dangles, while the link at index 6 leads to a real
  // folder and is left out.
  EXPECT_EQ(absent_live_paths(moves), (std::vector{moves[1].live_path, moves[7].live_path}));
}

}  // namespace
}  // namespace avrel
