// The fake game and the fake xdg-open that the session, watcher and play-flow tests stand on.
#include <gtest/gtest.h>

#include "core/desktop.h"
#include "core/files.h"
#include "support/test_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {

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

}  // namespace
}  // namespace avrel
