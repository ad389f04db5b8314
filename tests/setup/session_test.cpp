#include "setup/session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "setup/layout.h"
#include "setup/profile_lock.h"
#include "setup/session_file.h"
#include "support/pack_world.h"
#include "support/test_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kJoin =
    "Avrel RP\nAda\nLovelace\nc3534c5a-94b2-40a4-912a-24a8506f6c79\n"
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n42\n";

using test::Folder;
using test::Tree;

// The shared world: the player's own mods in six of the eight swappable folders, an installed pack
// in the staging folders and the packs that list it.
class SessionTest : public ::testing::Test {
 protected:
  const MoveEntry& move(Folder folder) const { return installed_.move(folder); }
  Tree tree() const { return installed_.tree(); }
  fs::path join_file() const { return installed_.join_file(); }

  void expect_session_gone() const {
    EXPECT_FALSE(fs::exists(layout_.session_file));
    EXPECT_FALSE(fs::exists(join_file()));
  }

  test::PackWorld installed_;
  test::TestWorld& world_ = installed_.world();
  const Layout& layout_ = installed_.layout();
  const std::vector<Pack>& packs_ = installed_.packs();
  std::vector<platform::File> held_;
};

TEST_F(SessionTest, LaunchSwapsHoldsWritesJoinAndStartsTheGame) {
  auto launched = launch_session(layout_, held_, packs_, kJoin);
  ASSERT_TRUE(launched) << launched.error().chain_text();

  // The record: written once, compact, hyphenated identifier, the two absent folders.
  const auto record = parse_session_file(test::read_file(layout_.session_file));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->game, layout_.game_dir.string());
  EXPECT_EQ(record->content, layout_.content_dir.string());
  EXPECT_EQ(record->absent,
            (std::vector<std::string>{move(Folder::user_libs).live_path.string(),
                                      move(Folder::fusion_staging).live_path.string()}));
  ASSERT_EQ(record->id.size(), 36u);
  const std::string id = *parse_uuid(record->id);

  for (const auto& entry : layout_.moves) {
    EXPECT_FALSE(fs::exists(entry.pack_path)) << entry.pack_path;
    EXPECT_TRUE(fs::is_directory(backup_path(entry, id))) << entry.live_path;
  }
  EXPECT_TRUE(fs::exists(layout_.game_dir / "Mods/Fusion/Fusion.dll"));
  EXPECT_EQ(test::read_file(backup_path(move(Folder::mods), id) / "PlayerMod.dll"),
            "the player's own mod");
  // version.dll, MelonLoader.dll, BoneLib.dll, Fusion.dll, AvrelRP.dll and Lib.DLL.
  EXPECT_EQ(held_.size(), 6u);
  EXPECT_FALSE(
      platform::open_locked(layout_.game_dir / "Mods/BoneLib.dll", platform::Share::none, false));

  EXPECT_EQ(test::read_file(join_file()), kJoin);
  EXPECT_EQ(world_.wait_for_opened(1), std::vector<std::string>{"steam://rungameid/1592190"});
  EXPECT_TRUE(world_.fake_game_running());
  EXPECT_EQ(world_.fake_game_join_text(), std::string(kJoin));

  // A second launch while this one is recorded changes nothing.
  const Tree during = tree();
  std::vector<platform::File> other;
  world_.stop_fake_game();
  const auto again = launch_session(layout_, other, packs_, kJoin);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(), "Session en attente");
  EXPECT_EQ(tree(), during);
}

TEST_F(SessionTest, RunningGameStopsLaunchAndRestoreBeforeAnythingMoves) {
  const Tree before = tree();
  world_.start_fake_game();
  ASSERT_TRUE(world_.wait_for_fake_game(true));
  const auto launched = launch_session(layout_, held_, packs_, kJoin);
  ASSERT_FALSE(launched);
  EXPECT_EQ(launched.error().message(), "Ferme BONELAB avant cette opération.");
  EXPECT_FALSE(fs::exists(layout_.session_file));
  EXPECT_EQ(tree(), before);

  world_.stop_fake_game();
  ASSERT_TRUE(launch_session(layout_, held_, packs_, kJoin));
  world_.stop_fake_game();
  world_.start_fake_game();
  ASSERT_TRUE(world_.wait_for_fake_game(true));
  held_.clear();
  const auto restored = restore_session(layout_);
  ASSERT_FALSE(restored);
  EXPECT_EQ(restored.error().message(), "Ferme BONELAB avant cette opération.");
  EXPECT_TRUE(fs::exists(layout_.session_file));
  world_.stop_fake_game();
  ASSERT_TRUE(restore_session(layout_));
  EXPECT_EQ(tree(), before);
}

