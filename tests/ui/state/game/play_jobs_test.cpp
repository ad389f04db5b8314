// The window's play and install-or-repair jobs against the play world: the fake backend, Steam,
// game and SteamVR. The watcher the play job starts is this very program (RUNS_WATCHER).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../app_world.h"
#include "api/characters.h"
#include "setup/profile_lock.h"
#include "setup/session.h"
#include "support/play_world.h"
#include "ui/frame.h"
#include "ui/jobs.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kInGame = "En jeu · Riverside";

class PlayJobs : public ::testing::Test {
 protected:
  PlayJobs() {
    // The watcher, a process of its own, looks for the game every half second.
    play.world().set_fake_game_lifetime(2500ms);
  }

  void frame() { update(app, toolkit); }
  // Frames until the running job's `JobDone` is applied, noting every status text shown.
  void finish_job() {
    ASSERT_TRUE(test::eventually(
        [&] {
          frame();
          if (shown.empty() || shown.back() != app.status_text) shown.push_back(app.status_text);
          if (app.status_text == kInGame && play.world().fake_game_running())
            play.world().stop_fake_game();
          return !app.busy;
        },
        test::Patience{60s}));
  }
  bool was_shown(const std::string& text) const {
    return std::find(shown.begin(), shown.end(), text) != shown.end();
  }

  test::PlayWorld play;
  test::FakeToolkit toolkit;
  LauncherApp app{toolkit.textures().upload("logo", test::picture(4, 3)),
                  toolkit.textures().upload("poster", test::picture(8, 4)),
                  test::FakeBackend::sample_catalog(), false, false};
  std::vector<std::string> shown;
};

TEST_F(PlayJobs, PlayGoesFromTheLoadedAccountToARestoredSession) {
  start_play(app, toolkit);  // no account yet: the refresh comes first
  finish_job();
  ASSERT_TRUE(app.account_loaded) << app.status_text;
  ASSERT_NE(selected_profile(app), nullptr);

  start_play(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Préparation de ta session…");
  finish_job();
  EXPECT_EQ(app.status_text, "Session terminée · Tes mods sont restaurés");
  EXPECT_TRUE(was_shown(kInGame));
  EXPECT_EQ(app.progress, 0.0f);
  // The session went for the loaded account.
  const auto tickets = play.backend().api().requests_to("/rp/ticket");
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].json().value("steam", ""), test::kFakeSteamId);
  EXPECT_FALSE(fs::exists(play.layout().session_file));
  EXPECT_TRUE(test::eventually([] { return acquire_profile_lock().has_value(); }));
}

TEST_F(PlayJobs, InstallOrRepairReportsAndCountsWhatItWrote) {
  start_install_or_repair(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Préparation de l’installation…");
  finish_job();
  EXPECT_TRUE(app.status_text.starts_with("Installation vérifiée · ")) << app.status_text;
  EXPECT_NE(app.status_text, "Installation vérifiée · 0 fichiers remplacés");
  EXPECT_GT(shown.size(), 2u) << "the install's progress showed in the status bar";
  for (const auto& r : play.backend().api().requests_to("/characters/api"))
    EXPECT_NE(r.json().value("Action", ""), "list") << "no account is needed";

  start_install_or_repair(app, toolkit);
  finish_job();
  EXPECT_EQ(app.status_text, "Installation vérifiée · 0 fichiers remplacés");
}

TEST_F(PlayJobs, ACancelledInstallStopsAtItsNextReport) {
  start_install_or_repair(app, toolkit);
  cancel_job(app);  // long before the first package
  finish_job();
  EXPECT_EQ(app.status_text, "Opération annulée");
  EXPECT_TRUE(fs::is_empty(play.layout().code_pack_dir / "Mods")) << "no package was installed";
  EXPECT_TRUE(acquire_profile_lock().has_value());
}

}  // namespace
}  // namespace avrel
