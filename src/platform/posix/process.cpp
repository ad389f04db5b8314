#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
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

extern char** environ;

namespace avrel::platform {
namespace {

std::string base_name(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Starts the program with its standard input on /dev/null; a program without a folder is looked
// up on PATH when `search_path` says so.
Result<pid_t> start_process(const std::string& program, const std::vector<std::string>& args,
                            bool search_path) {
  std::vector<std::string> store;
  store.push_back(program);
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const auto spawn = search_path ? ::posix_spawnp : ::posix_spawn;
  const int rc = spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail_os(rc);
  return pid;
}

}  // namespace

Status spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  auto started = start_process(program, args, true);
  if (!started) return fail(std::move(started.error()));
  const pid_t pid = *started;
  // Nobody waits for the child; a thread reaps it so that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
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
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

Result<std::vector<std::string>> running_image_names() {
  DIR* dir = ::opendir("/proc");
  if (!dir) return fail_os(errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string pid = entry->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // comm is cut at 15 characters, so the name comes from argv[0] and from the executable.
    std::ifstream cmdline("/proc/" + pid + "/cmdline", std::ios::binary);
    std::string argv0;
    std::getline(cmdline, argv0, '\0');
    if (!argv0.empty()) names.push_back(base_name(argv0));
    char target[4096];
    const ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0) {
      std::string exe(target, static_cast<size_t>(n));
      const std::string deleted = " (deleted)";
      if (exe.ends_with(deleted)) exe.resize(exe.size() - deleted.size());
      names.push_back(base_name(exe));
    }
  }
  ::closedir(dir);
  return names;
}

Status shell_open_link(const std::string& link) {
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
}

void exit_now(int code) {
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace avrel::platform
