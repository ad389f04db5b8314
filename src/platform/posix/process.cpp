#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/ascii.h"

extern char** environ;

namespace avrel::platform {
namespace {

std::string base_name(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Nobody waits for the child any more; a thread reaps it so that it leaves no zombie behind.
void reap_in_background(pid_t pid) {
  // The thread captures the pid by value and touches no object, so it may outlive the handle that
  // gave it up.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// A wait status as an exit code: 128 + the signal's number when a signal ended the program.
int exit_code_of(int status) {
  // A program killed by SIGKILL, signal 9, gives 137, the same as one that exits with 137 itself.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The program path and its arguments as the argument vector of a new program.
struct ArgumentVector {
  ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
    store.push_back(program);
    store.insert(store.end(), args.begin(), args.end());
    // The pointers lead into the strings of store, so store must be complete first and stay
    // unchanged until the spawn call returns.
    for (auto& a : store) pointers.push_back(a.data());
    pointers.push_back(nullptr);
  }
  std::vector<std::string> store;
  std::vector<char*> pointers;
};

// Starts the program with its standard input on /dev/null; a program without a folder is looked
// up on PATH when `search_path` says so.
Result<pid_t> start_process(const std::string& program, const std::vector<std::string>& args,
                            bool search_path) {
  ArgumentVector argv(program, args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // Even posix_spawnp skips the PATH search when the name contains a slash.
  const auto spawn = search_path ? ::posix_spawnp : ::posix_spawn;
  const int rc = spawn(&pid, program.c_str(), &actions, nullptr, argv.pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn calls return the error number itself, so errno is not consulted.
  if (rc != 0) return fail_os(rc);
  return pid;
}

}  // namespace

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // Gives up the old child first: its input is closed, and it is reaped if its end was not seen.
    release();
    handle_ = std::exchange(other.handle_, kNoHandle);
    input_ = std::move(other.input_);
    exit_code_ = other.exit_code_;
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  release();
}

void ChildProcess::release() {
  input_.close();
  // With an exit code known, the child has already been waited for and its pid may belong to
  // another process, so it must not be waited for again.
  if (handle_ != kNoHandle && !exit_code_) reap_in_background(static_cast<pid_t>(handle_));
  handle_ = kNoHandle;
}

Result<std::optional<int>> ChildProcess::exit_code() {
  // The stored code answers later calls, since a second waitpid on a reaped child would fail with
  // ECHILD. A moved-from handle gives whatever code it had, or nothing.
  if (exit_code_ || handle_ == kNoHandle) return exit_code_;
  int status = 0;
  pid_t done;
  while ((done = ::waitpid(static_cast<pid_t>(handle_), &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (done < 0) return fail_os(errno);
  // WNOHANG makes waitpid return 0 while the child is still running.
  if (done == 0) return std::nullopt;
  exit_code_ = exit_code_of(status);
  return exit_code_;
}

Result<ChildProcess> spawn_piped_session(const std::filesystem::path& program,
                                         const std::vector<std::string>& args) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return fail_os(errno);
  // This process's reading end closes on return, so that once the child's copies are gone a write
  // fails with EPIPE instead of filling a pipe nobody reads.
  File reading = NativeAccess::adopt<File>(pipe_ends[0]);
  File writing = NativeAccess::adopt<File>(pipe_ends[1]);
  ArgumentVector argv(program.string(), args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the order added. The pipe must reach 0 first: its reading end could
  // itself be number 1 or 2, which the next two replace, or 3 and above, which the last one
  // closes. The duplicate at 0 does not inherit close-on-exec.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Every descriptor of ours is opened close-on-exec, but a library's might not be.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, and init_process ignores SIGPIPE; the child gets
  // the default action back, and an empty signal mask.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The two signal sets take effect only with their flags set here.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv.store.front().c_str(), &actions, &attributes,
                               argv.pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail_os(rc);
  return NativeAccess::adopt<ChildProcess>(pid, std::move(writing));
}

Result<File> standard_input() {
  // The duplicate gets the lowest free number and shares its read position with descriptor 0.
  const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return fail_os(errno);
  return NativeAccess::adopt<File>(fd);
}

Status spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  auto started = start_process(program, args, true);
  if (!started) return fail(std::move(started.error()));
  // From here on only a failure to start can be reported; the exit code is dropped.
  reap_in_background(*started);
  return {};
}

Result<int> run_and_wait(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
  auto pid = start_process(program.string(), args, false);
  if (!pid) return fail(std::move(pid.error()));
  int status = 0;
  while (::waitpid(*pid, &status, 0) < 0) {
    if (errno != EINTR) return fail_os(errno);
  }
  return exit_code_of(status);
}

Result<std::vector<std::string>> running_image_names() {
  DIR* dir = ::opendir("/proc");
  if (!dir) return fail_os(errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string pid = entry->d_name;
    // Process folders are named by pid, which leaves out entries such as "self" and "meminfo".
    if (!is_ascii_digits(pid)) continue;
    // comm is cut at 15 characters, so the name comes from argv[0] and from the executable.
    std::ifstream cmdline("/proc/" + pid + "/cmdline", std::ios::binary);
    std::string argv0;
    std::getline(cmdline, argv0, '\0');
    // A process may add two names, one or none: it can end during the scan, a kernel thread has an
    // empty cmdline, and the exe link of another user's process may be unreadable. Such gaps are
    // skipped, not reported.
    if (!argv0.empty()) names.push_back(base_name(argv0));
    char target[4096];
    const ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0) {
      std::string exe(target, static_cast<size_t>(n));
      const std::string deleted = " (deleted)";
      // The kernel adds this suffix once the executable's file is removed or replaced:
      // "/usr/bin/foo (deleted)" gives "foo".
      if (exe.ends_with(deleted)) exe.resize(exe.size() - deleted.size());
      names.push_back(base_name(exe));
    }
  }
  ::closedir(dir);
  return names;
}

Status shell_open_link(const std::string& link) {
  // The link travels as one argument, so characters special to a shell have no effect.
  return spawn_detached("xdg-open", {link});
}

Status shell_open_folder(const std::string& folder) {
  return spawn_detached("xdg-open", {folder});
}

Result<std::filesystem::path> current_executable() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail_os(ec.value());
  return p;
}

void init_process() {
  ::signal(SIGPIPE, SIG_IGN);
  // The HTTP client clears it too, before its first use; here, while no other thread can be
  // reading the environment.
  ::unsetenv("SSLKEYLOGFILE");
  // Blocks of 1 MiB and more get pages of their own, given back when freed. The allocator would
  // otherwise raise that bar past the 12 MB of a decoded preview once one is freed, and keep each
  // later picture in the pool of the short-lived thread that decoded it.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

void exit_now(int code) {
  // _exit does not flush stdio buffers, so pending output is written out first.
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace avrel::platform
