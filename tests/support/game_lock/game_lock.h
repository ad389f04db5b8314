// The machine-wide lock of the test processes that start the fake game or check that BONELAB is
// closed. The process check sees the whole machine, so such test processes run one at a time
// machine-wide, also across separate checkouts whose suites run at once. ctest's resource lock
// only orders the tests of one run; this lock, held for the life of the process, orders them all.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace avrel::test {

// Listing the tests, as the build does to discover them, starts no game: it must not wait for
// another checkout's suite to finish.
inline bool only_lists_tests() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return args.find(std::string("--gtest_list_tests\0", 19)) != std::string::npos;
}

// Waits for the lock and holds it until the process ends; its descriptor, -1 when none was taken.
// Not inherited by the programs the tests start.
inline int hold_machine_game_lock() {
  if (only_lists_tests()) return -1;
  const auto path = std::filesystem::temp_directory_path() / "avrel-tests-bonelab.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0)
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  return fd;
}

}  // namespace avrel::test
