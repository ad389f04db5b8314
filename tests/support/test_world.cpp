/*
 * Builds a throwaway folder tree that stands in for the Windows folders, and runs fake programs
 * that are steered through small files in their control folders. Constructing a TestWorld
 * redirects this process's environment, which the programs started later inherit. A fake must be
 * installed before it is started, since installing copies its program into place. Fakes run
 * detached from this process, so their state is learned by polling the process check rather than
 * by waiting on a child. FakeClock is separate from the folders: it puts itself in as the
 * program's clock while it lives.
 */
#include "support/test_world.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "core/desktop.h"
#include "core/files.h"
#include "setup/steam.h"
#include "support/waiting.h"

namespace avrel::test {
namespace fs = std::filesystem;

namespace {

// Whether the process lives and is no zombie.
bool process_alive(const std::string& pid) {
  // An empty pid, as read from a missing pid file, would turn the path into /proc/stat, the
  // figures of the whole machine.
  if (pid.empty()) return false;
  const std::string stat = read_file("/proc/" + pid + "/stat");
  // The process name stands in parentheses and may itself hold spaces or ')', so the search is for
  // the last one. In "42 (a) b) S 1" the state letter S is two characters after it. A process that
  // is gone reads as empty text and counts as dead.
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The marker that keeps a fake program's Steam link from starting it.
void set_started_by_link(const fs::path& control, bool starts) {
  // The xdg-open script tests only whether this file exists, so its content is empty. Removing a
  // marker that is not there is no error, so either setting can be repeated.
  const fs::path marker = control / "no-start";
  if (starts)
    fs::remove(marker);
  else
    write_file(marker, "");
}

// Starts a fake program with its control folder in the background, with no tie to this process.
void start_in_background(const std::string& exe, const fs::path& control) {
  // The "&" lets the shell return at once. Sending the fake's output to /dev/null matters as well:
  // if it kept the pipe that run_program reads, that read would last until the fake exits. Program
  // and folder go in as $0 and $1, so their spaces and quotes need no escaping.
  run_program("/bin/sh",
              {"-c", "\"$0\" \"$1\" </dev/null >/dev/null 2>&1 &", exe, control.string()});
}

bool seen_running(std::string_view image) {
  return is_process_running(image).value_or(false);
}

// Tells a fake program to exit and waits until the process check no longer sees it.
void stop_fake(const fs::path& control, std::string_view image, int exit_code) {
  // Leaving here keeps a "quit" file from lying around when no program is there to act on it.
  if (!seen_running(image)) return;
  write_file(control / "quit", std::to_string(exit_code));
  eventually([&] { return !seen_running(image); });
  fs::remove(control / "quit");
  // fake_game_join_text takes a pid file as the sign that the game has read its join text, so one
  // left from an earlier run would end that wait too soon.
  fs::remove(control / "pid");
}

}  // namespace

TestWorld::TestWorld() {
  std::string templ = (fs::temp_directory_path() / "avrel-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
  char* made = ::mkdtemp(templ.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  // The temporary folder may be reached through a symbolic link; the resolved path matches what
  // programs report after resolving theirs. The folders below are all derived from root_, so it
  // has to be set first.
  root_ = fs::canonical(made);
  fs::create_directories(local_app_data());
  fs::create_directories(system_root());
  fs::create_directories(bin_dir());
  ::setenv("LOCALAPPDATA", local_app_data().c_str(), 1);
  ::setenv("SystemRoot", system_root().c_str(), 1);
  ::setenv("WINDIR", system_root().c_str(), 1);
  const char* path = std::getenv("PATH");
  old_path_ = path ? path : "";
  ::setenv("PATH", (bin_dir().string() + ":" + old_path_).c_str(), 1);
}

TestWorld::~TestWorld() {
  // A game or SteamVR left running would make the next test's process checks fail.
  for (const auto& [control, image] : {std::pair(fake_game_control(), kBonelabImageName),
                                       std::pair(fake_steamvr_control(), kSteamVrImageName)}) {
    if (!seen_running(image)) continue;
    write_file(control / "quit", "0");
    // A fake that has only just started may have no pid file yet; then "quit" alone has to end it.
    // The check before the kill also keeps stoi from empty text, on which it would throw.
    const std::string pid = read_file(control / "pid");
    if (process_alive(pid)) ::kill(std::stoi(pid), SIGKILL);
    eventually([&] { return !seen_running(image); });
  }
  // Closing a descriptor gives up its shared lock, which is the sign for a fake that outlived the
  // loop above to end.
  for (int lock : owner_locks_) ::close(lock);
  ::setenv("PATH", old_path_.c_str(), 1);
  // The overload with an error code does not throw on a file it cannot remove; an exception
  // leaving a destructor would end the whole test program.
  std::error_code ignored;
  // A test may leave read-only or linked entries; remove_all does not follow links.
  fs::remove_all(root_, ignored);
}

fs::path TestWorld::local_app_data() const {
  return root_ / "Users/player/AppData/Local";
}

fs::path TestWorld::data_dir() const {
  fs::path d = local_app_data() / kDataFolderName;
  fs::create_directories(d);
  return d;
}

fs::path TestWorld::system_root() const {
  return root_ / "Windows";
}
fs::path TestWorld::bin_dir() const {
  return root_ / "bin";
}
void TestWorld::install_fonts() const {
  const fs::path fonts = system_root() / "Fonts";
  fs::create_directories(fonts);
  for (const char* file : {"segoeui.ttf", "seguibli.ttf", "segmdl2.ttf"})
    fs::copy_file(fs::path(AVREL_FONTS_DIR) / file, fonts / file,
                  fs::copy_options::overwrite_existing);
}

fs::path TestWorld::opened_log() const {
  return root_ / "opened.log";
}

// The script looks for the fakes and their "no-start" markers each time it runs, so a fake may be
// installed after it and the markers switched between two openings.
void TestWorld::install_fake_xdg_open(int exit_code) {
  // The game is started in the background with no tie to the opener, as Steam starts it.
  std::string text = R"sh(#!/bin/sh
for a in "$@"; do
  printf '%s\n' "$a" >> '@LOG@'
  if [ "$a" = steam://rungameid/1592190 ] && [ -f '@CTL@/exe' ] && [ ! -e '@CTL@/no-start' ]; then
    "$(cat '@CTL@/exe')" '@CTL@' </dev/null >/dev/null 2>&1 &
  fi
  if [ "$a" = steam://rungameid/250820 ] && [ -f '@VR@/vrserver.exe' ] && [ ! -e '@VR@/no-start' ]; then
    '@VR@/vrserver.exe' '@VR@' </dev/null >/dev/null 2>&1 &
  fi
done
exit @CODE@
)sh";
  // Replaces every occurrence, searching from the beginning each time, so a value must not contain
  // its own key or the loop would not end. The paths land inside single quotes in the script and
  // so must hold none themselves.
  auto put = [&](std::string_view key, const std::string& value) {
    for (size_t at; (at = text.find(key)) != std::string::npos;)
      text.replace(at, key.size(), value);
  };
  put("@LOG@", opened_log().string());
  put("@CTL@", fake_game_control().string());
  put("@VR@", fake_steamvr_control().string());
  put("@CODE@", std::to_string(exit_code));
  const fs::path script = bin_dir() / "xdg-open";
  write_file(script, text);
  fs::permissions(script, fs::perms::owner_all);
}

fs::path TestWorld::fake_game_control() const {
  return root_ / "fake-game";
}

fs::path TestWorld::install_fake_game(const fs::path& game_dir) {
  const fs::path exe = game_dir / kBonelabExe;
  fs::create_directories(game_dir);
  fs::copy_file(AVREL_FAKE_GAME_EXE, exe, fs::copy_options::overwrite_existing);
  fs::permissions(exe, fs::perms::owner_all);
  // The test chooses where the game lies, so its path is recorded for the script and for
  // start_fake_game to find.
  write_file(fake_game_control() / "exe", exe.string());
  hold_owner_lock(fake_game_control());
  return exe;
}

void TestWorld::hold_owner_lock(const fs::path& control) {
  const fs::path lock = control / "owner.lock";
  // A second install into the same control folder keeps the lock already held instead of opening
  // another descriptor.
  if (fs::exists(lock)) return;
  fs::create_directories(control);
  // Not inherited by the programs a test starts: only this process keeps the fake alive.
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 || ::flock(fd, LOCK_SH) != 0) throw std::runtime_error("cannot lock " + lock.string());
  owner_locks_.push_back(fd);
}

fs::path TestWorld::fake_steamvr_control() const {
  return root_ / "fake-steamvr";
}

void TestWorld::install_fake_steamvr() {
  // The program sits in its own control folder under a fixed name, so unlike the game it needs no
  // "exe" record.
  const fs::path exe = fake_steamvr_control() / "vrserver.exe";
  fs::create_directories(fake_steamvr_control());
  fs::copy_file(AVREL_FAKE_GAME_EXE, exe, fs::copy_options::overwrite_existing);
  fs::permissions(exe, fs::perms::owner_all);
  hold_owner_lock(fake_steamvr_control());
}

void TestWorld::set_steamvr_starts(bool starts) {
  set_started_by_link(fake_steamvr_control(), starts);
}

void TestWorld::start_fake_steamvr() {
  start_in_background((fake_steamvr_control() / "vrserver.exe").string(), fake_steamvr_control());
}

bool TestWorld::fake_steamvr_running() const {
  return seen_running(kSteamVrImageName);
}

bool TestWorld::wait_for_fake_steamvr(bool running) const {
  return eventually([&] { return fake_steamvr_running() == running; });
}

void TestWorld::stop_fake_steamvr() {
  stop_fake(fake_steamvr_control(), kSteamVrImageName, 0);
}

void TestWorld::set_fake_game_lifetime(std::chrono::milliseconds least) {
  write_file(fake_game_control() / "lifetime", std::to_string(least.count()));
}

void TestWorld::pace_fake_game_by_reports() {
  write_file(fake_game_control() / "reports", "0");
}

void TestWorld::count_status_report() {
  const fs::path count = fake_game_control() / "reports";
  // A missing file reads as empty text, which atol turns into 0, so the first report gives 1.
  // Reading and writing back are separate steps, so calls must not overlap: two that both read 4
  // would both write 5.
  const long seen = std::atol(read_file(count).c_str());
  // Replaced in one step: the game must never read half a number.
  write_file(count.string() + ".next", std::to_string(seen + 1));
  fs::rename(count.string() + ".next", count);
}

void TestWorld::set_game_starts(bool starts) {
  set_started_by_link(fake_game_control(), starts);
}

void TestWorld::set_fake_game_status_words(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += w + "\n";
  write_file(fake_game_control() / "status-words", text);
}

void TestWorld::start_fake_game() {
  start_in_background(read_file(fake_game_control() / "exe"), fake_game_control());
}

// The process check sees the game before its first instruction runs, so the check decides whether
// it runs; its pid file says only that it has read "join.once".
bool TestWorld::fake_game_running() const {
  return seen_running(kBonelabImageName);
}

bool TestWorld::wait_for_fake_game(bool running) const {
  return eventually([&] { return fake_game_running() == running; });
}

void TestWorld::stop_fake_game(int exit_code) {
  stop_fake(fake_game_control(), kBonelabImageName, exit_code);
}

std::optional<std::string> TestWorld::fake_game_join_text() const {
  // The result is not looked at: when no pid file appears within the default 10 s, a game that
  // never started gives the same empty answer as one that found no join file.
  eventually([&] { return fs::exists(fake_game_control() / "pid"); });
  const fs::path seen = fake_game_control() / "join-seen";
  if (!fs::exists(seen)) return std::nullopt;
  return read_file(seen);
}

std::vector<std::string> TestWorld::wait_for_opened(size_t count) const {
  std::vector<std::string> lines;
  // Each look reads the whole log afresh, hence the clear. When the limit passes, the lines found
  // so far are returned, so the caller must check how many there are.
  eventually(
      [&] {
        lines.clear();
        std::ifstream in(opened_log());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines.size() >= count;
      },
      {.limit = std::chrono::seconds(5)});
  return lines;
}

void write_file(const fs::path& path, std::string_view content) {
  // A bare file name has no parent, and an empty path is nothing to create.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives empty text, not an error; process_alive and
// count_status_report rely on that.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args) {
  std::string command;
  auto quote = [](const std::string& s) {
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
    // quote added and the text opened again: it's becomes 'it'\''s'.
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  command = quote(program);
  for (const auto& a : args) command += " " + quote(a);
  command += " 2>&1 </dev/null";
  RunResult r;
  FILE* pipe = ::popen(command.c_str(), "r");
  // Here exit_code is still -1, which no finished program yields.
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  const int status = ::pclose(pipe);
  // Death by a signal is reported the way a shell does it: SIGKILL, number 9, gives 137.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

RunResult run_launcher(const std::vector<std::string>& args) {
  return run_program(AVREL_LAUNCHER_EXE, args);
}

FakeClock::FakeClock(std::chrono::system_clock::time_point start) : wall_(start) {
  set_clock(this);
}
FakeClock::~FakeClock() {
  // No earlier clock is put back, so the lifetimes of two fake clocks must not overlap.
  set_clock(nullptr);
}

std::chrono::system_clock::time_point FakeClock::now() {
  std::lock_guard lock(mutex_);
  return wall_;
}

std::chrono::steady_clock::time_point FakeClock::monotonic() {
  std::lock_guard lock(mutex_);
  // Counts from zero, not from the wall clock's start, so the two clocks share only their rate.
  return std::chrono::steady_clock::time_point(elapsed_);
}

void FakeClock::sleep_for(std::chrono::milliseconds duration) {
  // advance has released the mutex by the time on_sleep runs, so the callback can read or advance
  // this clock without a deadlock.
  advance(duration);
  if (on_sleep) on_sleep(duration);
  // Lets other threads run, as a real sleep would.
  std::this_thread::yield();
}

void FakeClock::advance(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  wall_ += duration;
  elapsed_ += duration;
}

std::chrono::milliseconds FakeClock::slept() const {
  std::lock_guard lock(mutex_);
  // Time moved by advance counts too: a sleep of 500 ms and an advance of 250 ms give 750 ms.
  return elapsed_;
}

}  // namespace avrel::test
