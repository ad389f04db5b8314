#include "main/roles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/files.h"
#include "main/check.h"
#include "main/role_targets.h"

namespace avrel {

Role choose_role(const std::vector<std::string>& args) {
  if (args.size() < 2) return Role::window;
  if (args[1] == "--watch") return Role::watcher;
  if (args[1] == "--verify") return Role::check;
  return Role::window;
}

bool wants_modules(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--modules") != args.end();
}

std::string check_report_line(const CheckValues& v) {
  return "relay=" + v.relay.dump() + " packs=" + std::to_string(v.packs) +
         " avatars=" + std::to_string(v.avatars) + " slots=" + v.slots.dump() +
         " photo=" + (v.photo ? "true" : "false") + " mods=" + std::to_string(v.mods) +
         " game=" + v.game;
}

std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string check_file_text(const Result<std::string>& outcome) {
  if (outcome) return "Ok(" + quoted_text(*outcome) + ")";
  return "Err(" + outcome.error().report_text() + ")";
}

int run_role(const std::vector<std::string>& args) {
  const std::filesystem::path data = app_data_dir();
  std::error_code ignored;
  std::filesystem::create_directories(data, ignored);

  switch (choose_role(args)) {
    case Role::watcher: {
      auto done = run_watcher_role();
      if (done) return 0;
      (void)write_atomic(data / "kiln-watch-error.txt", done.error().chain_text());
      return 1;
    }
    case Role::check: {
      const auto outcome = run_check(wants_modules(args));
      (void)write_atomic(data / "kiln-check.txt", check_file_text(outcome));
      return outcome ? 0 : 1;
    }
    case Role::window: {
      start_window_background_work();
      auto done = run_window_role(args);
      if (!done) (void)write_atomic(data / "kiln-window-error.txt", done.error().message());
      return 0;
    }
  }
  return 0;
}

}  // namespace avrel
