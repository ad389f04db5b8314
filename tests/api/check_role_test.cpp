// The check mode of the test build, run as a child process against the fake backend.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "core/files.h"
#include "setup/steam.h"
#include "support/fake_backend.h"
#include "support/fake_steam.h"
#include "support/test_ca.h"
#include "support/test_seam.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// Gives each test its own world and fake backend for the child process. The order of the members
// matters: the certificate path needs the world, and the variables need the backend's routes and
// that path. They are destroyed in reverse, so the variables go first.
class CheckRole : public ::testing::Test {
 protected:
  // The members exist by now, but the variables hold only the path of the certificate. The file
  // itself must be written before a test starts the child.
  CheckRole() {
    test::write_file(ca, test::test_ca().pem());
    world.install_fake_xdg_open();
  }

  // Returns the exit code and the output; the verdict itself is read from the report file that the
  // child leaves in the data folder.
  test::RunResult run_check() { return test::run_program(AVREL_TEST_LAUNCHER_EXE, {"--verify"}); }
  std::string report() const { return test::read_file(world.data_dir() / "kiln-check.txt"); }

  test::TestWorld world;
  test::FakeBackend backend;
  const fs::path ca = world.root() / "ca.pem";
  test::TestBuildVariables variables{backend.routes(), ca};
};

// The complete run: status, catalog, sign-in, characters list and the search for the game, each
// confirmed twice, by the report's line and by the backend's logs or the files.
TEST_F(CheckRole, SignsInThroughTheBrowserAndReportsEveryStep) {
  backend.set_auto_approve(true);
  test::FakeSteam steam(world);
  const fs::path game = steam.install_app(steam.steam_dir(), kBonelabAppId);
  // Two mod folders, each with its pallet file, are what the report counts as mods=2.
  test::write_file(game_data_dir() / "Mods" / "Avrel.Sample.A" / "pallet.json", "{}");
  test::write_file(game_data_dir() / "Mods" / "Avrel.Sample.B" / "pallet.json", "{}");
  const auto r = run_check();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // The summary is reported as a quoted string, hence the backslashes before its inner quotes; the
  // game's path differs for each world and is added at run time.
  EXPECT_EQ(report(), R"(Ok("relay=\"steam\" packs=7 avatars=3 slots=3 photo=true mods=2 game=)" +
                          game.string() + "\")");

  EXPECT_EQ(backend.api().requests_to("/status.json").size(), 1u);
  EXPECT_EQ(backend.content().requests_to("/catalog.json").size(), 1u);
  EXPECT_EQ(backend.signin().requests_to("/start").size(), 1u);
  ASSERT_EQ(world.wait_for_opened(1).size(), 1u);
  EXPECT_TRUE(world.wait_for_opened(1)[0].find("/start?state=") != std::string::npos);
  const auto lists = backend.api().requests_to("/characters/api");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].json()["Action"], "list");
  EXPECT_EQ(lists[0].json()["Steam"], test::kFakeSteamId);

  // The session is stored, protected: no file of the world holds its key in clear.
  const std::string key = lists[0].json().value("Proof", "");
  // Stops here if the request carried no full key, because the search below proves something only
  // with a real one.
  ASSERT_EQ(key.size(), 64u);
  EXPECT_TRUE(fs::exists(world.data_dir() / "discord-session.bin"));
  for (const auto& e : fs::recursive_directory_iterator(world.root())) {
    if (e.is_regular_file()) {
      EXPECT_EQ(test::read_file(e.path()).find(key), std::string::npos) << e.path();
    }
  }
}

// Sign-in would be approved and Steam is present, so the missing game is the only thing left that
// can end the check.
TEST_F(CheckRole, WithoutBonelabTheCheckEndsInItsError) {
  backend.set_auto_approve(true);
  test::FakeSteam steam(world);  // Steam without BONELAB
  EXPECT_EQ(run_check().exit_code, 1);
  EXPECT_EQ(report(), "Err(BONELAB est introuvable dans Steam)");
}

// Approval is on, so a sign-in started in spite of the failed status would go through and show up
// in the logs.
TEST_F(CheckRole, FailedStatusEndsTheCheckBeforeAnyOtherStepOrSignIn) {
  backend.set_auto_approve(true);
  backend.api().on("GET", "/status.json", test::FakeReply::text(503, ""));
  EXPECT_EQ(run_check().exit_code, 1);
  EXPECT_TRUE(report().starts_with("Err(")) << report();
  EXPECT_EQ(backend.api().requests_to("/status.json").size(), 1u);
  EXPECT_TRUE(backend.content().requests().empty());
  EXPECT_TRUE(backend.signin().requests().empty());
  EXPECT_TRUE(backend.api().requests_to("/characters/api").empty());
  EXPECT_TRUE(world.wait_for_opened(0).empty());
}

TEST_F(CheckRole, RefusedListEndsTheCheckWithTheBackendText) {
  backend.set_auto_approve(true);
  backend.refuse("list", 403, "Compte Avrel suspendu");
  EXPECT_EQ(run_check().exit_code, 1);
  EXPECT_EQ(report(), "Err(Compte Avrel suspendu)");
  // One request only: a refusal is final and is not tried again.
  EXPECT_EQ(backend.api().requests_to("/characters/api").size(), 1u);
}

TEST_F(CheckRole, CatalogKeyWithControlCharactersGivesOneEscapedLine) {
  nlohmann::json catalog = test::FakeBackend::sample_catalog();
  // The rest of the pack is well formed, so the item's boolean value is the first fault found.
  const std::string sha(64, 'A');
  catalog["packs"] = {{{"File", "avatar-" + sha + ".zip"},
                       {"Name", "Avatar"},
                       {"Bytes", 10},
                       {"Sha", sha},
                       {"Items", {{"x\n\nCaused by:\n    forged\x07", false}}}}};
  backend.set_catalog(catalog);
  EXPECT_EQ(run_check().exit_code, 1);
  EXPECT_EQ(report(), R"(Err(pack 0: field "Items": item "x\n\nCaused by:\n    forged\u{7}": )"
                      R"(invalid type: boolean false, expected a string))");
}

// SSLKEYLOGFILE is the usual variable that asks TLS libraries to log their session secrets;
// neither program may obey it.
TEST_F(CheckRole, NoVariableMakesTheLauncherWriteItsTlsSecrets) {
  const fs::path keys = world.root() / "tls-keys.log";
  ::setenv("SSLKEYLOGFILE", keys.c_str(), 1);
  // The shipped program's check goes to the compiled-in hosts and fails there; the test build's
  // completes a handshake with the fake before the sign-in host refuses.
  const auto shipped = test::run_launcher({"--verify"});
  // Ends the run at the sign-in, which comes after the catalog has been fetched.
  backend.signin().on("POST", "/start", test::FakeReply::text(503, ""));
  const auto built = run_check();
  ::unsetenv("SSLKEYLOGFILE");
  EXPECT_EQ(shipped.exit_code, 1) << shipped.output;
  EXPECT_EQ(built.exit_code, 1) << built.output;
  // Proves that a TLS connection was really made; without one, the missing key file would say
  // nothing.
  EXPECT_EQ(backend.content().requests_to("/catalog.json").size(), 1u);
  EXPECT_FALSE(fs::exists(keys));
}

}  // namespace
}  // namespace avrel