TEST_F(SessionTest, GameThatNeverStartsFailsAfterAboutTwoMinutesOfFakeTime) {
  world_.set_game_starts(false);
  test::FakeClock clock;
  const auto launched = launch_session(layout_, held_, packs_, kJoin);
  ASSERT_FALSE(launched);
  EXPECT_EQ(launched.error().message(), "BONELAB ne démarre pas, vérifie SteamVR");
  EXPECT_GE(clock.slept(), std::chrono::seconds(119));
  EXPECT_LE(clock.slept(), std::chrono::seconds(120));
  // The session stays running on disk with its modules held, for the caller to restore.
  EXPECT_TRUE(fs::exists(layout_.session_file));
  EXPECT_EQ(test::read_file(join_file()), kJoin);
  EXPECT_EQ(held_.size(), 6u);
}

TEST_F(SessionTest, ConflictLeavesTheRecordUntilOneFolderIsGone) {
  ASSERT_TRUE(launch_session(layout_, held_, packs_, kJoin));
  world_.stop_fake_game();
  held_.clear();
  test::write_file(move(Folder::plugins).pack_path / "stray.txt", "x");
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto restored = restore_session(layout_);
    ASSERT_FALSE(restored);
    EXPECT_EQ(restored.error().message(), "Conflit de restauration Avrel");
    EXPECT_TRUE(fs::exists(layout_.session_file));
    EXPECT_TRUE(fs::exists(join_file()));
  }
  // The entries after it in reverse order are still swapped; those before it are back.
  EXPECT_TRUE(fs::exists(layout_.game_dir / "Mods/BoneLib.dll"));
  EXPECT_TRUE(fs::exists(move(Folder::content_mods).pack_path / "Riverside/level.bundle"));
}

TEST_F(SessionTest, RecordedFoldersMustMatchIgnoringOnlyAsciiCase) {
  const Tree before = tree();
  ASSERT_TRUE(launch_session(layout_, held_, packs_, kJoin));
  world_.stop_fake_game();
  held_.clear();
  const Tree swapped = tree();
  const std::string original = test::read_file(layout_.session_file);

  // Either recorded folder, once it names another folder, stops the restore.
  for (const char* member : {"Game", "Content"}) {
    auto record = nlohmann::json::parse(original);
    record[member] = record[member].get<std::string>() + "2";
    test::write_file(layout_.session_file, record.dump());
    auto moved = restore_session(layout_);
    ASSERT_FALSE(moved) << member;
    EXPECT_EQ(moved.error().message(), "Chemin de jeu modifié pendant la session");
    EXPECT_EQ(tree(), swapped);
  }

  std::string shouting = layout_.content_dir.string();
  for (char& c : shouting) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto record = nlohmann::json::parse(original);
  record["Content"] = shouting;
  test::write_file(layout_.session_file, record.dump());
  ASSERT_TRUE(restore_session(layout_));
  EXPECT_EQ(tree(), before);
  expect_session_gone();
}

TEST_F(SessionTest, UnreadableRecordOrBadIdLeavesEverythingInPlace) {
  ASSERT_TRUE(launch_session(layout_, held_, packs_, kJoin));
  world_.stop_fake_game();
  held_.clear();
  const Tree swapped = tree();
  auto record = nlohmann::json::parse(test::read_file(layout_.session_file));
  record["Id"] = "not-a-uuid";
  for (const std::string& text : {std::string("{\"Game\":"), record.dump()}) {
    test::write_file(layout_.session_file, text);
    EXPECT_FALSE(restore_session(layout_)) << text;
    EXPECT_EQ(tree(), swapped);
    EXPECT_TRUE(fs::exists(layout_.session_file));
  }
}

TEST_F(SessionTest, RecoveryWithoutRecordTouchesNothingAndWaitsForNoLock) {
  ASSERT_TRUE(recover_leftover_session());
  EXPECT_FALSE(fs::exists(world_.data_dir() / "profile.lock"));

  ASSERT_TRUE(launch_session(layout_, held_, packs_, kJoin));
  world_.stop_fake_game();
  held_.clear();
  const Tree swapped = tree();
  auto lock = acquire_profile_lock();
  ASSERT_TRUE(lock);
  const auto refused = recover_leftover_session();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "Une autre session Avrel est active");
  EXPECT_EQ(tree(), swapped);
  lock->close();
  ASSERT_TRUE(recover_leftover_session());
  expect_session_gone();
}

// Nothing lost, measured: whatever stops a launch, the restore gives back the tree as it was.
enum class Break {
  link_at_pack,  // the entry's pack folder is a link: refused before that entry moves
  missing_pack,  // the entry's pack folder is gone: fails between its two renames
  wrong_digest,  // all swapped, a module differs
  unknown_file,  // all swapped, an unlisted file in one of the game's code folders
  never_starts,  // all swapped and held, the game does not start
  complete,      // the game starts and is closed
};

struct Interruption {
  std::string name;
  Break how;
  Folder entry = Folder::mods;     // for the first two, and where the unknown file lies
  std::optional<Folder> conflict;  // a restore stopped by a conflict at this entry, then resumed
  bool recover = false;  // finish with recover_leftover_session instead of restore_session
};

void PrintTo(const Interruption& c, std::ostream* os) {
  *os << c.name;
}

