/*
 * Checks the helpers that deal with the system and with loose data: random ids, tolerant JSON
 * reads, data folders, the desktop opener and the search for running processes. The id and JSON
 * tests work on values alone. Those that need folders or an opener create a TestWorld first, since
 * the helpers take their locations from the environment it prepares. The process tests look at
 * real processes, and one of them starts renamed copies of a system program to be found.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/desktop.h"
#include "core/files.h"
#include "core/json.h"
#include "support/test_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

TEST(RandomId, VersionFourLowerHexAndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = random_id();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // Without dashes, a UUID has its version digit at index 12 and its variant at index 16, where
    // the leading bits 10 leave only 8, 9, a or b.
    EXPECT_EQ(id[12], '4') << id;
    EXPECT_NE(std::string("89ab").find(id[16]), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(JsonStr, OnlyStringMembersOfObjects) {
  const auto doc = nlohmann::json::parse(
      R"({"a":"x","n":5,"z":null,"o":{},"l":["x"],"b":true,"f":false,"t":"true"})");
  EXPECT_EQ(json_str(doc, "a"), "x");
  // A wrong type and a missing key both give an empty string, so a caller cannot tell them apart
  // from the result.
  for (const char* key : {"n", "z", "o", "l", "b", "missing"})
    EXPECT_EQ(json_str(doc, key), "") << key;
  EXPECT_EQ(json_str(nlohmann::json::parse(R"(["a"])"), "a"), "");
  EXPECT_EQ(json_str(nlohmann::json("a"), "a"), "");

  EXPECT_TRUE(json_true(doc, "b"));
  // "t" holds the text "true", which does not count: only the JSON boolean does.
  for (const char* key : {"f", "t", "n", "missing"}) EXPECT_FALSE(json_true(doc, key)) << key;
  EXPECT_FALSE(json_true(nlohmann::json::parse("[true]"), "0"));
  EXPECT_EQ(json_member(doc, "n"), 5);
  EXPECT_TRUE(json_member(doc, "missing").is_null());
  // A document that is not an object also gives null; indexing a JSON string by key directly would
  // throw.
  EXPECT_TRUE(json_member(nlohmann::json("b"), "b").is_null());
}

TEST(GameDataDir, BesideLocalAppData) {
  test::TestWorld world;
  EXPECT_EQ(app_data_dir(), world.local_app_data() / "AvrelRP");
  EXPECT_EQ(game_data_dir(),
            world.root() / "Users/player/AppData/LocalLow/Stress Level Zero/BONELAB");
}

TEST(OpenTarget, LinksAndFoldersReachTheDesktopAsOneArgument) {
  test::TestWorld world;
  world.install_fake_xdg_open();
  // A shell would split this name at the spaces and the semicolon, so finding it whole in the log
  // shows that it was passed as one argument.
  const std::string folder = (world.root() / "Mon dossier; rm -rf x").string();
  for (const std::string& t : {std::string("steam://rungameid/1592190"),
                               std::string("HTTPS://example.invalid/a b"), folder})
    ASSERT_TRUE(open_target(t)) << t;
  const auto opened = world.wait_for_opened(3);
  ASSERT_EQ(opened.size(), 3u);
  // Compared without order, so the test does not depend on which opener logs first, yet a
  // duplicate would still show.
  const std::multiset<std::string> got(opened.begin(), opened.end());
  EXPECT_EQ(got, (std::multiset<std::string>{"steam://rungameid/1592190",
                                             "HTTPS://example.invalid/a b", folder}));
}

TEST(OpenTarget, MissingOpenerIsAnError) {
  test::TestWorld world;
  ::setenv("PATH", world.bin_dir().c_str(), 1);
  // PATH now holds only the world's bin folder, and this test never calls install_fake_xdg_open.
  EXPECT_FALSE(open_target("https://example.invalid/"));
}

// A child process whose executable file name is longer than the 15 characters of comm.
class RunningChild {
 public:
  // Runs a copy of sleep under the wanted name, so that the name belongs to the process's image.
  // The constructor returns right after the fork, when the child may still be running the test
  // program's image, so a caller has to wait before relying on a lookup.
  RunningChild(const fs::path& folder, const std::string& name) {
    const fs::path exe = folder / name;
    fs::copy_file("/bin/sleep", exe);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(exe.c_str(), exe.c_str(), "30", nullptr);
      ::_exit(127);
    }
  }
  ~RunningChild() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

TEST(IsProcessRunning, MatchesWholeImageNameIgnoringCase) {
  test::TestWorld world;
  // Declared after the world, so the children are destroyed before it.
  RunningChild game(world.root(), "BONELAB_Steam_Windows64.exe");
  RunningChild other(world.root(), "xvrserver.exe");
  RunningChild longer(world.root(), "vrserver.exe.old");
  // The child may take a moment to exec.
  EXPECT_TRUE(test::eventually([] { return *is_process_running("BONELAB_Steam_Windows64"); }));
  EXPECT_TRUE(*is_process_running("bonelab_steam_windows64"));
  // Both decoys contain "vrserver": one has a letter before it, the other a further ".old" after
  // ".exe". Neither may match, just as the prefix "BONELAB_Steam" may not.
  EXPECT_FALSE(*is_process_running("vrserver"));
  EXPECT_FALSE(*is_process_running("BONELAB_Steam"));
  const auto closed = ensure_game_closed();
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().message(), "Ferme BONELAB avant cette opération.");
}

TEST(IsProcessRunning, NothingRunningPasses) {
  EXPECT_FALSE(*is_process_running("NoSuchImage_Avrel_Test"));
}

}  // namespace
}  // namespace avrel
