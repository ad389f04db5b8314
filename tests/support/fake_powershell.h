// The fake PowerShell of a test world (tests/support/fake_powershell): what it was asked to run,
// and whether the player grants the elevation it asks for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace avrel::test {

struct PowerShellRun {
  std::vector<std::string> args;
  std::string installer;     // read back out of the command text, the quoting undone
  bool well_formed = false;  // the command was exactly the launcher's, nothing after the path
  bool installer_found = false;
};

class FakePowerShell {
 public:
  // Installs it at %SystemRoot%/System32/WindowsPowerShell/v1.0/powershell.exe.
  explicit FakePowerShell(const TestWorld& world);

  const std::filesystem::path& program() const { return program_; }
  // The player grants the elevation (the runtime gets registered) or refuses it.
  void set_player_accepts(bool accepts) const;
  std::vector<PowerShellRun> runs() const;

 private:
  std::filesystem::path program_;
};

}  // namespace avrel::test
