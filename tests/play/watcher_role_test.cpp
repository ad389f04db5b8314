// The "--watch" role of the test-build launcher as a process of its own, with the join message
// piped into it as the play flow does: the session it runs, the file and exit code it leaves, and
// what it asks of the disk before the game may start.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "core/files.h"
#include "platform/process.h"
#include "setup/install.h"
#include "setup/profile_lock.h"
#include "setup/session.h"
#include "setup/watcher.h"
#include "support/durability_trace.h"
#include "support/play_world.h"
#include "support/recording_sink.h"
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

// Every file under the folder named as `write_atomic` names its temporaries: a dot and 32
// lower-case hexadecimal digits in place of the extension.
std::vector<fs::path> temporaries_under(const fs::path& folder) {
  std::vector<fs::path> found;
  if (!fs::exists(folder)) return found;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    const size_t dot = name.rfind('.');
    if (!e.is_symlink() && e.is_regular_file() && dot != std::string::npos &&
        name.size() - dot == 33 &&
        name.find_first_not_of("0123456789abcdef", dot + 1) == std::string::npos)
      found.push_back(e.path());
  }
  return found;
}

// The pids of the processes running `program` with "--watch".
std::vector<pid_t> watchers_of(const fs::path& program) {
  std::vector<pid_t> pids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string cmdline = test::read_file(e.path() / "cmdline");
    if (cmdline == program.string() + '\0' + "--watch" + '\0') pids.push_back(std::stoi(name));
  }
  return pids;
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

  // A watcher killed by strace as it is about to make its `nth` rename(): the first is the write of
  // the loader's preferences, the second the write of the record. False when strace cannot trace
  // here.
  bool run_watcher_killed_at(size_t nth) {
    const auto strace = test::usable_strace();
    if (!strace) return false;
    auto args = test::kill_at_rename_args(nth);
    args.insert(args.end(), {AVREL_TEST_LAUNCHER_EXE, "--watch"});
    auto traced = start_piped(*strace, args, play.join_message());
    EXPECT_TRUE(wait_for_exit(traced));
    return true;
  }
  // A whole session of the watcher under strace, its disk calls logged: nothing when strace cannot
  // trace here, else whether the game ran and the watcher ended with 0.
  std::optional<bool> run_traced_session(const fs::path& log) {
    const auto strace = test::usable_strace();
    if (!strace) return std::nullopt;
    auto args = test::disk_call_trace_args(log);
    args.insert(args.end(), {AVREL_TEST_LAUNCHER_EXE, "--watch"});
    auto traced = start_piped(*strace, args, play.join_message());
    const bool game = play.world().wait_for_fake_game(true);
    play.world().stop_fake_game();
    return game && wait_for_exit(traced) == std::optional<int>(0);
  }
  // Every temporary file in the data folder, the game's folders and the staging folders.
  std::vector<fs::path> temporaries() const {
    std::vector<fs::path> all = temporaries_under(play.world().data_dir());
    std::set<fs::path> roots = {play.layout().game_dir, play.layout().content_dir};
    for (const auto& entry : play.layout().moves) roots.insert(entry.staging_root);
    for (const auto& root : roots)
      for (auto& path : temporaries_under(root)) all.push_back(std::move(path));
    return all;
  }
  // The "extras-" folders of the staging folders.
  size_t extras_folders() const {
    size_t count = 0;
    std::set<fs::path> roots;
    for (const auto& entry : play.layout().moves) roots.insert(entry.staging_root);
    for (const auto& root : roots)
      for (const auto& e : fs::directory_iterator(root))
        count += e.path().filename().string().starts_with("extras-");
    return count;
  }

  test::PlayWorld play;
  const std::vector<Pack> packs = play.install_pack();
  const test::Tree before = play.tree();
};

