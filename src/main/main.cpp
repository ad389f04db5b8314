#include <string>
#include <vector>

#include "main/roles.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  avrel::platform::init_process();
  const std::vector<std::string> args(argv, argv + argc);
  // Detached workers may still use globals, so no destructor of them runs at the end.
  avrel::platform::exit_now(avrel::run_role(args));
}
