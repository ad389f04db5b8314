// The window's solo-mods install job against the fake mod.io: what it reports, how the window's
// cancel stops it, and the installed mods scanned again at its end.
#include <gtest/gtest.h>

#include "../app_world.h"
#include "../worker_link.h"
#include "support/fake_modio.h"
#include "support/zip_maker.h"
#include "ui/jobs.h"
#include "ui/workers.h"

namespace avrel {
namespace {
using test::FakeModio;
using test::FakeReply;
using test::kinds;
using test::kModioToken;
using test::outcome_of;
using Kinds = std::vector<std::string>;

class SoloJobs : public test::AppWorld {
 protected:
  // Lists a mod with one pallet on the fake and gives its archive.
  std::string offer(uint64_t id, const std::string& name) {
    std::string archive =
        test::make_zip({{name + "/pallet.json", test::pallet_json("Avrel." + name, name)}});
    backend.modio().add_mod(id, id * 10, name, archive);
    app.subscriptions.push_back({name, id, id * 10});
    return archive;
  }
};

TEST_F(SoloJobs, InstallsTheSubscriptionsAndScansThemAtTheEnd) {
  offer(7, "Lanterne");
  offer(8, "Banc");
  test::WorkerLink worker;
  job_install_solo_mods(worker.link(), kModioToken, app.subscriptions);
  const auto messages = worker.messages();
  EXPECT_EQ(kinds(messages).front(), "Progress");
  EXPECT_EQ(kinds(messages).back(), "JobDone");
  EXPECT_EQ(outcome_of(messages).value(), "2 installation(s) · 0 échec(s)  ");
  EXPECT_EQ(worker.redraws, static_cast<int>(messages.size()));  // one per Progress, one at the end

  // Through the window, the trimmed token and the end's scan.
  offer(9, "Enseigne");
  app.modio_token_input = std::string(" ") + kModioToken + " ";
  start_install_solo_mods(app, toolkit);
  EXPECT_EQ(app.status_text, "Téléchargement des mods…");
  finish_job();
  EXPECT_EQ(app.status_text, "1 installation(s) · 0 échec(s)  ");
  EXPECT_EQ(app.installed_mods.size(), 3u);
}

TEST_F(SoloJobs, ACancelStopsTheInstallAtItsNextReport) {
  const std::string archive = offer(7, "Lanterne");
  offer(8, "Banc");
  FakeReply stalled = FakeReply::text(200, archive, "application/zip");
  stalled.stall_after = 10;
  backend.modio().server().on("GET", FakeModio::download_path(7, 70), stalled);

  app.modio_token_input = kModioToken;
  start_install_solo_mods(app, toolkit);
  ASSERT_TRUE(test::eventually([&] {
    frame();
    return app.status_text == "Lanterne";
  }));
  cancel_job(app);
  backend.modio().server().release_stalls();
  finish_job();
  // The second mod never started: its start's report was refused, and nothing came after.
  EXPECT_EQ(app.status_text, "Opération annulée");
  EXPECT_TRUE(backend.modio().server().requests_to("/v1/games/3809/mods/8/files/80").empty());
  EXPECT_TRUE(app.installed_mods.empty());
}

}  // namespace
}  // namespace avrel
