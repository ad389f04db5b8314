// What a process killed inside write_atomic leaves of "session.json" and "join.once", and the
// restore that clears it under the lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/files.h"
#include "setup/layout.h"
#include "setup/profile_lock.h"
#include "setup/session.h"
#include "setup/steam.h"
#include "support/fake_steam.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST(SessionTemporaries, RestoreRemovesOnlyStaleTemporariesOfTheRecordAndTheJoinFile) {
  test::TestWorld world;
  test::FakeSteam steam(world);
  steam.install_app(steam.steam_dir(), kBonelabAppId);
  auto layout = build_layout();
  ASSERT_TRUE(layout) << layout.error().chain_text();
  const fs::path data = world.data_dir();

  const std::string id = random_id();
  const std::string upper = "0123456789ABCDEF0123456789ABCDEF";
  for (const std::string& stale : {"session." + id, "join." + random_id()})
    test::write_file(data / stale, "cut short");
  // Names write_atomic never gives those two, and the temporaries of other files.
  const std::set<std::string> kept = {
      "session." + id.substr(1), "session." + upper, "join." + id + ".bak", "xsession." + id,
      "discord-session." + id,   "signed-out." + id, "kiln-check." + id,    "selected-42.txt",
  };
  for (const std::string& name : kept) test::write_file(data / name, "keep");
  // Only files are removed: a folder or a link of such a name was never written by write_atomic.
  fs::create_directories(data / ("join." + std::string(32, 'a')) / "inner");
  fs::create_symlink(data / "selected-42.txt", data / ("session." + std::string(32, 'b')));

  ASSERT_TRUE(restore_session(*layout));
  std::set<std::string> expected = kept;
  expected.insert("join." + std::string(32, 'a'));
  expected.insert("session." + std::string(32, 'b'));
  EXPECT_EQ(names_in(data), expected);
}

// Without a record, the start-up's recovery removes them only under the lock: a holder of it may
// be writing one right now.
TEST(SessionTemporaries, RecoveryWithoutRecordRemovesThemOnlyWhenTheLockIsFree) {
  test::TestWorld world;
  const fs::path data = world.data_dir();
  const std::string stale = "session." + random_id();
  test::write_file(data / stale, "cut short");
  test::write_file(data / "selected-42.txt", "keep");
  {
    auto lock = acquire_profile_lock();
    ASSERT_TRUE(lock);
    ASSERT_TRUE(recover_leftover_session());
    EXPECT_TRUE(fs::exists(data / stale));
  }
  ASSERT_TRUE(recover_leftover_session());
  EXPECT_EQ(names_in(data), (std::set<std::string>{"profile.lock", "selected-42.txt"}));
}

}  // namespace
}  // namespace avrel
