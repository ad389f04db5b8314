#include "support/fake_powershell.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace avrel::test {
namespace fs = std::filesystem;

FakePowerShell::FakePowerShell(const TestWorld& world)
    : program_(world.system_root() / "System32/WindowsPowerShell/v1.0/powershell.exe") {
  fs::create_directories(program_.parent_path());
  fs::copy_file(AVREL_FAKE_POWERSHELL_EXE, program_, fs::copy_options::overwrite_existing);
  fs::permissions(program_, fs::perms::owner_all);
}

void FakePowerShell::set_player_accepts(bool accepts) const {
  // Only the marker's presence counts, so it is empty; removing an absent one is no error.
  const fs::path marker = program_.parent_path() / "refuse";
  if (accepts)
    fs::remove(marker);
  else
    write_file(marker, "");
}

std::vector<PowerShellRun> FakePowerShell::runs() const {
  std::vector<PowerShellRun> runs;
  // Before the first run there is no log, and the list comes back empty.
  std::ifstream log(program_.parent_path() / "runs.jsonl");
  for (std::string line; std::getline(log, line);) {
    const auto j = nlohmann::json::parse(line);
    runs.push_back({j["args"].get<std::vector<std::string>>(), j["installer"].get<std::string>(),
                    j["well_formed"].get<bool>(), j["installer_found"].get<bool>()});
  }
  return runs;
}

}  // namespace avrel::test
