// Stands in for BONELAB and its in-game module in tests. Installed as
// <game folder>/BONELAB_Steam_Windows64.exe, so that the /proc scan lists it under the game's image
// name, and started by the fake xdg-open (or by a test) with its control folder as only argument.
// Installed as "vrserver.exe" it stands in for SteamVR's server instead: it only writes its pid and
// runs until told to stop, under the same rules.
//
// The control folder, all written by TestWorld:
//   pid           written by the game once it has looked at "join.once"
//   join-seen     the text the game read from "join.once" (absent when there was none)
//   status-words  words written in turn to "join.status", one per line, as the in-game module
//                 reports its progress; without this file, "connected" then "in-game"
//   reports       when present, the number of status reports a test has seen so far: each word is
//                 then written once that number has grown by two since the last one, so that the
//                 reader has surely read every word; without it, words come 50 ms apart
//   quit          the game exits once this appears, with the code the file holds
//   lifetime      when present, the least time in milliseconds the game runs, told to quit or not:
//                 a launcher that looks for it every half second in another process must see it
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
#include <vector>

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

// When the game is told to stop or must stop by itself, with its exit code.
class Ending {
 public:
  explicit Ending(const fs::path& control)
      : control_(control),
        owner_lock_(::open((control / "owner.lock").c_str(), O_RDONLY | O_CLOEXEC)),
        earliest_(std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(std::atol(read_all(control / "lifetime").c_str()))) {}

  bool due() {
    if (fs::exists(control_ / "quit") && std::chrono::steady_clock::now() >= earliest_) {
      code = std::atoi(read_all(control_ / "quit").c_str());
      return true;
    }
    if (fs::exists(control_) && owner_lives(owner_lock_)) return false;
    code = 0;
    return true;
  }
  int code = 3;

 private:
  fs::path control_;
  int owner_lock_;
  std::chrono::steady_clock::time_point earliest_;
};

constexpr auto kLifetime = std::chrono::minutes(3);

long reports_seen(const fs::path& control) {
  return std::atol(read_all(control / "reports").c_str());
}

// The in-game module's progress, word by word.
void report_status(const fs::path& control, const fs::path& data, Ending& ending) {
  std::vector<std::string> words = {"connected", "in-game"};
  if (fs::exists(control / "status-words")) {
    words.clear();
    std::ifstream list(control / "status-words");
    for (std::string word; std::getline(list, word);) words.push_back(word);
  }
  const bool paced_by_reports = fs::exists(control / "reports");
  for (const std::string& word : words) {
    write_whole(data / avrel::kJoinStatusFileName, word);
    if (!paced_by_reports) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    const long seen = reports_seen(control);
    avrel::test::eventually([&] { return reports_seen(control) >= seen + 2 || ending.due(); },
                            {.limit = kLifetime});
    if (ending.due()) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const fs::path control = argv[1];
  const char* local = std::getenv("LOCALAPPDATA");
  if (!local) return 2;
  const fs::path data = fs::path(local) / avrel::kDataFolderName;
  const bool steamvr = fs::path(argv[0]).filename() == "vrserver.exe";
  Ending ending(control);

  if (steamvr) {
    write_whole(control / "pid", std::to_string(::getpid()));
  } else {
    const fs::path join = data / avrel::kJoinFileName;
    std::error_code ignored;
    if (fs::exists(join))
      write_whole(control / "join-seen", read_all(join));
    else
      fs::remove(control / "join-seen", ignored);
    write_whole(control / "pid", std::to_string(::getpid()));
    report_status(control, data, ending);
  }

  avrel::test::eventually([&] { return ending.due(); }, {.limit = kLifetime});
  return ending.code;
}
