// The one walk of the pack's folders and the check of an item in place, through the callers that
// take each rule.
#include "setup/pack_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "setup/install.h"
#include "setup/unknown_files.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// A folder that lists well and holds one file whose kind cannot be read: the file's full path is
// longer than the system takes, its folder's is not.
class UnreadableEntry : public ::testing::Test {
 protected:
  UnreadableEntry() {
    // 3950 characters, whatever the root's own length: within the system's 4095, and the file's
    // name takes it past them.
    folder = world.root() / "pack";
    while (folder.native().size() < 3700) folder /= std::string(200, 'd');
    folder /= std::string(3950 - folder.native().size() - 1, 'e');
    fs::create_directories(folder);
    dir = ::open(folder.c_str(), O_DIRECTORY | O_CLOEXEC);
    const int fd = ::openat(dir, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    ::close(fd);
    entry = folder / name;
  }
  ~UnreadableEntry() override {
    // The world's removal could not reach it.
    ::unlinkat(dir, name.c_str(), 0);
    ::close(dir);
  }

  test::TestWorld world;
  const std::string name = std::string(250, 'f') + ".dll";
  fs::path folder;
  fs::path entry;
  int dir = -1;
};

TEST_F(UnreadableEntry, EachCallerTakesItsRule) {
  ASSERT_FALSE(platform::entry_kind(entry)) << "the entry's kind can be read";
  const std::string too_long = Error::system(ENAMETOOLONG).message();

  std::vector<fs::path> visited;
  auto visit = [&](const fs::path& path) -> Status {
    visited.push_back(path);
    return {};
  };
  const auto failed = walk_files(folder, avrel::UnreadableEntry::fail, visit);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), too_long);
  ASSERT_TRUE(walk_files(folder, avrel::UnreadableEntry::as_file, visit));
  EXPECT_EQ(visited, std::vector{entry});

  // The install moves what it finds out of the pack, and never a folder: it stops.
  std::vector<fs::path> foreign;
  const auto collected = collect_foreign_files(folder, {}, foreign);
  ASSERT_FALSE(collected);
  EXPECT_EQ(collected.error().message(), too_long);
  EXPECT_TRUE(foreign.empty());
  // The launch lets the game see only listed modules: unlisted, it is unknown; listed, it passes.
  const auto refused = refuse_unknown_files(folder, {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "Un module inconnu est apparu dans le profil Avrel");
  EXPECT_TRUE(refuse_unknown_files(folder, {{entry, "00"}}));
}

// A link on the way or inside, whatever the rule; an item missing, a folder, wrong or right.
TEST(PackWalk, LinksAreRefusedAndItemsJudgedByKindThenDigest) {
  test::TestWorld world;
  const fs::path pack = world.root() / "pack";
  test::write_file(pack / "sub/item.dll", "item");
  fs::create_directory_symlink(pack / "sub", world.root() / "link");
  for (const auto rule : {avrel::UnreadableEntry::fail, avrel::UnreadableEntry::as_file}) {
    const auto via_link =
        walk_files(world.root() / "link", rule, [](const fs::path&) { return Status{}; });
    ASSERT_FALSE(via_link);
    EXPECT_EQ(via_link.error().message(), "Lien de dossier refusé");
  }
  fs::create_symlink(pack / "sub/item.dll", pack / "sub/alias.dll");
  const auto inside =
      walk_files(pack, avrel::UnreadableEntry::as_file, [](const fs::path&) { return Status{}; });
  ASSERT_FALSE(inside);
  EXPECT_EQ(inside.error().message(), "Lien de dossier refusé");
  fs::remove(pack / "sub/alias.dll");

  const std::string right = sha256_bytes_hex(std::as_bytes(std::span(std::string_view("item"))));
  const std::string missing_text = Error::system(ENOENT).message();
  struct Row {
    fs::path path;
    std::string digest;
    AbsentItem absent;
    std::optional<bool> in_place;  // nothing: an error of this text
    std::string error = {};
  };
  const Row rows[] = {
      {pack / "sub/item.dll", right, AbsentItem::not_in_place, true},
      {pack / "sub/item.dll", right, AbsentItem::error, true},
      {pack / "sub/item.dll", std::string(64, '0'), AbsentItem::error, false},
      {pack / "sub/gone.dll", right, AbsentItem::not_in_place, false},
      {pack / "sub", right, AbsentItem::not_in_place, false},
      {pack / "sub/gone.dll", right, AbsentItem::error, std::nullopt, missing_text},
      {world.root() / "link/item.dll", right, AbsentItem::not_in_place, std::nullopt,
       "Lien de dossier refusé"},
  };
  for (const Row& row : rows) {
    const auto got = item_in_place(row.path, row.digest, row.absent);
    if (row.in_place) {
      ASSERT_TRUE(got) << row.path << ": " << got.error().chain_text();
      EXPECT_EQ(*got, *row.in_place) << row.path;
    } else {
      ASSERT_FALSE(got) << row.path;
      EXPECT_EQ(got.error().message(), row.error) << row.path;
    }
  }
}

}  // namespace
}  // namespace avrel
