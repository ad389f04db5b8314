// The watcher's run in this process, against the installed pack world: its steps in order, what
// each failure leaves, the game watched, and the restore with its retries.
#include "setup/watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/files.h"
#include "setup/profile_lock.h"
#include "setup/session.h"
#include "support/play_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::Folder;

class Watcher : public ::testing::Test {
 protected:
  Watcher() {
    // Its sleeps take no time. The launch's waits last until the fake game runs, unless it is
    // kept back; the first look at the running game closes it, after `while_playing`.
    clock.on_sleep = [this](std::chrono::milliseconds slept) {
      if (slept == 2s && !game_closed) {
        if (while_playing) while_playing();
        play.world().stop_fake_game();
        game_closed = true;
      } else if (slept == 500ms && game_closed) {
        ++restore_pauses;
        if (on_restore_pause) on_restore_pause(restore_pauses);
      } else if (slept == 500ms && game_starts) {
        play.world().wait_for_fake_game(true);
      }
    };
  }

  const MoveEntry& move(Folder folder) const { return play.packs().move(folder); }
  fs::path data() { return play.world().data_dir(); }

  // The record and the join file gone, and the lock free again.
  void expect_no_session() {
    EXPECT_FALSE(fs::exists(play.layout().session_file));
    EXPECT_FALSE(fs::exists(data() / kJoinFileName));
    EXPECT_TRUE(acquire_profile_lock()) << "the lock must be released";
  }

  test::PlayWorld play;
  const std::vector<Pack> packs = play.install_pack();
  const test::Tree before = play.tree();
  const std::string message = play.join_message();
  test::FakeClock clock{std::chrono::system_clock::now()};
  bool game_starts = true;
  bool game_closed = false;
  std::function<void()> while_playing;
  int restore_pauses = 0;
  std::function<void(int)> on_restore_pause;
};

TEST_F(Watcher, WholeSessionThenEverythingBackByteForByte) {
  while_playing = [&] {
    EXPECT_EQ(play.world().fake_game_join_text(), message);
    EXPECT_TRUE(fs::exists(play.layout().session_file));
    EXPECT_TRUE(fs::is_regular_file(play.layout().game_dir / "Mods/LabFusion.dll"));
    EXPECT_FALSE(acquire_profile_lock()) << "the watcher holds the lock while the game runs";
  };
  const auto watched = watch_session(message);
  ASSERT_TRUE(watched) << watched.error().chain_text();
  EXPECT_TRUE(game_closed);
  EXPECT_EQ(restore_pauses, 0);
  EXPECT_EQ(play.world().wait_for_opened(1), std::vector<std::string>{"steam://rungameid/1592190"});
  EXPECT_EQ(play.tree(), before);
  expect_no_session();
  // The pack's folders were prepared: the mod loader's preferences written.
  EXPECT_TRUE(fs::exists(play.layout().code_pack_dir / "UserData/MelonPreferences.cfg"));
}

TEST_F(Watcher, MessageIsCheckedBeforeTheLockAndTheLockBeforeAnythingElse) {
  const size_t catalogs = play.backend().content().requests_to("/catalog.json").size();
  {
    auto lock = acquire_profile_lock();
    ASSERT_TRUE(lock);
    const auto invalid = watch_session(message + "\n");
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().chain_text(), "Session invalide");
    const auto busy = watch_session(message);
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().message(), "Une autre session Avrel est active");
    EXPECT_EQ(busy.error().os_error(), platform::sharing_violation_code());
  }
  play.world().start_fake_game();
  ASSERT_TRUE(play.world().wait_for_fake_game(true));
  const auto running = watch_session(message);
  ASSERT_FALSE(running);
  EXPECT_EQ(running.error().chain_text(), "Ferme BONELAB avant cette opération.");
  play.world().stop_fake_game();
  EXPECT_EQ(play.backend().content().requests_to("/catalog.json").size(), catalogs);
  EXPECT_EQ(play.tree(), before);
  expect_no_session();
}

TEST_F(Watcher, AvatarGoneFromTheCatalogFailsAfterTheLeftoverSessionIsRestored) {
  // A session left by a watcher that died while the game ran.
  {
    std::vector<platform::File> held;
    ASSERT_TRUE(launch_session(play.layout(), held, packs, message));
    play.world().stop_fake_game();
  }
  ASSERT_TRUE(fs::exists(play.layout().session_file));
  play.backend().set_catalog(play.catalog_without_the_avatar());

  const auto watched = watch_session(message);
  ASSERT_FALSE(watched);
  EXPECT_EQ(watched.error().chain_text(), "Avatar invalide");
  EXPECT_EQ(play.tree(), before);
  expect_no_session();
}