TEST_F(WatcherRole, RunsTheSessionAndExitsZeroWithTheTreeBack) {
  const std::string message = play.join_message();
  const fs::path module = play.layout().game_dir / "Mods/AvrelRP.dll";
  const fs::path module_in_pack = play.layout().code_pack_dir / "Mods/AvrelRP.dll";
  ASSERT_TRUE(fs::exists(module_in_pack));
  auto watcher = start_watcher(message);
  ASSERT_TRUE(play.world().wait_for_fake_game(true));
  EXPECT_EQ(play.world().fake_game_join_text(), message);
  EXPECT_EQ(watcher.exit_code().value_or(std::nullopt), std::nullopt) << "it watches the game";
  // The modules stay held for as long as the game runs, well past the watcher's launch.
  EXPECT_FALSE(test::eventually(
      [&] { return platform::open_locked(module, platform::Share::none, false).has_value(); },
      {.limit = 3s}))
      << "a module was released while the game runs";
  play.world().stop_fake_game();
  // It looks at the game every 2 s, then restores.
  EXPECT_EQ(wait_for_exit(watcher), 0);
  EXPECT_TRUE(platform::open_locked(module_in_pack, platform::Share::none, false));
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
  const fs::path log = play.world().root() / "trace.log";
  const auto traced = run_traced_session(log);
  if (!traced) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_TRUE(*traced);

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

// After a power cut the record must be on disk whenever a folder is not back: every folder that
// the restore renamed out of or into is flushed after its last rename and before "session.json"
// goes, and the data folder after that.
TEST_F(WatcherRole, RestoreFlushesEveryFolderPutBackBeforeTheRecordGoes) {
  const fs::path log = play.world().root() / "trace.log";
  const auto traced = run_traced_session(log);
  if (!traced) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_TRUE(*traced);
  ASSERT_EQ(play.tree(), before);

  const auto calls = test::read_disk_calls(log);
  const fs::path join = play.world().data_dir() / kJoinFileName;
  const fs::path record = play.layout().session_file;
  size_t join_rename = calls.size(), record_unlink = calls.size(), last_restore = 0;
  std::set<fs::path> renamed;
  for (size_t i = 0; i < calls.size() && record_unlink == calls.size(); ++i) {
    if (!calls[i].ok) continue;
    if (join_rename == calls.size()) {
      if (calls[i].is_rename() && calls[i].paths.size() == 2 && calls[i].paths[1] == join.string())
        join_rename = i;
    } else if (calls[i].is_unlink() && calls[i].paths == std::vector{record.string()}) {
      record_unlink = i;
    } else if (calls[i].name == "renameat2" && calls[i].paths.size() == 2) {
      last_restore = i;
      for (const fs::path p : calls[i].paths) renamed.insert(p.parent_path());
    }
  }
  ASSERT_LT(record_unlink, calls.size()) << "no unlink of " << record << " after the launch";
  ASSERT_GT(last_restore, join_rename) << "no folder renamed back";
  // The live folders' parents, the staging folders and the personal folders.
  EXPECT_EQ(renamed.size(), 6u);
  for (const fs::path& folder : renamed) {
    // An emptied personal folder is gone: its removal lies in its staging folder.
    const fs::path flushed_folder = fs::exists(folder) ? folder : folder.parent_path();
    const auto flushed = test::find_flush(calls, flushed_folder, last_restore + 1);
    ASSERT_TRUE(flushed) << flushed_folder << " was not flushed after the restore";
    EXPECT_LT(*flushed, record_unlink) << flushed_folder << " was flushed after the record went";
  }
  EXPECT_TRUE(test::find_flush(calls, play.world().data_dir(), record_unlink + 1))
      << "the record's removal was not flushed";
}

// A watcher killed inside the write of "session.json" leaves its temporary file and nothing moved;
// the next start removes the file.
TEST_F(WatcherRole, NextStartRemovesTheRecordsTemporaryOfAKilledLaunch) {
  if (!run_watcher_killed_at(2)) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_EQ(temporaries_under(play.world().data_dir()).size(), 1u) << "not killed in the write";
  EXPECT_FALSE(fs::exists(play.layout().session_file));
  EXPECT_EQ(play.tree(), before);

  ASSERT_TRUE(recover_leftover_session());
  EXPECT_EQ(temporaries(), std::vector<fs::path>{});
  EXPECT_EQ(play.tree(), before);
}

// A watcher killed inside the write of the loader's preferences leaves its temporary file in the
// pack, as a kill inside an item's write leaves one beside the item: the next install removes both
// instead of keeping them or moving them out as a player's files.
TEST_F(WatcherRole, NextInstallRemovesTheTemporariesOfKilledWritesInThePack) {
  const fs::path preferences = play.layout().code_pack_dir / kMelonPreferencesFile;
  if (!run_watcher_killed_at(1)) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_EQ(temporaries_under(preferences.parent_path()).size(), 1u) << "not killed in the write";
  const Pack& pack = packs.back();
  ASSERT_FALSE(pack.Items.empty());
  const fs::path item = pack_destination(play.layout(), pack) / pack.Items.begin()->first;
  test::write_file(atomic_temp_name(item, random_id()), "cut short");
  ASSERT_EQ(temporaries().size(), 2u);

  test::RecordingSink sink;
  const auto installed = install_packs(packs, play.layout(), sink);
  ASSERT_TRUE(installed) << installed.error().chain_text();
  EXPECT_EQ(*installed, 0u);
  EXPECT_EQ(temporaries(), std::vector<fs::path>{});
  EXPECT_EQ(extras_folders(), 0u);
  EXPECT_EQ(play.tree(), before);
}

// Killed at any moment, the watcher or the game: once the next start has recovered and the next
// play has installed, no temporary file is left anywhere and the tree is as it was. Bounded in
// rounds and in time; the seed is printed, so that a failing round can be replayed.
TEST_F(WatcherRole, RandomKillsLeaveNoTemporaryBehind) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const auto deadline = std::chrono::steady_clock::now() + 40s;
  for (int round = 0; round < 10 && std::chrono::steady_clock::now() < deadline; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto watcher = start_watcher(play.join_message());
    // From the watcher's first steps to the game's last moments.
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 2500));
    if (random() % 3 == 0 && play.world().fake_game_running()) {
      // Once the watcher, which looks every half second, has surely seen it start.
      std::this_thread::sleep_for(1s);
      const std::string game = test::read_file(play.world().fake_game_control() / "pid");
      if (!game.empty()) ::kill(std::stoi(game), SIGKILL);
    } else {
      for (const pid_t pid : watchers_of(AVREL_TEST_LAUNCHER_EXE)) ::kill(pid, SIGKILL);
    }
    ASSERT_TRUE(wait_for_exit(watcher));
    // A game the watcher asked for just before it died may still be on its way.
    if (test::eventually([&] { return play.world().fake_game_running(); }, {.limit = 1s}))
      play.world().stop_fake_game();

    const auto recovered = recover_leftover_session();
    ASSERT_TRUE(recovered) << recovered.error().chain_text();
    EXPECT_EQ(temporaries_under(play.world().data_dir()), std::vector<fs::path>{});
    test::RecordingSink sink;
    const auto installed = install_packs(packs, play.layout(), sink);
    ASSERT_TRUE(installed) << installed.error().chain_text();
    EXPECT_EQ(temporaries(), std::vector<fs::path>{});
    EXPECT_EQ(play.tree(), before);
  }
}

}  // namespace
}  // namespace avrel
