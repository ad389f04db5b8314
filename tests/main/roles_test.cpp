/*
 * Checks how the command line selects the launcher's role, where choose_role goes by an exact
 * match of the second element and wants_modules separately accepts "--modules" there or further
 * on.
 */
#include "main/roles.h"

#include <gtest/gtest.h>

namespace avrel {
namespace {

TEST(Roles, SecondElementAloneDecides) {
  struct Case {
    std::vector<std::string> args;
    Role role;
    bool modules;
  };
  // Whatever is not recognised gives the window role, including an empty list, so the second
  // element may not be read before the size is known. Letter case and a trailing space both
  // prevent a match.
  const Case cases[] = {
      {{"launcher"}, Role::window, false},
      {{}, Role::window, false},
      {{"launcher", "--watch"}, Role::watcher, false},
      {{"launcher", "--verify"}, Role::check, false},
      {{"launcher", "--verify", "--modules"}, Role::check, true},
      {{"launcher", "--verify", "x", "y", "--modules"}, Role::check, true},
      {{"launcher", "--modules", "--verify"}, Role::window, true},
      {{"launcher", "x", "--watch"}, Role::window, false},
      {{"launcher", "x", "--verify"}, Role::window, false},
      {{"launcher", "--WATCH"}, Role::window, false},
      {{"launcher", "--Verify"}, Role::window, false},
      {{"launcher", "--watch "}, Role::window, false},
      {{"launcher", "--verify", "--Modules"}, Role::check, false},
      {{"launcher", "--play"}, Role::window, false},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(choose_role(c.args), c.role) << line;
    EXPECT_EQ(wants_modules(c.args), c.modules) << line;
  }
}

}  // namespace
}  // namespace avrel
