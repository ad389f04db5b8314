// Starting programs and looking at the running ones.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"

namespace avrel::platform {

// Starts a program with an argument vector (never through a shell) and does not wait for it; the
// child is reaped in the background. A program without a folder is looked up on PATH.
Status spawn_detached(const std::string& program, const std::vector<std::string>& args);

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

// Prepares the process: broken pipes become errors instead of signals, and no variable makes the
// TLS library write its secrets to a file.
void init_process();

// Ends the process at once, running no destructor of globals that detached threads may still use.
[[noreturn]] void exit_now(int code);

}  // namespace avrel::platform
