// Stands in for BONELAB and its in-game module in tests. Installed as
// <game folder>/BONELAB_Steam_Windows64.exe, so that the /proc scan lists it under the game's image
// name, and started by the fake xdg-open (or by a test) with its control folder as only argument.
//
// The control folder, all written by TestWorld:
//   pid           written by the game once it has looked at "join.once"
//   join-seen     the text the game read from "join.once" (absent when there was none)
//   status-words  words written in turn to "join.status", one per line, 50 ms apart
//   quit          the game exits once this appears, with the code the file holds
//   owner.lock    held shared by the test process that made the world, for as long as it lives
// The game also exits by itself when its world's folder is gone (the control folder with it), when
// the world's test process has ended (killed by a ctest time-out, its world stays behind), and
// after three minutes in any case, longer than ctest lets a test run: a game left running would
// fail the game checks of the tests that come after.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/files.h"
#include "setup/session.h"
#include "support/waiting.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Readers must never see half a file.
void write_whole(const fs::path& path, const std::string& text) {
  const fs::path temp = path.string() + ".fake-game-tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::error_code ignored;
  fs::rename(temp, path, ignored);
}

// Whether the test process that made the world still holds its lock; a world without one has only
// the other limits.
bool owner_lives(int owner_lock) {
  return owner_lock < 0 || ::flock(owner_lock, LOCK_EX | LOCK_NB) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const fs::path control = argv[1];
  const char* local = std::getenv("LOCALAPPDATA");
  if (!local) return 2;
  const fs::path data = fs::path(local) / avrel::kDataFolderName;

  const fs::path join = data / avrel::kJoinFileName;
  std::error_code ignored;
  if (fs::exists(join))
    write_whole(control / "join-seen", read_all(join));
  else
    fs::remove(control / "join-seen", ignored);
  write_whole(control / "pid", std::to_string(::getpid()));

  std::ifstream words(control / "status-words");
  for (std::string word; std::getline(words, word);) {
    write_whole(data / avrel::kJoinStatusFileName, word);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  const int owner_lock = ::open((control / "owner.lock").c_str(), O_RDONLY | O_CLOEXEC);
  int code = 3;
  avrel::test::eventually(
      [&] {
        if (fs::exists(control / "quit")) {
          code = std::atoi(read_all(control / "quit").c_str());
          return true;
        }
        if (fs::exists(control) && owner_lives(owner_lock)) return false;
        code = 0;
        return true;
      },
      {.limit = std::chrono::minutes(3)});
  return code;
}
