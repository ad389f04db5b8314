// The "--watch" role of the test-build launcher as a process of its own, with the join message
// piped into it as the play flow does: the session it runs, the file and exit code it leaves, and
// what it asks of the disk before the game may start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/files.h"
#include "platform/process.h"
#include "setup/profile_lock.h"
#include "setup/session.h"
#include "setup/watcher.h"
#include "support/durability_trace.h"
#include "support/play_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A launcher process with its input piped in, as the play flow starts the watcher.
platform::ChildProcess start_piped(const fs::path& program, const std::vector<std::string>& args,
                                   std::string_view input) {
  auto child = platform::spawn_piped_session(program, args);
  EXPECT_TRUE(child) << child.error().chain_text();
  platform::File pipe = child->take_input();
  EXPECT_TRUE(pipe.write_all(std::as_bytes(std::span(input))));
  return std::move(*child);
}

std::optional<int> wait_for_exit(platform::ChildProcess& child,
                                 std::chrono::milliseconds limit = 30s) {
  std::optional<int> code;
  test::eventually(
      [&] {
        code = child.exit_code().value_or(std::nullopt);
        return code.has_value();
      },
      {.limit = limit});
  return code;
}

class WatcherRole : public ::testing::Test {
 protected:
  // The watcher looks for the game every half second, from another process.
  WatcherRole() { play.world().set_fake_game_lifetime(2500ms); }

  platform::ChildProcess start_watcher(std::string_view input) {
    return start_piped(AVREL_TEST_LAUNCHER_EXE, {"--watch"}, input);
  }
  std::string error_file() {
    return test::read_file(play.world().data_dir() / kWatchErrorFileName);
  }

  test::PlayWorld play;
  const std::vector<Pack> packs = play.install_pack();
  const test::Tree before = play.tree();
};

TEST_F(WatcherRole, RunsTheSessionAndExitsZeroWithTheTreeBack) {
  const std::string message = play.join_message();
  auto watcher = start_watcher(message);
  ASSERT_TRUE(play.world().wait_for_fake_game(true));
  EXPECT_EQ(play.world().fake_game_join_text(), message);
  EXPECT_EQ(watcher.exit_code().value_or(std::nullopt), std::nullopt) << "it watches the game";
  play.world().stop_fake_game();
  // It looks at the game every 2 s, then restores.
  EXPECT_EQ(wait_for_exit(watcher), 0);
  EXPECT_FALSE(fs::exists(play.world().data_dir() / kWatchErrorFileName));
  EXPECT_EQ(play.tree(), before);
  EXPECT_FALSE(fs::exists(play.layout().session_file));
}

TEST_F(WatcherRole, FailureWritesTheChainAndExitsOne) {
  {
    auto lock = acquire_profile_lock();
    ASSERT_TRUE(lock);
    auto watcher = start_watcher(play.join_message());
    EXPECT_EQ(wait_for_exit(watcher), 1);
  }
  EXPECT_EQ(error_file(), "Une autre session Avrel est active: " +
                              Error::system(platform::sharing_violation_code()).message());

  const std::pair<std::string, std::string> refused[] = {
      {play.join_message() + "\n", "Session invalide"},
      {"Avrel RP\n\xff", "Message de session illisible (UTF-8 invalide)"},
      {"", "Session invalide"},
  };
  for (const auto& [input, text] : refused) {
    auto watcher = start_watcher(input);
    EXPECT_EQ(wait_for_exit(watcher), 1);
    EXPECT_EQ(error_file(), text);
  }
  EXPECT_EQ(play.tree(), before);
  EXPECT_FALSE(play.world().fake_game_running());
}

// After a power cut the record of a swap must be on disk whenever the swap is: every folder the
// launch renamed in is flushed before "join.once" is written, and the game starts only after.
TEST_F(WatcherRole, LaunchFlushesEverySwappedFolderBeforeTheJoinFile) {
  const auto strace = test::usable_strace();
  if (!strace) GTEST_SKIP() << "strace cannot trace here";
  const fs::path log = play.world().root() / "trace.log";
  auto args = test::disk_call_trace_args(log);
  args.insert(args.end(), {AVREL_TEST_LAUNCHER_EXE, "--watch"});
  auto traced = start_piped(*strace, args, play.join_message());
  ASSERT_TRUE(play.world().wait_for_fake_game(true));
  play.world().stop_fake_game();
  ASSERT_EQ(wait_for_exit(traced), 0);

  const auto calls = test::read_disk_calls(log);
  const fs::path join = play.world().data_dir() / kJoinFileName;
  size_t join_rename = calls.size(), last_swap = 0;
  std::set<fs::path> renamed_in;
  for (size_t i = 0; i < calls.size() && join_rename == calls.size(); ++i) {
    if (!calls[i].is_rename() || !calls[i].ok || calls[i].paths.size() != 2) continue;
    if (calls[i].paths[1] == join.string()) {
      join_rename = i;
    } else if (calls[i].name == "renameat2") {
      last_swap = i;
      for (const fs::path p : calls[i].paths) renamed_in.insert(p.parent_path());
    }
  }
  ASSERT_LT(join_rename, calls.size()) << "no rename to " << join;
  // Each folder's entries: the live folders' parents, the pack folders and the personal folders.
  EXPECT_EQ(renamed_in.size(), 6u);
  for (const fs::path& folder : renamed_in) {
    const auto flushed = test::find_flush(calls, folder, last_swap + 1);
    ASSERT_TRUE(flushed) << folder << " was not flushed after the swap";
    EXPECT_LT(*flushed, join_rename) << folder << " was flushed after the join file";
  }
  // The record itself: flushed, renamed in, its folder flushed, all before the first swap.
  EXPECT_TRUE(test::find_flush(calls, play.world().data_dir()));
}

}  // namespace
}  // namespace avrel
