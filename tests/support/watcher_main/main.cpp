// The main of the test programs whose play flow starts "/proc/self/exe --watch" as its watcher: in
// a test, the program itself. Started so, it runs the launcher's watcher role; otherwise its tests,
// under the machine-wide game lock, which the watcher must not wait for since the tests that start
// it hold it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/roles.h"
#include "platform/process.h"
#include "support/game_lock/game_lock.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (avrel::choose_role(args) == avrel::Role::watcher) {
    avrel::platform::init_process();
    avrel::platform::exit_now(avrel::run_role(args));
  }
  avrel::test::hold_machine_game_lock();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
