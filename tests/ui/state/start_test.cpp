// The window's state as it opens, with a recording toolkit: the compiled-in pictures and
// catalog, "--play", the signed-out marker and the first jobs.
#include "ui/start.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "api/credential_store.h"
#include "fake_toolkit.h"
#include "support/account_world.h"
#include "support/waiting.h"
#include "ui/frame.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using test::write_file;

class StartApp : public test::AccountWorld {
 protected:
  // Frames until the running job's `JobDone` is applied.
  void finish_job(LauncherApp& app) {
    ASSERT_TRUE(test::eventually([&] {
      update(app, toolkit);
      return !app.busy;
    }));
  }

  test::FakeToolkit toolkit;
};

TEST(PlayOption, CountsAnywhereAndOnlyWhole) {
  EXPECT_TRUE(play_requested({"launcher", "--play"}));
  EXPECT_TRUE(play_requested({"launcher", "x", "y", "--play"}));
  EXPECT_TRUE(play_requested({"--play"}));  // the program's own path counts too
  EXPECT_FALSE(play_requested({"launcher"}));
  EXPECT_FALSE(play_requested({}));
  EXPECT_FALSE(play_requested({"launcher", "--PLAY", "--play=1", "-play", " --play"}));
}

TEST_F(StartApp, SignedOutDropsPlayAndWaitsForThePlayer) {
  write_file(world.data_dir() / kSignedOutFile, "1");
  LauncherApp app = start_app(toolkit, {"launcher", "--play"});
  EXPECT_TRUE(app.signed_out);
  EXPECT_FALSE(app.autoplay);
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.status_text, "Session Avrel fermée. Connecte-toi avec Discord pour jouer.");
  EXPECT_EQ(app.account_label, "Connexion");

  // The status poll starts anyway; no account is asked for.
  ASSERT_TRUE(test::eventually([&] {
    update(app, toolkit);
    return !app.server_status.is_null();
  }));
  EXPECT_EQ(backend.api().requests_to("/status.json").size(), 1u);
  EXPECT_TRUE(backend.api().requests_to("/characters/api").empty());
  EXPECT_TRUE(backend.signin().requests().empty());
}

TEST_F(StartApp, AnyEntryNamedSignedOutCounts) {
  fs::create_symlink(world.root() / "nowhere", world.data_dir() / kSignedOutFile);
  EXPECT_TRUE(signed_out_marker_present());
  fs::remove(world.data_dir() / kSignedOutFile);
  EXPECT_FALSE(signed_out_marker_present());
  fs::create_directory(world.data_dir() / kSignedOutFile);
  EXPECT_TRUE(signed_out_marker_present());
}

TEST_F(StartApp, SignedInTheFirstRefreshStartsAndPlayFollowsIt) {
  backend.set_auto_approve(true);
  LauncherApp app = start_app(toolkit, {"launcher", "--play"});
  EXPECT_FALSE(app.signed_out);
  EXPECT_TRUE(app.autoplay);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text,
            "Autorise Avrel RP dans Discord. Clique sur Connexion pour rouvrir la page.");
  EXPECT_EQ(app.account_label, "Discord");

  finish_job(app);
  EXPECT_TRUE(app.account_loaded);
  // The refresh went well, so play started: the account has no character yet, which shows the
  // character page.
  EXPECT_FALSE(app.autoplay);
  EXPECT_EQ(app.page, Page::Character);
  EXPECT_EQ(backend.api().requests_to("/characters/api").size(), 1u);
}

}  // namespace
}  // namespace avrel
