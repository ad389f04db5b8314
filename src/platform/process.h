// Starting programs and looking at the running ones.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "platform/fs.h"
#include "platform/native_handle.h"

namespace avrel::platform {

// Starts a program with an argument vector (never through a shell) and does not wait for it; the
// child is reaped in the background. A program without a folder is looked up on PATH.
Status spawn_detached(const std::string& program, const std::vector<std::string>& args);

// A program started by `spawn_piped_session`. Dropping the handle neither stops nor waits for the
// program: one that has not been seen to end is still reaped when it does, so that it never
// lingers as a zombie.
class ChildProcess {
 public:
  ChildProcess(ChildProcess&& other) noexcept
      : handle_(std::exchange(other.handle_, kNoHandle)),
        input_(std::move(other.input_)),
        exit_code_(other.exit_code_) {}
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // The writing end of the program's standard input, the first time; a closed file after that.
  // Closing it ends the program's input.
  File take_input() { return std::move(input_); }
  // The program's exit code once it has ended (128 + the signal's number when a signal ended it);
  // nothing while it runs. Never waits.
  Result<std::optional<int>> exit_code();

 private:
  friend struct NativeAccess;
  ChildProcess(NativeHandle handle, File input) : handle_(handle), input_(std::move(input)) {}
  void release();
  NativeHandle handle_ = kNoHandle;
  File input_;
  std::optional<int> exit_code_;
};

// Starts a program with an argument vector (never through a shell) in a session of its own, so
// that it outlives this process and a hang-up of its terminal. Its standard input is a new pipe
// whose writing end the handle holds; its standard output and error go to the null device; no
// other descriptor of this process reaches it.
Result<ChildProcess> spawn_piped_session(const std::filesystem::path& program,
                                         const std::vector<std::string>& args);

// This process's standard input, as a file of its own (closing it leaves the standard input open).
Result<File> standard_input();

// Starts the program at that path with an argument vector (never through a shell), its standard
// input not connected and no console window, and waits for it to end. Gives its exit code (128
// plus the signal's number when a signal ended it).
Result<int> run_and_wait(const std::filesystem::path& program,
                         const std::vector<std::string>& args);

// The image names (file names, ".exe" included where they have it) of the running processes.
Result<std::vector<std::string>> running_image_names();

// Opens an https:// or steam:// link the way the desktop does.
Status shell_open_link(const std::string& link);
// Shows a folder in the desktop's file browser.
Status shell_open_folder(const std::string& folder);

// The path of this program's own executable.
Result<std::filesystem::path> current_executable();

// Prepares the process: broken pipes become errors instead of signals, no variable makes the
// TLS library write its secrets to a file, and large freed blocks go back to the system.
void init_process();

// Ends the process at once, running no destructor of globals that detached threads may still use.
[[noreturn]] void exit_now(int code);

}  // namespace avrel::platform
