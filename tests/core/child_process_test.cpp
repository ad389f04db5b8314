// The platform's start of a watched program: its input pipe, its own session, nothing else
// inherited, the exit code asked for without waiting, and no zombie once the handle is dropped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/test_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// A shell that writes its pid into `folder`, waits for a first line of input, then copies the
// rest of its input and exits with 7. While it waits for that line it holds only what it was given.
Result<platform::ChildProcess> start_reporter(const fs::path& folder) {
  const std::string script = R"sh(
d="$1"
echo $$ > "$d/pid.tmp" && mv "$d/pid.tmp" "$d/pid"
read -r first
cat > "$d/input"
exit 7
)sh";
  return platform::spawn_piped_session("/bin/sh", {"-c", script, "reporter", folder.string()});
}

std::string own_pid(const fs::path& folder) {
  std::string pid = test::read_file(folder / "pid");
  if (!pid.empty()) pid.pop_back();
  return pid;
}

TEST(ChildProcess, InputPipeOwnSessionAndNothingElseInherited) {
  test::TestWorld world;
  // A descriptor that a library might leave inheritable.
  const int leaky = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaky, 3);
  auto child = start_reporter(world.root());
  ::close(leaky);
  ASSERT_TRUE(child) << child.error().chain_text();
  ASSERT_TRUE(test::eventually([&] { return fs::exists(world.root() / "pid"); }));

  const fs::path proc = "/proc/" + own_pid(world.root());
  std::vector<std::string> fds;
  for (const auto& e : fs::directory_iterator(proc / "fd")) fds.push_back(e.path().filename());
  std::sort(fds.begin(), fds.end());
  EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(fs::read_symlink(proc / "fd/0").string().starts_with("pipe:"));
  EXPECT_EQ(fs::read_symlink(proc / "fd/1"), "/dev/null");
  EXPECT_EQ(fs::read_symlink(proc / "fd/2"), "/dev/null");
  // Its own session: the session id (the sixth field of stat) is its pid.
  std::istringstream stat(test::read_file(proc / "stat"));
  std::vector<std::string> fields(6);
  for (auto& f : fields) stat >> f;
  EXPECT_EQ(fields[5], fields[0]);

  // It waits for its input, so it still runs.
  auto running = child->exit_code();
  ASSERT_TRUE(running);
  EXPECT_FALSE(running->has_value());
  platform::File input = child->take_input();
  ASSERT_TRUE(input.is_open());
  EXPECT_FALSE(child->take_input().is_open());
  const std::string message = "first line\nAvrel RP\nligne\n";
  ASSERT_TRUE(input.write_all(std::as_bytes(std::span(message))));
  input.close();

  std::optional<int> code;
  ASSERT_TRUE(test::eventually([&] {
    code = child->exit_code().value_or(std::nullopt);
    return code.has_value();
  }));
  EXPECT_EQ(*code, 7);
  EXPECT_EQ(child->exit_code().value_or(std::nullopt), 7) << "the code stays once seen";
  EXPECT_EQ(test::read_file(world.root() / "input"), "Avrel RP\nligne\n");
}

TEST(ChildProcess, EndedBySignalAndMissingProgram) {
  test::TestWorld world;
  auto child = start_reporter(world.root());
  ASSERT_TRUE(child);
  ASSERT_TRUE(test::eventually([&] { return fs::exists(world.root() / "pid"); }));
  ::kill(std::stoi(own_pid(world.root())), SIGKILL);
  std::optional<int> code;
  ASSERT_TRUE(test::eventually([&] {
    code = child->exit_code().value_or(std::nullopt);
    return code.has_value();
  }));
  EXPECT_EQ(*code, 128 + SIGKILL);

  EXPECT_FALSE(platform::spawn_piped_session(world.root() / "missing", {}));
}

TEST(ChildProcess, DroppedHandleLeavesNoZombie) {
  test::TestWorld world;
  std::string pid;
  {
    auto child = start_reporter(world.root());
    ASSERT_TRUE(child);
    ASSERT_TRUE(test::eventually([&] { return fs::exists(world.root() / "pid"); }));
    pid = own_pid(world.root());
  }
  // Dropping the handle closed the input, so the program ends; then nothing of it may remain.
  EXPECT_TRUE(test::eventually([&] { return !fs::exists("/proc/" + pid); }))
      << test::read_file("/proc/" + pid + "/stat");
  EXPECT_EQ(test::read_file(world.root() / "input"), "");
}

}  // namespace
}  // namespace avrel
