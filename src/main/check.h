// The check mode: the backend, sign-in, package-list, solo-mods and game-folder steps, once, and
// the report it writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace avrel {

// The report line, or the first step's failure.
Result<std::string> run_check(bool with_modules);

// What the check mode gathered, for its report line.
struct CheckValues {
  nlohmann::json relay;  // null when missing
  uint64_t packs = 0;
  uint64_t avatars = 0;
  nlohmann::json slots;  // null when missing
  bool photo = false;
  uint64_t mods = 0;
  std::string game;
};
std::string check_report_line(const CheckValues& values);

// The text between double quotation marks, with quotes, backslashes and control characters
// escaped (escaped_text).
std::string quoted_text(std::string_view text);
// "Ok(\"…\")" or "Err(…)" with the causes under "Caused by:".
std::string check_file_text(const Result<std::string>& outcome);

// The last steps, with what the earlier ones gathered: counts the solo mods installed in "Mods",
// finds BONELAB's folder through Steam, and forms the report line.
Result<std::string> finish_check(CheckValues values);

}  // namespace avrel
