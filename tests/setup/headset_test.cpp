// SteamVR before a game session, against the fake Steam, the fake SteamVR and the registry.
#include "setup/headset.h"

#include <gtest/gtest.h>

#include "setup/steam.h"
#include "support/fake_steam.h"
#include "support/recording_sink.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// The text expected in each report made while waiting for SteamVR.
constexpr const char* kStarting = "Démarrage de SteamVR…";

// SteamVR counts as installed here, so these tests cover the choice of runtime and the wait. The
// order of the members matters: steam is built on world, and C++ initialises members as declared.
class Headset : public ::testing::Test {
 protected:
  Headset() {
    world.install_fake_xdg_open();
    world.install_fake_steamvr();
    steam.install_app(steam.steam_dir(), kSteamVrAppId, "SteamVR");
  }

  // Leaves the key unwritten until called, so a test that skips this runs with no registered
  // runtime at all.
  void set_runtime(const std::string& path) {
    test::set_registry_value(true, kOpenXrKey, "ActiveRuntime", "REG_SZ", path);
  }
  // A runtime file on disk.
  std::string runtime_file(const std::string& name) {
    const fs::path file = world.root() / "Runtimes" / name;
    test::write_file(file, "{}");
    return file.string();
  }
  // What was opened so far; only once the opener has logged it, as a started SteamVR shows.
  std::vector<std::string> opened() {
    std::vector<std::string> lines;
    // With no log yet, nothing was opened: the answer is an empty list.
    if (fs::exists(world.opened_log())) lines = world.wait_for_opened(0);
    return lines;
  }

  test::TestWorld world;
  test::FakeSteam steam{world};
  test::RecordingSink sink;
  test::FakeClock clock;
};

// A registered runtime other than SteamVR's is respected as long as its file exists; the call then
// succeeds without waiting.
TEST_F(Headset, AnotherRuntimeThatExistsIsLeftAlone) {
  set_runtime(runtime_file("oculus_openxr_64.json"));
  ASSERT_TRUE(ensure_steamvr_running(sink));
  EXPECT_TRUE(opened().empty());
  EXPECT_TRUE(sink.reports.empty());
  EXPECT_FALSE(world.fake_steamvr_running());
}

TEST_F(Headset, SteamVrIsStartedWhenItsRuntimeOrNoUsableRuntimeIsRegistered) {
  // The first file is never written, so its registration is unusable; the second exists and
  // differs from the first in being SteamVR's own; the third names no file.
  const std::string cases[] = {
      (world.root() / "Runtimes/oculus_openxr_64.json").string(),  // the same path, missing
      runtime_file("SteamVR/steamxr_win64.json"),                  // SteamVR's, any case
      "",                                                          // an empty value
  };
  // Each sleep waits for the fake SteamVR, so the next look sees it however slow the machine.
  clock.on_sleep = [&](auto) { world.wait_for_fake_steamvr(true); };
  for (const std::string& runtime : cases) {
    set_runtime(runtime);
    // Each round must see its own openings only. Removing a log that does not exist yet is no
    // error.
    fs::remove(world.opened_log());
    sink.reports.clear();
    const auto started = ensure_steamvr_running(sink);
    ASSERT_TRUE(started) << runtime << ": " << started.error().chain_text();
    EXPECT_TRUE(world.fake_steamvr_running()) << runtime;
    EXPECT_EQ(opened(), std::vector<std::string>{"steam://rungameid/250820"}) << runtime;
    // The first sleep lasts until the fake SteamVR runs, so the next look ends the wait: one
    // report, or none if it was already up at the first look.
    EXPECT_LE(sink.reports.size(), 1u) << runtime;

    // Already running: nothing opened, nothing reported.
    fs::remove(world.opened_log());
    sink.reports.clear();
    ASSERT_TRUE(ensure_steamvr_running(sink));
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(sink.reports.empty());
    // Left running, it would make the next case return early with nothing opened.
    world.stop_fake_steamvr();
  }
}

// Differs from the empty value above: ActiveRuntime is never written here.
TEST_F(Headset, NoRuntimeKeyAtAllStartsSteamVr) {
  clock.on_sleep = [&](auto) { world.wait_for_fake_steamvr(true); };
  ASSERT_TRUE(ensure_steamvr_running(sink));
  EXPECT_TRUE(world.fake_steamvr_running());
}

// Sixty reports against 60 slept seconds make one report a second. The link is opened once, not
// again at each look.
TEST_F(Headset, SteamVrThatNeverStartsGivesSixtyReportsThenTheError) {
  world.set_steamvr_starts(false);
  const auto started = ensure_steamvr_running(sink);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().chain_text(), "Vérifie ton casque et SteamVR");
  EXPECT_EQ(sink.reports,
            std::vector<test::ProgressReport>(60, test::ProgressReport{kStarting, 0.99f}));
  EXPECT_EQ(clock.slept(), std::chrono::seconds(60));
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://rungameid/250820"});
}

// The sink refuses the first report, and that refusal comes back as the error in place of the
// timeout's message.
TEST_F(Headset, RefusedReportEndsTheWait) {
  world.set_steamvr_starts(false);
  sink.cancel_at = [](const test::ProgressReport&) { return true; };
  const auto started = ensure_steamvr_running(sink);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().chain_text(), test::kCancelled);
  EXPECT_EQ(sink.reports.size(), 1u);
}

// Built without the fixture, which would register SteamVR with the fake Steam. The missing app is
// noticed before any wait, so there is no report and the error comes at once.
TEST(HeadsetNotInstalled, OpensTheInstallPageAndFails) {
  test::TestWorld world;
  test::FakeSteam steam(world);
  world.install_fake_xdg_open();
  world.install_fake_steamvr();
  test::RecordingSink sink;
  const auto started = ensure_steamvr_running(sink);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().chain_text(),
            "Termine l’installation de SteamVR puis rejoins le serveur");
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://install/250820"});
  EXPECT_TRUE(sink.reports.empty());
  EXPECT_FALSE(world.fake_steamvr_running());
}

}  // namespace
}  // namespace avrel
