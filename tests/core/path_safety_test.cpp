/*
 * Exercises two checks on paths: is_safe_relative_path, which is given only text, and
 * refuse_links, which depends on what is on disk. The first runs through a table of strings with
 * their expected answers. The link tests each build their own folder tree in a TestWorld, add a
 * symbolic link where one is needed, and expect a true result for a usable path and an error for
 * one that meets a link.
 */
#include "core/path_safety.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_world.h"

namespace avrel {
namespace {

struct PathCase {
  // A view rather than a C string, so that the row with an embedded NUL keeps its three bytes; a
  // const char* would end after "a".
  std::string_view path;
  bool safe;
};

TEST(IsSafeRelativePath, Table) {
  using namespace std::string_view_literals;
  // Device names are compared by the part before the first dot, in any case and any folder:
  // "Nul.tar.gz" and "x/Aux.tar/y" are refused, while "aux2.json" passes because "aux2" is not a
  // device.
  const PathCase cases[] = {
      {"Mods/Example/file.bundle", true},
      {"Mods\\Example\\file.bundle", false},
      {"", false},
      {"/Mods/a", false},
      {"Mods/a/", false},
      {"Mods//a", false},
      {".", false},
      {"Mods/../x", false},
      {"a/./b", false},
      {"name.", false},
      {"name /x", false},
      {"name\t", true},
      {"a\tb/c", true},
      {"C:/x", false},
      {"a?b", false},
      {"a*b", false},
      {"a<b", false},
      {"a>b", false},
      {"a|b", false},
      {"a\"b", false},
      {"a\0b"sv, false},
      {"aux.json", false},
      {"Mods/AUX", false},
      {"x/Aux.tar/y", false},
      {"con.txt", false},
      {"Nul.tar.gz", false},
      {"lpt1.dat", false},
      {"PRN", false},
      {"aux2.json", true},
      {"com10", true},
      {"CONSOLE", true},
      {"conin", true},
      {".con", true},
      // Windows opens every COMn and LPTn from 1 to 9 as a device.
      {"COM1", false},
      {"com2", false},
      {"Mods/COM9.txt", false},
      {"LPT5", false},
      {"lpt9.x", false},
      {"COM0", true},
      {"LPT0", true},
      {"Mods/Ünïcode name/file.bundle", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_safe_relative_path(c.path), c.safe) << "path: " << c.path;
}

TEST(RefuseLinks, MissingPathsAndRealFoldersPass) {
  test::TestWorld world;
  std::filesystem::create_directories(world.root() / "real/sub");
  EXPECT_TRUE(refuse_links(world.root() / "real/sub"));
  // Components that do not exist yet are no links, so a path can be checked before its folders are
  // created.
  EXPECT_TRUE(refuse_links(world.root() / "real/missing/deeper/file.txt"));
}

TEST(RefuseLinks, LinkedAncestorIsRefusedEvenForMissingPath) {
  test::TestWorld world;
  std::filesystem::create_directories(world.root() / "target/inner");
  std::filesystem::create_directory_symlink(world.root() / "target", world.root() / "junction");
  auto r = refuse_links(world.root() / "junction/inner/not-yet/file.bin");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "Lien de dossier refusé");
  // The real folder behind the link is fine on its own.
  EXPECT_TRUE(refuse_links(world.root() / "target/inner"));
}

TEST(RefuseLinks, LinkToFileIsRefused) {
  test::TestWorld world;
  test::write_file(world.root() / "file.txt", "x");
  std::filesystem::create_symlink(world.root() / "file.txt", world.root() / "link.txt");
  auto r = refuse_links(world.root() / "link.txt");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "Lien de dossier refusé");
}

TEST(RefuseLinks, DanglingLinkIsRefused) {
  test::TestWorld world;
  std::filesystem::create_symlink(world.root() / "nowhere", world.root() / "dangling");
  // The target does not exist, so a check that followed the link would take "dangling" for a
  // missing folder and pass it; the link itself must be looked at.
  EXPECT_FALSE(refuse_links(world.root() / "dangling/x"));
}

}  // namespace
}  // namespace avrel
