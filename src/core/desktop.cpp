/*
 * Sends links and folders to the platform's shell calls, and answers whether a program runs by
 * searching a fresh list of image names.
 */
#include "core/desktop.h"

#include <string>

#include "core/ascii.h"
#include "platform/process.h"

namespace avrel {

Status open_target(std::string_view target) {
  const std::string text(target);
  if (text.starts_with("https://") || text.starts_with("steam://"))
    return platform::shell_open_link(text);
  return platform::shell_open_folder(text);
}

Result<bool> is_process_running(std::string_view image_name) {
  auto names = platform::running_image_names();
  if (!names) return fail(std::move(names.error()));
  // The extension is added here, so "Notepad" is looked up as "notepad.exe".
  const std::string wanted = ascii_lower(image_name) + ".exe";
  for (const auto& name : *names)
    if (ascii_lower(name) == wanted) return true;
  return false;
}

Status ensure_game_closed() {
  auto running = is_process_running(kBonelabImageName);
  // A failed listing blocks the operation too, since the game might be running.
  if (!running) return fail(std::move(running.error()));
  if (*running) return fail("Ferme BONELAB avant cette opération.");
  return {};
}

}  // namespace avrel
