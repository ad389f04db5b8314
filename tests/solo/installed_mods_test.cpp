// The scan of "Mods" in a test world's LocalLow folder, the marker's bytes and which subscriptions
// are still to install.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "core/files.h"
#include "print_mods.h"
#include "solo/installed_mods.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// Lays out a "Mods" folder inside a test world and compares what the scan reports with exact
// lists. Tests first arrange folders, manifests and markers on disk, then call the scan through
// the fixture's helper, or directly when they expect an error. The list is compared whole, so a
// surplus entry, a wrong order or a wrong id fails like a missing one. Two tests without the
// fixture check the marker's JSON text and the choice of mods to install, and need no disk.
class InstalledModsTest : public ::testing::Test {
 protected:
  fs::path mods() const { return game_data_dir() / "Mods"; }
  void mod_folder(const std::string& name, const std::string& pallet = "pallet.json") {
    test::write_file(mods() / name / pallet, "{}");
  }
  std::vector<InstalledMod> scan() {
    auto found = scan_installed_mods();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The error is read only when the check fails.
    EXPECT_TRUE(found) << found.error().chain_text();
    return found.value_or(std::vector<InstalledMod>{});
  }

  test::TestWorld world;
};

TEST_F(InstalledModsTest, NoModsFolderOrAFileInItsPlaceListsNothing) {
  EXPECT_TRUE(scan().empty());
  test::write_file(mods(), "not a folder");
  EXPECT_TRUE(scan().empty());
}

TEST_F(InstalledModsTest, AModsFolderThatCannotBeLookedAtFailsTheScan) {
  // Creating a link does not create its missing parents, so the folder above "Mods" has to exist
  // first.
  fs::create_directories(mods().parent_path());
  fs::create_directory_symlink(mods(), mods());  // a link to itself
  auto found = scan_installed_mods();
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message(), Error::system(ELOOP).message());

  // A link to nothing is no "Mods" at all.
  fs::remove(mods());
  fs::create_directory_symlink(world.root() / "Gone", mods());
  EXPECT_TRUE(scan().empty());
}

TEST_F(InstalledModsTest, OnlyFoldersWithAPalletFileAreMods) {
  test::write_file(mods() / "Loose.Mod.manifest", R"({"objects": {"o": {"title": "Loose"}}})");
  mod_folder("Upper", "Example.Pallet.JSON");
  mod_folder("Backup", "pallet.json.bak");
  test::write_file(mods() / "Empty" / "readme.txt", "");
  fs::create_directories(mods() / "Folder" / "pallet.json");  // a folder counts like a file
  // "Example.Pallet.JSON" counts and "pallet.json.bak" does not: case is ignored, but the name
  // must end in the pallet name. Without a manifest or marker the folder's name stands in and the
  // id is 0.
  EXPECT_EQ(scan(), (std::vector<InstalledMod>{{"Folder", 0, 0}, {"Upper", 0, 0}}));
}

TEST_F(InstalledModsTest, TheManifestComesFirstThenTheMarker) {
  mod_folder("Nice");
  test::write_file(mods() / "Nice.manifest",
                   R"({"objects": {"o:1": {"modId": 12, "title": "Nice Mod"}, "o:0": {"x": 1}}})");
  test::write_file(mods() / "Nice" / ".harrow.json", R"({"Id": 34, "Name": "Marker Mod"})");

  mod_folder("Cool");
  test::write_file(mods() / "Cool.manifest", R"({"objects": {"o:1": {"title": "Manifest"}}})");
  // The manifest here has a title but no modId, so the marker supplies both name and id: the
  // result is "Cool Mod" with 34, not "Manifest".
  test::write_file(mods() / "Cool" / ".harrow.json",
                   R"({"FileId": 1, "Id": 34, "Name": "Cool Mod", "Size": 9})");

  mod_folder("Plain");

  // The last member with a value wins, in key order.
  mod_folder("Many");
  // Visited as a, b, c: b replaces a, and c's negative modId and numeric title count as no value,
  // leaving "B" with 2.
  test::write_file(mods() / "Many.manifest", R"({"objects": {"b": {"modId": 2, "title": "B"},
                                                              "a": {"modId": 1, "title": "A"},
                                                              "c": {"modId": -3, "title": 5}}})");

  mod_folder("Broken");
  test::write_file(mods() / "Broken.manifest", "{not json");
  test::write_file(mods() / "Broken" / ".harrow.json", R"({"Id": "34", "Name": 3})");

  EXPECT_EQ(scan(), (std::vector<InstalledMod>{{"B", 2, 0},
                                               {"Broken", 0, 0},
                                               {"Cool Mod", 34, 0},
                                               {"Nice Mod", 12, 0},
                                               {"Plain", 0, 0}}));
}

TEST_F(InstalledModsTest, LinkedFoldersArePassedOver) {
  mod_folder("Real");
  test::write_file(world.root() / "Elsewhere" / "pallet.json", "{}");
  fs::create_directory_symlink(world.root() / "Elsewhere", mods() / "Linked");
  EXPECT_EQ(scan(), (std::vector<InstalledMod>{{"Real", 0, 0}}));

  // A linked "Mods" puts every folder under a link.
  fs::rename(mods(), world.root() / "RealMods");
  // "Real" still holds its pallet file, but it is now reached through a link.
  fs::create_directory_symlink(world.root() / "RealMods", mods());
  EXPECT_TRUE(scan().empty());
}

TEST_F(InstalledModsTest, SortedLikeTheSubscriptions) {
  for (const char* name : {"beta", "Éclair", "Alpha", "zèbre"}) mod_folder(name);
  std::vector<std::string> names;
  for (const auto& m : scan()) names.push_back(m.mod_name);
  // In UTF-8 "É" begins with byte 0xC3, after "z" at 0x7A, so "Éclair" comes last; a French
  // collation would put it near "e".
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "zèbre", "Éclair"}));
}

TEST(ModMarker, IsCompactJsonWithItsKeysInOrder) {
  const SubscribedMod mod{"Lanterne \"A\" \\ é\n\x01", 12, 34};
  EXPECT_EQ(mod_marker_text(mod, 56).value(),
            R"({"FileId":34,"Id":12,"Name":"Lanterne \"A\" \\ é\n\u0001","Size":56})");
}

TEST(ModsToInstall, TakesModsWithAWindowsFileThatAreNotInstalled) {
  // The first has file id 0 and is skipped. The second is skipped because mod id 2 is installed,
  // although its file id is 99.
  const std::vector<SubscribedMod> subscriptions = {
      {"sans fichier", 1, 0}, {"installé", 2, 99}, {"nouveau", 3, 30}, {"autre", 4, 40}};
  const std::vector<InstalledMod> installed = {{"installé, ancien fichier", 2, 0}, {"local", 0, 0}};
  const auto picked = mods_to_install(subscriptions, installed);
  ASSERT_EQ(picked.size(), 2u);
  // The result points into the subscriptions vector, which therefore has to outlive it.
  EXPECT_EQ(picked[0], &subscriptions[2]);
  EXPECT_EQ(picked[1], &subscriptions[3]);
}

}  // namespace
}  // namespace avrel