// An installed item that makes the watcher's check of it wait until the test lets it go: a named
// pipe in the item's place that gives the item's bytes once the test has done its part. Put back
// as the file it was afterwards.
class HeldItem {
 public:
  explicit HeldItem(fs::path path) : path_(std::move(path)), content_(test::read_file(path_)) {
    fs::remove(path_);
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  }
  // Waits for the reader, runs `meanwhile`, then hands over the item's bytes.
  void release_after(const std::function<void()>& meanwhile) {
    helper_ = std::thread([this, meanwhile] {
      int fd = -1;
      test::eventually([&] {
        fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
      });
      if (fd < 0) return;
      meanwhile();
      (void)!::write(fd, content_.data(), content_.size());
      ::close(fd);
    });
  }
  // Puts the file back where the pipe now lies (the pack folder it went back to).
  void put_back(const fs::path& where) {
    if (helper_.joinable()) helper_.join();
    fs::remove(where);
    test::write_file(where, content_);
  }

 private:
  fs::path path_;
  std::string content_;
  std::thread helper_;
};

TEST_F(Watcher, UnknownModuleAtLaunchIsRestoredThenReported) {
  // After the pack folders were cleaned and while the pack is checked, a module that no pack lists
  // appears in the pack's Mods: the launch finds it once the folders are swapped.
  const fs::path xml = play.layout().code_pack_dir / "Mods/BoneLib.xml";
  const fs::path stray = play.layout().code_pack_dir / "Mods/Stray.dll";
  HeldItem held(xml);
  held.release_after([&] { test::write_file(stray, "dropped in"); });
  const auto watched = watch_session(message);
  held.put_back(xml);
  ASSERT_FALSE(watched);
  EXPECT_EQ(watched.error().chain_text(), "Un module inconnu est apparu dans le profil Avrel");
  EXPECT_FALSE(play.world().fake_game_running());
  EXPECT_TRUE(fs::exists(stray)) << "back in the pack folder with the rest";
  fs::remove(stray);
  EXPECT_EQ(play.tree(), before);
  expect_no_session();
}

TEST_F(Watcher, GameThatNeverStartsIsRestoredAtOnce) {
  play.world().set_game_starts(false);
  game_starts = false;
  const auto watched = watch_session(message);
  ASSERT_FALSE(watched);
  EXPECT_EQ(watched.error().chain_text(), "BONELAB ne démarre pas, vérifie SteamVR");
  EXPECT_EQ(clock.slept(), 239 * 500ms);
  EXPECT_EQ(play.tree(), before);
  expect_no_session();
}

TEST_F(Watcher, ChangedOrMissingItemStopsBeforeTheLaunch) {
  const fs::path item = play.layout().code_pack_dir / "Mods/AvrelRP.dll";
  const std::string original = test::read_file(item);
  test::write_file(item, original + "changed");
  const auto changed = watch_session(message);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error().chain_text(), "Pack modifié, relance la vérification");

  fs::remove(item);
  const auto missing = watch_session(message);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().os_error(), ENOENT);
  test::write_file(item, original);
  EXPECT_EQ(play.tree(), before);
  expect_no_session();
  EXPECT_TRUE(play.world().wait_for_opened(0).empty()) << "no game started";
}

// A folder left in the way of the first entry restored stops every restore until it is gone.
class RestoreRetries : public Watcher, public ::testing::WithParamInterface<bool> {};

TEST_P(RestoreRetries, TwentyTriesHalfASecondApartThenOneMore) {
  const bool cleared_at_last = GetParam();
  const fs::path in_the_way = move(Folder::fusion_staging).pack_path;
  while_playing = [&] { fs::create_directories(in_the_way); };
  if (cleared_at_last) {
    on_restore_pause = [&](int pause) {
      if (pause == 20) fs::remove(in_the_way);
    };
  }
  const auto watched = watch_session(message);
  EXPECT_EQ(restore_pauses, 20);
  if (cleared_at_last) {
    // The 21st try succeeds: the launch's result, a success.
    ASSERT_TRUE(watched) << watched.error().chain_text();
  } else {
    ASSERT_FALSE(watched);
    EXPECT_EQ(watched.error().chain_text(), "Conflit de restauration Avrel");
    EXPECT_TRUE(fs::exists(play.layout().session_file)) << "kept for a later restore";
    fs::remove(in_the_way);
    ASSERT_TRUE(restore_session(play.layout()));
  }
  EXPECT_EQ(play.tree(), before);
  expect_no_session();
}

INSTANTIATE_TEST_SUITE_P(Watcher, RestoreRetries, ::testing::Bool(), [](const auto& row) {
  return row.param ? std::string("SuccessAtThe21st") : std::string("TwentyOneFailures");
});

}  // namespace
}  // namespace avrel
