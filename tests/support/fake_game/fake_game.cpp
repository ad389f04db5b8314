// Stands in for BONELAB and its in-game module in tests. Installed as
// <game folder>/BONELAB_Steam_Windows64.exe, so that the /proc scan lists it under the game's image
// name, and started by the fake xdg-open (or by a test) with its control folder as only argument.
//
// The control folder, all written by TestWorld:
//   pid           written by the game once it has looked at "join.once"
//   join-seen     the text the game read from "join.once" (absent when there was none)
//   status-words  words written in turn to "join.status", one per line, 50 ms apart
//   quit          the game exits once this appears, with the code the file holds
// The game also exits when the control folder disappears, and after ten minutes in any case, so
// that a crashed test leaves nothing running for long.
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

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!fs::exists(control)) return 0;
    if (fs::exists(control / "quit")) return std::atoi(read_all(control / "quit").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 3;
}
