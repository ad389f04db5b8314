/*
 * Checks registry reads by writing values into a throwaway world with set_registry_value, then
 * opening the key and reading it back as text or number. The world must exist before the first
 * write, because the store lies under the system root it provides. The first argument of a write
 * picks the hive: true is local_machine, false is current_user. Failed reads carry errno codes,
 * ENOENT for what is absent and EINVAL for a value of another type.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix/registry_store.h"
#include "platform/registry.h"
#include "support/fake_steam.h"
#include "support/test_world.h"

namespace avrel {
namespace {
using platform::open_registry_key;
using platform::RegistryHive;

constexpr std::string_view kKey = "SOFTWARE\\Test\\Values";

TEST(Registry, ReadsTextValuesOfEachStringType) {
  test::TestWorld world;
  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs, which a plain literal would lose at the first one.
  // Trailing NULs are dropped on reading.
  test::set_registry_value(true, kKey, "Plain", "REG_SZ", "C:/Steam\0\0"s);
  // The variable comes back as written, so expanding it is left to the caller.
  test::set_registry_value(true, kKey, "Expand", "REG_EXPAND_SZ", "%SystemRoot%\\x");
  // The NUL between two entries is read as a newline, and the closing ones vanish.
  test::set_registry_value(true, kKey, "Multi", "REG_MULTI_SZ", "one\0two\0\0"s);
  test::set_registry_value(true, kKey, "Empty", "REG_SZ", "");
  auto key = open_registry_key(RegistryHive::local_machine, kKey);
  ASSERT_TRUE(key) << key.error().message();
  // The "?" fallback tells a failed read from a value that is present but empty.
  EXPECT_EQ(key->text_value("Plain").value_or("?"), "C:/Steam");
  EXPECT_EQ(key->text_value("Expand").value_or("?"), "%SystemRoot%\\x");
  EXPECT_EQ(key->text_value("Multi").value_or("?"), "one\ntwo");
  EXPECT_EQ(key->text_value("Empty").value_or("?"), "");
}

TEST(Registry, NamesMatchIgnoringLetterCase) {
  test::TestWorld world;
  test::set_registry_value(false, "Software\\Valve\\Steam", "SteamPath", "REG_SZ", "/s");
  test::set_registry_value(false, "SOFTWARE\\VALVE\\Steam", "Other", "REG_DWORD", "7");
  auto key = open_registry_key(RegistryHive::current_user, "software\\valve\\STEAM");
  ASSERT_TRUE(key) << key.error().message();
  EXPECT_EQ(key->text_value("steampath").value_or("?"), "/s");
  EXPECT_EQ(key->dword_value("OTHER").value_or(0), 7u);
  // Both writes landed in the one key.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                              platform::registry_hive_dir(RegistryHive::current_user)),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Registry, MissingKeysValuesAndWrongTypesAreSystemErrors) {
  test::TestWorld world;
  test::set_registry_value(true, kKey, "Number", "REG_DWORD", "1");
  test::set_registry_value(true, kKey, "Text", "REG_SZ", "1");
  test::set_registry_value(true, kKey, "Binary", "REG_BINARY", "1");
  // A subkey shares its parent's name space on disk, yet asking for "Sub" as a value must report
  // it as absent.
  test::set_registry_value(true, std::string(kKey) + "\\Sub", "X", "REG_SZ", "1");

  auto missing = open_registry_key(RegistryHive::local_machine, "SOFTWARE\\Nothing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().os_error(), ENOENT);
  EXPECT_FALSE(open_registry_key(RegistryHive::current_user, kKey)) << "hives are apart";
  // Taken as a file path this would climb to SOFTWARE, which exists, so the refusal shows that
  // ".." is not followed.
  EXPECT_FALSE(open_registry_key(RegistryHive::local_machine, "SOFTWARE\\Test\\Values\\..\\.."));

  auto key = open_registry_key(RegistryHive::local_machine, kKey);
  ASSERT_TRUE(key);
  struct Case {
    const char* name;
    bool as_text;
    int error;
  } cases[] = {
      {"Absent", true, ENOENT}, {"Absent", false, ENOENT}, {"Sub", true, ENOENT},
      {"Number", true, EINVAL}, {"Text", false, EINVAL},   {"Binary", true, EINVAL},
  };
  for (const auto& c : cases) {
    const Error e = c.as_text ? key->text_value(c.name).error() : key->dword_value(c.name).error();
    EXPECT_EQ(e.os_error(), c.error) << c.name;
    EXPECT_EQ(e.message(), Error::system(c.error).message()) << c.name;
  }
  // The same value reads well as a number, so its EINVAL above came from the type asked for.
  EXPECT_EQ(key->dword_value("Number").value_or(0), 1u);
}

TEST(Registry, NoSystemRootMeansNoKeys) {
  test::TestWorld world;
  test::set_registry_value(true, kKey, "Text", "REG_SZ", "1");
  const std::string saved = world.system_root().string();
  ::unsetenv("SystemRoot");
  // The variable is restored right after this call and before the asserts, since a failing ASSERT
  // returns early and would leave it unset for later tests in the process.
  auto key = open_registry_key(RegistryHive::local_machine, kKey);
  ::setenv("SystemRoot", saved.c_str(), 1);
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().os_error(), ENOENT);
}

}  // namespace
}  // namespace avrel