std::vector<Interruption> interruptions() {
  std::vector<Interruption> all;
  bool recover = false;
  for (Folder f : test::kFolders) {
    const std::string at(test::folder_label(f));
    all.push_back({"LinkAt" + at, Break::link_at_pack, f, {}, recover});
    all.push_back({"MissingPackAt" + at, Break::missing_pack, f, {}, !recover});
    recover = !recover;
  }
  all.push_back({"WrongDigest", Break::wrong_digest, {}, {}, false});
  // The game loads code from all three folders the scan looks at.
  all.push_back({"UnknownFileInMods", Break::unknown_file, Folder::mods, {}, true});
  all.push_back({"UnknownFileInPlugins", Break::unknown_file, Folder::plugins, {}, false});
  all.push_back({"UnknownFileInUserLibs", Break::unknown_file, Folder::user_libs, {}, true});
  all.push_back({"NeverStarts", Break::never_starts, {}, {}, false});
  all.push_back({"Complete", Break::complete, {}, {}, true});
  all.push_back({"CompleteThenRestoreStoppedAtModsStaging",
                 Break::complete,
                 {},
                 Folder::mods_staging,
                 false});
  all.push_back({"MissingPackAtDotnetThenRestoreStoppedAtPlugins", Break::missing_pack,
                 Folder::dotnet, Folder::plugins, true});
  return all;
}

class NothingLost : public SessionTest, public ::testing::WithParamInterface<Interruption> {};

TEST_P(NothingLost, RestoreGivesBackTheWholeTree) {
  const Interruption& c = GetParam();
  const MoveEntry& entry = move(c.entry);
  std::string expected_error;
  switch (c.how) {
    case Break::link_at_pack:
      fs::remove_all(entry.pack_path);
      fs::create_directories(world_.root() / "elsewhere");
      fs::create_directory_symlink(world_.root() / "elsewhere", entry.pack_path);
      expected_error = "Lien de dossier refusé";
      break;
    case Break::missing_pack:
      fs::remove_all(entry.pack_path);
      break;
    case Break::wrong_digest:
      test::write_file(layout_.code_pack_dir / "Mods/Fusion/Fusion.dll", "changed");
      expected_error = "Module non conforme, session refusée";
      break;
    case Break::unknown_file: {
      // Deep in a folder of the pack, at the top of a folder, or in a folder of its own.
      const char* stray = c.entry == Folder::mods      ? "Fusion/Deep/stray.dll"
                          : c.entry == Folder::plugins ? "stray.dll"
                                                       : "Deep/stray.dll";
      test::write_file(entry.pack_path / stray, "x");
      expected_error = "Un module inconnu est apparu dans le profil Avrel";
      break;
    }
    case Break::never_starts:
      world_.set_game_starts(false);
      expected_error = "BONELAB ne démarre pas, vérifie SteamVR";
      break;
    case Break::complete:
      break;
  }
  const Tree before = tree();

  {
    std::optional<test::FakeClock> clock;
    if (c.how == Break::never_starts) clock.emplace();
    const auto launched = launch_session(layout_, held_, packs_, kJoin);
    if (c.how == Break::complete) {
      ASSERT_TRUE(launched) << launched.error().chain_text();
    } else {
      ASSERT_FALSE(launched);
      if (!expected_error.empty()) {
        EXPECT_EQ(launched.error().message(), expected_error);
      }
    }
  }
  ASSERT_TRUE(fs::exists(layout_.session_file));
  world_.stop_fake_game();
  held_.clear();

  if (c.conflict) {
    test::write_file(move(*c.conflict).pack_path / "in-the-way.txt", "x");
    const auto stopped = restore_session(layout_);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().message(), "Conflit de restauration Avrel");
    fs::remove_all(move(*c.conflict).pack_path);
  }
  const auto restored = c.recover ? recover_leftover_session() : restore_session(layout_);
  ASSERT_TRUE(restored) << restored.error().chain_text();
  EXPECT_EQ(tree(), before);
  expect_session_gone();
}

INSTANTIATE_TEST_SUITE_P(Session, NothingLost, ::testing::ValuesIn(interruptions()),
                         [](const auto& row) { return row.param.name; });

// A launch killed outright: the record alone lets a later process put everything back.
TEST_F(SessionTest, NothingLostWhenTheLaunchingProcessIsKilled) {
  world_.set_game_starts(false);
  const Tree before = tree();
  for (const fs::path& sign : {layout_.session_file, join_file()}) {
    const pid_t child = ::fork();
    if (child == 0) {
      std::vector<platform::File> held;
      (void)launch_session(layout_, held, packs_, kJoin);
      ::_exit(0);
    }
    // Killed as soon as the record appears, somewhere among the moves, or while it waits for the
    // game with every folder swapped and the modules held.
    test::eventually([&] { return fs::exists(sign); }, {.every = std::chrono::microseconds(100)});
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the launch ended before it was killed";
    ASSERT_TRUE(recover_leftover_session());
    EXPECT_EQ(tree(), before) << "killed after " << sign.filename();
    expect_session_gone();
  }
}

}  // namespace
}  // namespace avrel
