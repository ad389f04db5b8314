/*
 * Checks how Steam folders are found from registry values and Steam's text files, and how the VC
 * runtime and the active OpenXR runtime are read from the registry. The first tests feed text
 * straight to the line and path helpers. The fixture tests build a fake Steam inside a test world,
 * then ask find_steam_app_dir for an app and compare the folder or the error text. The remaining
 * tests write registry values by hand and read them back through the code under test. Each
 * registry or folder test needs a live TestWorld before its first call.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "core/desktop.h"
#include "core/escaped_text.h"
#include "platform/posix/registry_store.h"
#include "setup/steam.h"
#include "support/fake_steam.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

// The key has to be the first thing on the line after blanks, in quotes and in the same case. A
// key with no value gives an empty string, while a line that doesn't match gives nullopt, so
// callers can tell the two apart.
TEST(VdfValue, LineForms) {
  struct Case {
    std::string line;
    std::string key;
    std::optional<std::string> value;
  } cases[] = {
      {"\t\t\"path\"\t\t\"D:\\\\SteamLibrary\"\r", "path", "D:\\SteamLibrary"},
      {"\"path\" \"a\\\\\\b\"", "path", "a\\\\b"},  // three backslashes become two
      {"  \"installdir\"  \"\"\"BONELAB\"\"  ", "installdir", "BONELAB"},
      {"\"path\"", "path", ""},
      {"\"path\"\u00a0\"x\"\u3000", "path", "x"},  // Unicode blanks are trimmed too
      {"\"pathx\"\t\"x\"", "path", std::nullopt},
      {"\"Path\"\t\"x\"", "path", std::nullopt},
      {"x \"path\"\t\"x\"", "path", std::nullopt},
      {"path\t\"x\"", "path", std::nullopt},
  };
  // Backslash pairs collapse to one and an unpaired one stays, so three become two. Runs of quotes
  // around the value are all dropped, which turns ""BONELAB"" into BONELAB.
  for (const auto& c : cases) EXPECT_EQ(vdf_value(c.line, c.key), c.value) << c.line;
}

TEST(LibraryPathsFromVdf, AppendsUsablePathsInLineOrder) {
  std::vector<fs::path> libraries = {"/steam"};
  // The s suffix keeps the whole literal, NUL included. As a plain C string the text would end at
  // "/mnt/x", and that path would look usable.
  library_paths_from_vdf(libraries,
                         "\"libraryfolders\"\n{\n\"0\"\n{\n\t\"path\"\t\"/steam\"\n}\n"
                         "\t\"path\"\t\"\"\n\t\"path\"\t\"relative/lib\"\n"
                         "\t\"pathx\"\t\"/nope\"\n\t\"path\"\t\"/mnt/Lib\\\\One\"\r\n"
                         // The system would read it as "/mnt/x".
                         "\t\"path\"\t\"/mnt/x\0junk\"\n"s);
  // New paths go after what the vector already held, and duplicates are kept, hence "/steam"
  // twice. The empty, relative and NUL-holding values are left out.
  EXPECT_EQ(libraries, (std::vector<fs::path>{"/steam", "/steam", "/mnt/Lib\\One"}));
}

TEST(WithSeparator, WindowsFormHasBackslashesOnly) {
  // Both kinds of separator become the requested one; letter case and the rest of the text stay as
  // they were.
  EXPECT_EQ(with_separator("c:/program files (x86)/steam/steamapps/common/BONELAB", '\\'),
            "c:\\program files (x86)\\steam\\steamapps\\common\\BONELAB");
  EXPECT_EQ(with_separator("D:\\Lib/steamapps\\common/BONELAB", '\\'),
            "D:\\Lib\\steamapps\\common\\BONELAB");
}

class FindSteamAppDir : public ::testing::Test {
 protected:
  test::TestWorld world;
  // Built from world, so it has to be declared after it; members are constructed in declaration
  // order and destroyed in reverse.
  test::FakeSteam steam{world};
};

TEST_F(FindSteamAppDir, FindsTheGameInTheSteamFolder) {
  const fs::path game = steam.install_app(steam.steam_dir(), kBonelabAppId);
  auto found = find_steam_app_dir(kBonelabAppId);
  ASSERT_TRUE(found) << found.error().message();
  EXPECT_EQ(found->string(), game.string());
}

TEST_F(FindSteamAppDir, OnlyTheFirstInstallDirCounts) {
  // The second library holds a proper install, so it is the answer whenever the Steam folder's
  // manifest is refused.
  const fs::path second = steam.add_library(world.root() / "Second");
  steam.install_app(second, kBonelabAppId);
  // Every folder a refused value would name holds the program, so only the refusal skips it.
  const fs::path steamapps = steam.steam_dir() / "steamapps";
  for (const fs::path& dir :
       {steamapps / "common/BONELAB", steamapps / "common/x/BONELAB", steamapps / "common/a..b",
        steamapps / "common/x\\y", steamapps / "common/C:", steamapps / "common", steamapps}) {
    fs::create_directories(dir);
    // An empty file is enough, since the search looks for the program's presence and not its
    // content.
    test::write_file(dir / kBonelabExe, "");
  }
  for (const std::string bad : {"x/BONELAB", "..", "a..b", "x\\y", "C:", "", "."}) {
    // The refused value comes first and a good one follows. If the reader went on to the second
    // installdir line, it would return the Steam folder's own common/BONELAB, which exists and
    // holds the program, and the comparison would fail.
    steam.write_app_manifest(steam.steam_dir(), kBonelabAppId,
                             "\"AppState\"\n{\n\t\"installdir\"\t\t\"" + bad +
                                 "\"\n\t\"installdir\"\t\t\"BONELAB\"\n}\n");
    auto found = find_steam_app_dir(kBonelabAppId);
    ASSERT_TRUE(found) << bad;
    EXPECT_EQ(*found, second / "steamapps/common/BONELAB") << bad;
  }
  // SteamVR needs no program, so only the refusal keeps "common" itself from being its folder,
  // and a NUL from cutting "SteamVR\0junk" down to the folder SteamVR.
  const fs::path vr = steam.install_app(second, kSteamVrAppId, "SteamVR");
  fs::create_directories(steamapps / "common/SteamVR");
  // The explicit length 12 covers SteamVR (7), the NUL (1) and junk (4); without it the string
  // would stop at the NUL and be a valid name.
  for (const std::string& bad :
       {std::string(""), std::string("."), std::string("./"), std::string("SteamVR\0junk", 12)}) {
    steam.write_app_manifest(steam.steam_dir(), kSteamVrAppId, "\"installdir\" \"" + bad + "\"");
    // value_or turns an error into an empty path, so a failed search shows up as a mismatch and
    // the loop goes on.
    EXPECT_EQ(find_steam_app_dir(kSteamVrAppId).value_or(""), vr) << escaped_text(bad);
  }
}

TEST_F(FindSteamAppDir, GameFolderWithoutItsProgramIsSkipped) {
  const fs::path empty = steam.install_app(steam.steam_dir(), kBonelabAppId);
  fs::remove(empty / kBonelabExe);
  fs::create_directory(empty / kBonelabExe);  // a folder of that name is no program either
  // A library whose folder lacks the program doesn't end the search; the next library is tried.
  const fs::path second = steam.add_library(world.root() / "Second");
  const fs::path game = steam.install_app(second, kBonelabAppId);
  EXPECT_EQ(find_steam_app_dir(kBonelabAppId).value_or(""), game);

  // SteamVR's folder needs no particular file.
  const fs::path vr = steam.install_app(steam.steam_dir(), kSteamVrAppId, "SteamVR");
  EXPECT_EQ(find_steam_app_dir(kSteamVrAppId).value_or(""), vr);
}

TEST_F(FindSteamAppDir, CandidateMustBeAnExistingFolder) {
  // SteamVR has no program to look for, so only the folder check skips the first two libraries:
  // the Steam folder's is missing, the second library's is a file.
  steam.write_app_manifest(steam.steam_dir(), kSteamVrAppId, "\"installdir\" \"SteamVR\"");
  const fs::path second = steam.add_library(world.root() / "Second");
  steam.write_app_manifest(second, kSteamVrAppId, "\"installdir\" \"SteamVR\"");
  test::write_file(second / "steamapps/common/SteamVR", "");
  const fs::path vr =
      steam.install_app(steam.add_library(world.root() / "Third"), kSteamVrAppId, "SteamVR");
  EXPECT_EQ(find_steam_app_dir(kSteamVrAppId).value_or(""), vr);

  // A link to a folder is followed.
  fs::create_directory_symlink(vr, steam.steam_dir() / "steamapps/common/SteamVR");
  // The Steam folder is searched before the other libraries, so its link now wins over the third
  // library. The path comes back as the link itself, not as its target.
  EXPECT_EQ(find_steam_app_dir(kSteamVrAppId).value_or(""),
            steam.steam_dir() / "steamapps/common/SteamVR");
}

TEST_F(FindSteamAppDir, LibraryPathWithEscapedBackslashAndTrailingSeparator) {
  const fs::path library = world.root() / "Lib\\One";
  const fs::path game = steam.install_app(steam.add_library(library), kBonelabAppId, "BONELAB");
  // Lists the library again with a slash at its end, to show that joining doesn't double the
  // separator.
  steam.write_library_file({steam.steam_dir().string(), library.string() + "/"});
  auto found = find_steam_app_dir(kBonelabAppId);
  ASSERT_TRUE(found) << found.error().message();
  // Compared as strings because fs::path equality goes element by element and would not notice a
  // doubled slash.
  EXPECT_EQ(found->string(), game.string());
}

TEST_F(FindSteamAppDir, NotFoundNamesTheApp) {
  steam.install_app(steam.steam_dir(), kBonelabAppId);
  fs::remove_all(steam.steam_dir() / "steamapps/common/BONELAB");
  // Here the manifest is present but the folder is gone; for SteamVR below there is no manifest at
  // all. Both end in the same error, worded with the app's name.
  EXPECT_EQ(find_steam_app_dir(kBonelabAppId).error().message(),
            "BONELAB est introuvable dans Steam");
  EXPECT_EQ(find_steam_app_dir(kSteamVrAppId).error().message(),
            "SteamVR est introuvable dans Steam");
}

TEST_F(FindSteamAppDir, RelativeSteamFolderHoldsNoLibrary) {
  steam.install_app(steam.steam_dir(), kBonelabAppId);
  test::set_registry_value(false, "Software\\Valve\\Steam", "SteamPath", "REG_SZ", "Steam");
  const fs::path saved = fs::current_path();
  fs::current_path(world.root());
  auto found = find_steam_app_dir(kBonelabAppId);
  // Restored before the first assertion: a failing ASSERT leaves the test at once, and the working
  // directory belongs to the whole process, so later tests would inherit it.
  fs::current_path(saved);
  ASSERT_FALSE(found) << found->string();
  EXPECT_EQ(found.error().message(), "BONELAB est introuvable dans Steam");
}

TEST(FindSteamAppDirWithoutSteam, PassesTheSystemErrorThrough) {
  test::TestWorld world;
  // No FakeSteam is built here, so the registry key is missing. The caller gets the system's
  // error, not the "introuvable" text.
  auto missing_key = find_steam_app_dir(kBonelabAppId);
  ASSERT_FALSE(missing_key);
  EXPECT_EQ(missing_key.error().os_error(), ENOENT);
  EXPECT_EQ(missing_key.error().message(), Error::system(ENOENT).message());

  test::set_registry_value(false, "Software\\Valve\\Steam", "SteamPath", "REG_DWORD", "1");
  auto wrong_type = find_steam_app_dir(kBonelabAppId);
  ASSERT_FALSE(wrong_type);
  EXPECT_EQ(wrong_type.error().os_error(), EINVAL);
}

// The lowest accepted version is 14.44.35211, compared number by number: 14.50 passes on its
// second number, 14.44 fails for want of a third, and 14.44.35210.9 isn't rescued by its fourth.
// Leading v's are ignored, and Installed has to be exactly 1.
TEST(VcRuntimeInstalled, VersionTable) {
  test::TestWorld world;
  constexpr std::string_view key = "SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64";
  struct Case {
    // A nullptr here or in installed means the value isn't written at all, unlike the empty
    // string.
    const char* version;
    const char* installed;
    bool expected;
  } cases[] = {
      {"14.44.35211.0", "1", true},
      {"v14.44.35211.0", "1", true},
      {"vv14.44.35211", "1", true},
      {"14.44.35211", "1", true},
      {"15", "1", true},
      {"14.50", "1", true},
      {"14.44.x.99999", "1", false},
      {"14.44", "1", false},
      {"14.44.35210", "1", false},
      {"14.44.35210.9", "1", false},
      {"", "1", false},
      {nullptr, "1", false},
      {"14.44.35211", "0", false},
      {"14.44.35211", "2", false},
      {"14.44.35211", nullptr, false},
  };
  for (const auto& c : cases) {
    const auto dir = platform::registry_hive_dir(platform::RegistryHive::local_machine);
    // Clears the previous round, whose Version or Installed would otherwise stand in for a value
    // this round leaves out.
    fs::remove_all(dir);
    // Makes the key exist even when both values are absent, so the round tests a missing value and
    // not a missing key.
    test::set_registry_value(true, key, "Unrelated", "REG_SZ", "");
    if (c.version) test::set_registry_value(true, key, "Version", "REG_SZ", c.version);
    if (c.installed) test::set_registry_value(true, key, "Installed", "REG_DWORD", c.installed);
    EXPECT_EQ(vc_runtime_installed(), c.expected)
        << (c.version ? c.version : "(none)") << " " << (c.installed ? c.installed : "(none)");
  }
  // Replaces the DWORD with text while the version is good, so only the type can cause the
  // refusal.
  test::set_registry_value(true, key, "Installed", "REG_SZ", "1");
  test::set_registry_value(true, key, "Version", "REG_SZ", "14.44.35211");
  EXPECT_FALSE(vc_runtime_installed()) << "Installed must be a DWORD";
  fs::remove_all(platform::registry_hive_dir(platform::RegistryHive::local_machine));
  EXPECT_FALSE(vc_runtime_installed());
}

TEST(ActiveRuntime, TextOrNothing) {
  test::TestWorld world;
  // Opens the key anew for each read, after the value has been rewritten.
  auto open = [] {
    return platform::open_registry_key(platform::RegistryHive::local_machine, kOpenXrKey).value();
  };
  test::set_registry_value(true, kOpenXrKey, "ActiveRuntime", "REG_SZ",
                           "C:\\Program Files (x86)\\Steam\\steamapps\\common\\SteamVR\\x.json");
  EXPECT_EQ(read_active_runtime(open()).value_or(""),
            "C:\\Program Files (x86)\\Steam\\steamapps\\common\\SteamVR\\x.json");
  test::set_registry_value(true, kOpenXrKey, "ActiveRuntime", "REG_DWORD", "1");
  EXPECT_EQ(read_active_runtime(open()), std::nullopt);
  // A key that was never opened reads as no runtime, not as a failure.
  EXPECT_EQ(read_active_runtime(platform::RegistryKey()), std::nullopt);

  EXPECT_TRUE(contains_steamvr("c:\\steam\\steamapps\\common\\steamvr\\steamxr_win64.json"));
  EXPECT_FALSE(contains_steamvr("C:\\Steam\\SteamVR\\x.json")) << "callers lower-case first";
  EXPECT_FALSE(contains_steamvr(""));
}

}  // namespace
}  // namespace avrel
