#include "setup/profile_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/process.h"
#include "support/test_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

void expect_refused(const Result<platform::File>& lock) {
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().message(), "Une autre session Avrel est active");
  ASSERT_EQ(lock.error().chain().size(), 2u);
  EXPECT_NE(lock.error().os_error(), 0);
}

TEST(ProfileLock, ExclusiveWithinOneProcessUntilClosed) {
  test::TestWorld world;
  world.data_dir();
  auto first = acquire_profile_lock();
  ASSERT_TRUE(first) << first.error().chain_text();
  expect_refused(acquire_profile_lock());
  EXPECT_EQ(acquire_profile_lock().error().os_error(), platform::sharing_violation_code());
  first->close();
  EXPECT_TRUE(acquire_profile_lock());
  // The file stays, empty, for the next holder.
  EXPECT_TRUE(fs::exists(world.data_dir() / "profile.lock"));
}

// Runs `body` in a child process and gives its exit code.
template <class F>
int in_child(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProfileLock, ExclusiveAcrossProcesses) {
  test::TestWorld world;
  world.data_dir();
  {
    auto held = acquire_profile_lock();
    ASSERT_TRUE(held);
    const int code = in_child([] {
      auto lock = acquire_profile_lock();
      return !lock && lock.error().message() == "Une autre session Avrel est active" ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
  }
  // A holder in another process keeps this one out until that process ends.
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto lock = acquire_profile_lock();
    char c = lock ? 'y' : 'n';
    (void)!::write(from_child[1], &c, 1);
    (void)!::read(to_child[0], &c, 1);
    ::_exit(0);
  }
  char got = 0;
  ASSERT_EQ(::read(from_child[0], &got, 1), 1);
  ASSERT_EQ(got, 'y');
  expect_refused(acquire_profile_lock());
  (void)!::write(to_child[1], "x", 1);
  ::waitpid(pid, nullptr, 0);
  EXPECT_TRUE(acquire_profile_lock());
  for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);
}

// A program the launcher starts (the game, the watcher) must not inherit the lock: a lock held by
// a child would stay taken for as long as that child runs, long after this process let go.
TEST(ProfileLock, StartedProgramDoesNotInheritIt) {
  test::TestWorld world;
  world.data_dir();
  auto lock = acquire_profile_lock();
  ASSERT_TRUE(lock);
  const fs::path started = world.root() / "started";
  const fs::path stop = world.root() / "stop";
  // Writes its pid, then lives until told to stop, five seconds at most.
  const std::string script =
      "echo $$ > \"$0\"; i=0; "
      "while [ ! -e \"$1\" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i + 1)); done";
  ASSERT_TRUE(platform::spawn_detached("/bin/sh", {"-c", script, started, stop}));
  std::string pid;
  ASSERT_TRUE(test::eventually([&] { return !(pid = test::read_file(started)).empty(); }));
  pid.erase(pid.find_last_not_of('\n') + 1);

  lock->close();
  const auto next = acquire_profile_lock();
  EXPECT_TRUE(next) << next.error().chain_text();
  EXPECT_TRUE(fs::exists("/proc/" + pid)) << "the program ended before the lock was tried";

  test::write_file(stop, "");
  EXPECT_TRUE(test::eventually([&] { return !fs::exists("/proc/" + pid); }));
}

TEST(ProfileLock, MissingDataFolderGivesTheSameText) {
  test::TestWorld world;
  expect_refused(acquire_profile_lock());
}

}  // namespace
}  // namespace avrel
