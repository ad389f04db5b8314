// The fake game and the fake xdg-open that the session, watcher and play-flow tests stand on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/desktop.h"
#include "core/files.h"
#include "support/test_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

TEST(FakeGame, StartedByTheBonelabLinkSeenByTheProcessCheckAndStopped) {
  test::TestWorld world;
  world.install_fake_xdg_open();
  world.install_fake_game(world.root() / "steamapps/common/BONELAB");
  test::write_file(world.data_dir() / "join.once", "Avrel RP\nA\nB\n");
  world.set_fake_game_status_words({"joining", "in-game"});

  ASSERT_TRUE(open_target("https://example.invalid/"));
  ASSERT_EQ(world.wait_for_opened(1).size(), 1u);
  EXPECT_FALSE(world.fake_game_running()) << "only the BONELAB link starts the game";

  ASSERT_TRUE(open_target("steam://rungameid/1592190"));
  ASSERT_TRUE(world.wait_for_fake_game(true));
  EXPECT_TRUE(*is_process_running("BONELAB_Steam_Windows64"));
  EXPECT_EQ(world.fake_game_join_text(), "Avrel RP\nA\nB\n");
  EXPECT_TRUE(test::eventually(
      [&] { return read_text_file(world.data_dir() / "join.status") == "in-game"; }));

  world.stop_fake_game();
  EXPECT_FALSE(world.fake_game_running());
  EXPECT_FALSE(*is_process_running("BONELAB_Steam_Windows64"));
}

TEST(FakeGame, LinkRecordedButGameKeptBack) {
  test::TestWorld world;
  world.install_fake_xdg_open();
  world.install_fake_game(world.root() / "BONELAB");
  world.set_game_starts(false);
  ASSERT_TRUE(open_target("steam://rungameid/1592190"));
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://rungameid/1592190"});
  // The opener logs before it would start the game; a short look is enough to see nothing start.
  EXPECT_FALSE(test::eventually([&] { return world.fake_game_running(); },
                                {.limit = std::chrono::milliseconds(300)}));
}

TEST(FakeGame, WithoutWordsReportsConnectedThenInGame) {
  test::TestWorld world;
  world.install_fake_game(world.root() / "BONELAB");
  world.data_dir();
  world.pace_fake_game_by_reports();
  world.start_fake_game();
  const fs::path status = world.data_dir() / "join.status";
  ASSERT_TRUE(test::eventually([&] { return read_text_file(status) == "connected"; }));
  // Paced: the next word waits for two reports after the last one.
  world.count_status_report();
  EXPECT_FALSE(test::eventually([&] { return read_text_file(status) != "connected"; },
                                {.limit = std::chrono::milliseconds(200)}));
  world.count_status_report();
  EXPECT_TRUE(test::eventually([&] { return read_text_file(status) == "in-game"; }));
  world.stop_fake_game(4);
  EXPECT_FALSE(world.fake_game_running());
}

TEST(FakeSteamVr, StartedByItsLinkSeenAsVrserverAndStopped) {
  test::TestWorld world;
  world.install_fake_xdg_open();
  world.install_fake_steamvr();
  ASSERT_TRUE(open_target("steam://install/250820"));
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://install/250820"});
  EXPECT_FALSE(test::eventually([&] { return world.fake_steamvr_running(); },
                                {.limit = std::chrono::milliseconds(300)}))
      << "installing starts nothing";

  ASSERT_TRUE(open_target("steam://rungameid/250820"));
  ASSERT_TRUE(world.wait_for_fake_steamvr(true));
  EXPECT_TRUE(*is_process_running("vrserver"));
  EXPECT_FALSE(world.fake_game_running()) << "SteamVR is not the game";
  world.stop_fake_steamvr();
  EXPECT_FALSE(*is_process_running("vrserver"));

  world.set_steamvr_starts(false);
  ASSERT_TRUE(open_target("steam://rungameid/250820"));
  EXPECT_EQ(world.wait_for_opened(3).size(), 3u);
  EXPECT_FALSE(test::eventually([&] { return world.fake_steamvr_running(); },
                                {.limit = std::chrono::milliseconds(300)}));
}

TEST(FakeSteamVr, EndsWithItsWorld) {
  {
    test::TestWorld world;
    world.install_fake_steamvr();
    world.start_fake_steamvr();
    ASSERT_TRUE(world.wait_for_fake_steamvr(true));
  }
  EXPECT_FALSE(*is_process_running("vrserver"));
}

// A game that outlives its test would fail the game checks of the tests after it.
TEST(FakeGame, EndsByItselfWhenItsWorldIsGone) {
  test::TestWorld world;
  world.install_fake_game(world.root() / "BONELAB");
  world.start_fake_game();
  ASSERT_TRUE(world.wait_for_fake_game(true));
  // The game may write into the folder while it goes, so a removal can meet a file it just made.
  EXPECT_TRUE(test::eventually([&] {
    std::error_code ignored;
    fs::remove_all(world.fake_game_control(), ignored);
    return !fs::exists(world.fake_game_control());
  }));
  EXPECT_TRUE(world.wait_for_fake_game(false));
}

// ctest ends a test that runs too long with SIGKILL: no destructor runs and its world stays behind.
TEST(FakeGame, EndsByItselfWhenTheTestProcessOfItsWorldIsKilled) {
  test::TestWorld world;
  int to_parent[2];
  ASSERT_EQ(::pipe(to_parent), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    auto* own = new test::TestWorld;  // never destroyed, as in a killed test
    own->install_fake_game(own->root() / "BONELAB");
    own->start_fake_game();
    (void)!::write(to_parent[1], own->root().c_str(), own->root().string().size());
    ::close(to_parent[1]);
    for (;;) ::pause();
  }
  ::close(to_parent[1]);
  char buffer[4096];
  const ssize_t n = ::read(to_parent[0], buffer, sizeof buffer);
  ::close(to_parent[0]);
  const fs::path left_behind(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0));
  const bool started = world.wait_for_fake_game(true);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(started);
  EXPECT_TRUE(world.wait_for_fake_game(false));
  EXPECT_TRUE(fs::exists(left_behind / "fake-game/exe"));
  if (left_behind.has_relative_path()) fs::remove_all(left_behind);
}

}  // namespace
}  // namespace avrel
