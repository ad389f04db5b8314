// The outside world a test runs in: a temporary root with the Windows folders the program reads.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"

namespace avrel::test {

// A fresh root from realpath(mkdtemp()), with LOCALAPPDATA, SystemRoot and WINDIR pointing inside
// it. Removed again at the end of the test.
class TestWorld {
 public:
  TestWorld();
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path local_app_data() const;  // LOCALAPPDATA
  std::filesystem::path data_dir() const;        // the program's data folder, created
  std::filesystem::path system_root() const;     // SystemRoot and WINDIR
  std::filesystem::path bin_dir() const;         // put in front of PATH
  // Copies the generated Fonts folder to WINDIR/Fonts: DejaVu Sans and Open Sans ExtraBold under
  // "segoeui.ttf" and "seguibli.ttf", and the project's icon font as "segmdl2.ttf".
  void install_fonts() const;

  // Installs a fake "xdg-open" on PATH that appends each argument it gets, one per line, to
  // the file returned by opened_log(); it exits with `exit_code`. For "steam://rungameid/1592190"
  // it also starts the fake game, as Steam would, once one is installed and unless
  // set_game_starts(false); for "steam://rungameid/250820" the fake SteamVR, the same way.
  void install_fake_xdg_open(int exit_code = 0);
  std::filesystem::path opened_log() const;
  // The lines recorded so far, waiting up to a few seconds for `count` of them.
  std::vector<std::string> wait_for_opened(size_t count) const;

  // The fake game (tests/support/fake_game): copied to `game_dir`/BONELAB_Steam_Windows64.exe, so
  // that the process check sees it under the game's name. When it starts it records what
  // "join.once" held, writes its status words to "join.status", and runs until told to stop. It
  // also ends by itself once this world's folder is gone or this process has ended, and after
  // three minutes in any case.
  //
  // The process check sees every process of the machine: ctest tests that start the fake game or
  // check that the game is closed must hold the resource lock "bonelab" (USES_GAME_PROCESS of
  // avrel_test_program), or one test's game would make another's check fail.
  std::filesystem::path install_fake_game(const std::filesystem::path& game_dir);
  void set_game_starts(bool starts);
  // Words the game writes in turn to "join.status" when it next starts, as the in-game module
  // reports its progress; until this is called, "connected" then "in-game".
  void set_fake_game_status_words(const std::vector<std::string>& words);
  // From the next start on, the game writes each word only once count_status_report() has been
  // called twice since the word before, so that a reader that reports after each read has surely
  // read every word, however slow the machine.
  void pace_fake_game_by_reports();
  void count_status_report();
  // Starts the installed game directly, without the link.
  void start_fake_game();
  // Waits up to a few seconds for the game to run, or to have ended; false when it did not.
  bool wait_for_fake_game(bool running) const;
  // Whether the process check sees the game, as the code under test would.
  bool fake_game_running() const;
  // Tells the game to exit with `exit_code` and waits until it has.
  void stop_fake_game(int exit_code = 0);
  // From the next start on, the game runs at least this long, told to stop or not: a launcher in
  // another process looks for it only every half second, and must see it.
  void set_fake_game_lifetime(std::chrono::milliseconds least);
  // What the game read from "join.once", once it has read it; nothing when it found no such file.
  std::optional<std::string> fake_game_join_text() const;
  std::filesystem::path fake_game_control() const;

  // The fake SteamVR: the fake game's program as "vrserver.exe" in its own control folder, so that
  // the process check sees SteamVR's server. It runs until told to stop, and ends by itself like
  // the game. The same resource lock applies.
  void install_fake_steamvr();
  void set_steamvr_starts(bool starts);
  void start_fake_steamvr();
  bool fake_steamvr_running() const;
  bool wait_for_fake_steamvr(bool running) const;
  void stop_fake_steamvr();
  std::filesystem::path fake_steamvr_control() const;

 private:
  void hold_owner_lock(const std::filesystem::path& control);

  std::filesystem::path root_;
  std::string old_path_;
  // Held shared while this world lives, one per fake program; each ends once it can take its own.
  std::vector<int> owner_locks_;
};

void write_file(const std::filesystem::path& path, std::string_view content);
std::string read_file(const std::filesystem::path& path);

// Exit code of a child process, and what it printed.
struct RunResult {
  int exit_code = -1;
  std::string output;
};
// Runs a program with arguments and waits for it; the environment is this process's.
RunResult run_program(const std::string& program, const std::vector<std::string>& args);
// Runs the shipped launcher.
RunResult run_launcher(const std::vector<std::string>& args);

// A clock that moves only when slept on or advanced, installed while it lives.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(
      std::chrono::system_clock::time_point start =
          std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
  ~FakeClock() override;
  std::chrono::system_clock::time_point now() override;
  std::chrono::steady_clock::time_point monotonic() override;
  void sleep_for(std::chrono::milliseconds duration) override;
  void advance(std::chrono::milliseconds duration);
  std::chrono::milliseconds slept() const;

  // Called on the sleeping thread after each sleep has moved the clock, with the duration slept:
  // where a test waits, in real time, for what another process must bring about meanwhile. Set it
  // before the code under test runs.
  std::function<void(std::chrono::milliseconds)> on_sleep;

 private:
  mutable std::mutex mutex_;
  std::chrono::system_clock::time_point wall_;
  std::chrono::milliseconds elapsed_{0};
};

}  // namespace avrel::test
