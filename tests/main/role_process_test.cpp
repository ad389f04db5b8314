// The real executable, run as a child in a test world, and the files it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_world.h"

namespace avrel {
namespace {

TEST(RoleProcess, WindowThatCannotOpenWritesItsFileAndExitsZero) {
  test::TestWorld world;
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  const auto r = test::run_launcher({});
  // A window that cannot open still exits with 0, so the error file is what tells this run from a
  // normal one.
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // The toolkit's own message, alone ("X11: The DISPLAY environment variable is missing").
  const std::string text = test::read_file(world.data_dir() / "kiln-window-error.txt");
  EXPECT_NE(text.find("DISPLAY"), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

TEST(RoleProcess, CheckFailureWritesErrFormAndExitsOne) {
  test::TestWorld world;
  const auto r = test::run_launcher({"--verify", "--modules"});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  const std::string text = test::read_file(world.data_dir() / "kiln-check.txt");
  // Only the outer form is checked, so the test does not depend on which step of the check fails
  // first.
  EXPECT_TRUE(text.starts_with("Err(")) << text;
  EXPECT_TRUE(text.ends_with(")")) << text;
}

TEST(RoleProcess, WatcherFailureWritesChainAndExitsOne) {
  test::TestWorld world;
  const auto r = test::run_launcher({"--watch"});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_FALSE(test::read_file(world.data_dir() / "kiln-watch-error.txt").empty());
}

TEST(RoleProcess, DataFolderIsCreatedOwnerOnly) {
  test::TestWorld world;
  namespace fs = std::filesystem;
  // Neither "fresh" nor "Local" exists, so the launcher has to create three levels. The watcher is
  // run because its failure leaves a file to look for there.
  const fs::path local = world.root() / "fresh" / "Local";
  ::setenv("LOCALAPPDATA", local.c_str(), 1);
  const auto r = test::run_launcher({"--watch"});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  for (const fs::path& folder : {local / "AvrelRP", local, local.parent_path()}) {
    // The parents must be private too, not just the last folder. The mask drops the set-id and
    // sticky bits, leaving 0700 to compare.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }
  EXPECT_TRUE(fs::exists(local / "AvrelRP" / "kiln-watch-error.txt"));
}

TEST(RoleProcess, MissingOrUnusableLocalAppDataStopsBeforeWriting) {
  test::TestWorld world;
  for (const char* value : {"", "relative/folder", "/"}) {
    ::setenv("LOCALAPPDATA", value, 1);
    const auto r = test::run_launcher({"--verify"});
    EXPECT_NE(r.exit_code, 0) << value;
    // A check that fails and writes its report exits with 1, so another nonzero code shows that
    // the run ended before that stage.
    EXPECT_NE(r.exit_code, 1) << value;
  }
  ::unsetenv("LOCALAPPDATA");
  const auto r = test::run_launcher({"--verify"});
  EXPECT_NE(r.exit_code, 1);
  // The world's usual folder must stay without "AvrelRP" after all four runs: a bad or missing
  // variable may not lead to a fallback there.
  EXPECT_FALSE(std::filesystem::exists(world.local_app_data() / "AvrelRP"));
}

}  // namespace
}  // namespace avrel
