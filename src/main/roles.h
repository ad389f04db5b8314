// The three roles of the one executable, and the written forms of their outcomes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace avrel {

enum class Role { window, watcher, check };

// The second element alone decides, byte for byte.
Role choose_role(const std::vector<std::string>& args);
// "--modules" anywhere on the line.
bool wants_modules(const std::vector<std::string>& args);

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

// The text between double quotation marks, with quotes, backslashes and control characters escaped.
std::string quoted_text(std::string_view text);
// "Ok(\"…\")" or "Err(…)" with the causes under "Caused by:".
std::string check_file_text(const Result<std::string>& outcome);

// Runs the role for this command line and gives the process exit code.
int run_role(const std::vector<std::string>& args);

}  // namespace avrel
