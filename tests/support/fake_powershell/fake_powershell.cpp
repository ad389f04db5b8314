// Stands in for Windows PowerShell in tests, installed as
// %SystemRoot%/System32/WindowsPowerShell/v1.0/powershell.exe. It reads the command text as
// PowerShell would for the one command the launcher sends:
//
//   Start-Process -FilePath '<installer>' -Verb RunAs -ArgumentList '/install','/passive',
//   '/norestart' -Wait
//
// The single-quoted string ends at the first of ' ‘ ’ ‚ ‛ that is not followed by another of them;
// a pair of them stands for the second. Whatever follows the string must be the rest of that
// command exactly, or the text would have run something else.
//
// Each run appends one JSON line to "runs.jsonl" beside the program: its arguments, the installer
// path read back, whether the rest of the command was exactly the expected one, and whether the
// installer file exists. When "refuse" lies beside the program, the player refused the elevation:
// nothing is registered and the exit code is 1. Otherwise the Visual C++ runtime is registered as
// installed, as its installer would.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/posix/registry_store.h"
#include "setup/steam.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "Start-Process -FilePath '";
constexpr std::string_view kRest =
    " -Verb RunAs -ArgumentList '/install','/passive','/norestart' -Wait";

// The length of the quotation mark that starts `text`, 0 when it starts with none.
size_t quote_at(std::string_view text) {
  if (text.starts_with('\'')) return 1;
  for (std::string_view q : {"\u2018", "\u2019", "\u201A", "\u201B"})
    if (text.starts_with(q)) return q.size();
  return 0;
}

struct Parsed {
  std::string path;
  bool exact = false;  // the text after the string is the expected rest
};

std::optional<Parsed> parse(std::string_view command) {
  if (!command.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = command.substr(kPrefix.size());
  Parsed parsed;
  for (;;) {
    if (rest.empty()) return std::nullopt;  // the string never ends
    const size_t q = quote_at(rest);
    if (q == 0) {
      parsed.path.push_back(rest.front());
      rest.remove_prefix(1);
      continue;
    }
    const size_t second = quote_at(rest.substr(q));
    if (second == 0) {
      rest.remove_prefix(q);
      break;
    }
    parsed.path.append(rest.substr(q, second));
    rest.remove_prefix(q + second);
  }
  parsed.exact = rest == kRest;
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = argv[0];
  const fs::path folder = self.parent_path();
  nlohmann::json run;
  run["args"] = nlohmann::json::array();
  for (int i = 1; i < argc; ++i) run["args"].push_back(argv[i]);

  const auto parsed = argc == 5 ? parse(argv[4]) : std::nullopt;
  const bool well_formed = parsed && parsed->exact;
  run["installer"] = parsed ? parsed->path : "";
  run["well_formed"] = well_formed;
  std::error_code ec;
  run["installer_found"] = parsed && fs::is_regular_file(parsed->path, ec);
  {
    std::ofstream log(folder / "runs.jsonl", std::ios::app);
    log << run.dump() << "\n";
  }
  if (!well_formed || !run["installer_found"].get<bool>()) return 2;
  if (fs::exists(folder / "refuse")) return 1;

  using avrel::platform::RegistryHive;
  const auto hive = RegistryHive::local_machine;
  if (!avrel::platform::write_registry_value(hive, avrel::kVcRuntimeKey, "Installed",
                                             avrel::platform::kRegDword, "1") ||
      !avrel::platform::write_registry_value(hive, avrel::kVcRuntimeKey, "Version",
                                             avrel::platform::kRegSz, "v14.44.35211.00"))
    return 3;
  return 0;
}
