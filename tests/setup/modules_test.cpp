/*
 * Checks two guards over a game folder. hold_expected_modules compares the digests of the listed
 * modules and keeps those files open under shared locks, while refuse_unknown_files walks a folder
 * and fails on a file the map does not list. Both read the same map from full path to SHA-256
 * text, which ModsFixture fills as it writes files. The tests use real files, links and locks, so
 * the state on disk at the moment of the call decides the result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "setup/held_modules.h"
#include "setup/profile_lock.h"
#include "setup/unknown_files.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// A game folder whose "Mods" holds listed files, and the map that lists them.
struct ModsFixture {
  test::TestWorld world;
  // Must follow world, because members are initialised in the order they are declared.
  fs::path game = world.root() / "BONELAB";
  ExpectedModules expected;

  // Takes the digest from the file just written, so the entry is right until a test changes one of
  // the two. Adding the same item again restores both.
  void add(const std::string& item, const std::string& content) {
    test::write_file(game / item, content);
    expected[game / item] = *sha256_file_hex(game / item);
  }
};

TEST(HeldModules, OnlyExeAndDllAnyCaseAreHeld) {
  for (const char* name : {"a.dll", "b.DLL", "c.Exe", "d.exe"}) EXPECT_TRUE(is_held_module(name));
  // Only the last extension counts and it needs a stem before it: "a.dll.bak" and ".dll" both
  // fail.
  for (const char* name : {"a.json", "dll", ".dll", "a.dll.bak", "a.dl"})
    EXPECT_FALSE(is_held_module(name)) << name;
}

TEST(HeldModules, VerifiedModulesAreHeldWithSharedLocks) {
  ModsFixture f;
  f.add("Mods/BoneLib.dll", "bonelib");
  f.add("version.DLL", "melon");
  f.add("Mods/notes.json", "{}");
  // A listed file that is not a module is neither digested nor opened: a wrong digest passes.
  f.expected[f.game / "Mods/notes.json"] = std::string(64, '0');
  auto held = hold_expected_modules(f.expected);
  ASSERT_TRUE(held) << held.error().chain_text();
  EXPECT_EQ(held->size(), 2u);
  // The held files refuse an exclusive open, as they do to another session's lock.
  EXPECT_FALSE(platform::open_locked(f.game / "Mods/BoneLib.dll", platform::Share::none, false));
  EXPECT_TRUE(platform::open_locked(f.game / "version.DLL", platform::Share::read, false));
  // Destroying the held files is what releases their locks, so the exclusive open refused above
  // now succeeds.
  held->clear();
  EXPECT_TRUE(platform::open_locked(f.game / "Mods/BoneLib.dll", platform::Share::none, false));
}

TEST(HeldModules, WrongDigestMissingFileOrLinkHoldsNothing) {
  ModsFixture f;
  f.add("Mods/a.dll", "a");
  f.add("Mods/z.dll", "z");
  // a.dll stays correct throughout. If it were locked before z.dll failed and then not released,
  // this exclusive open would show it.
  auto check_nothing_held = [&] {
    for (const auto& [path, digest] : f.expected) {
      if (!fs::exists(path)) continue;
      EXPECT_TRUE(platform::open_locked(path, platform::Share::none, false)) << path;
    }
  };
  f.expected[f.game / "Mods/z.dll"] = std::string(64, 'A');
  auto wrong = hold_expected_modules(f.expected);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().message(), "Module non conforme, session refusée");
  check_nothing_held();

  f.add("Mods/z.dll", "z");
  fs::remove(f.game / "Mods/z.dll");
  auto missing = hold_expected_modules(f.expected);
  ASSERT_FALSE(missing);
  // The failure keeps the operating system's error number instead of becoming the digest refusal.
  EXPECT_NE(missing.error().os_error(), 0);

  f.add("Mods/z.dll", "z");
  // The contents still match the listed digest when read through the link, so the refusal comes
  // from the link alone.
  fs::rename(f.game / "Mods/z.dll", f.world.root() / "elsewhere.dll");
  fs::create_symlink(f.world.root() / "elsewhere.dll", f.game / "Mods/z.dll");
  auto linked = hold_expected_modules(f.expected);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().message(), "Lien de dossier refusé");
  check_nothing_held();
}

TEST(UnknownFiles, ListedFilesAtAnyDepthPassAndAnyOtherFails) {
  ModsFixture f;
  f.add("Mods/BoneLib.dll", "b");
  f.add("Mods/Fusion/Deep/Fusion.dll", "f");
  f.add("Mods/Fusion/readme.txt", "r");
  // A folder needs no entry of its own; only the files found below it are looked up.
  fs::create_directories(f.game / "Mods/Empty");
  EXPECT_TRUE(refuse_unknown_files(f.game / "Mods", f.expected));

  struct Case {
    const char* intruder;
    const char* why;
  } cases[] = {
      {"Mods/Fusion/Deep/Other.dll", "unlisted file deep under Mods"},
      {"Mods/bonelib.dll", "differs from a listed name only in letter case"},
      {"Mods/Fusion\\Deep\\Fusion.dll", "backslashes are part of a Linux file name"},
      {"Mods/Empty/.hidden", "a dot file"},
  };
  for (const auto& c : cases) {
    test::write_file(f.game / c.intruder, "x");
    const auto r = refuse_unknown_files(f.game / "Mods", f.expected);
    ASSERT_FALSE(r) << c.why;
    EXPECT_EQ(r.error().message(), "Un module inconnu est apparu dans le profil Avrel") << c.why;
    // Removed so that the next case fails because of its own intruder.
    fs::remove(f.game / c.intruder);
  }
  EXPECT_TRUE(refuse_unknown_files(f.game / "Mods", f.expected));
  EXPECT_FALSE(refuse_unknown_files(f.game / "Mods", {})) << "an empty map knows no file";
}

TEST(UnknownFiles, MissingFolderAndLinksFail) {
  ModsFixture f;
  // A missing folder is an error, not a folder without unknown files.
  const auto missing = refuse_unknown_files(f.game / "Plugins", f.expected);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().os_error(), 0);

  f.add("Mods/a.dll", "a");
  fs::create_directories(f.world.root() / "outside");
  // The folder behind the link is empty, so there is no unlisted file to find and the link itself
  // is what fails.
  fs::create_directory_symlink(f.world.root() / "outside", f.game / "Mods/linked");
  const auto linked = refuse_unknown_files(f.game / "Mods", f.expected);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().message(), "Lien de dossier refusé");
}

}  // namespace
}  // namespace avrel
