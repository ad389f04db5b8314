// The whole sign-in against the fake backend of the local stack, with the stack's browser stand-in
// as "xdg-open": it presses the sign-in page's button, as the player would.
#include <gtest/gtest.h>

#include "api/auth_session.h"
#include "api/credential_store.h"
#include "api/sign_in.h"
#include "support/fake_backend.h"
#include "support/test_ca.h"
#include "support/test_seam.h"
#include "support/test_world.h"
#include "support/waiting.h"

#include "retired_keys.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

class LocalStackSignIn : public ::testing::Test {
 protected:
  LocalStackSignIn() {
    world.data_dir();
    // The stand-in reaches the stack the way a separate test-build process does.
    test::write_file(ca, test::test_ca().pem());
    const fs::path browser = world.bin_dir() / "xdg-open";
    fs::copy_file(AVREL_BROWSER_STAND_IN, browser);
    fs::permissions(browser, fs::perms::owner_all);
    SignInCancel = false;
    SignInRestart = false;
  }
  test::TestWorld world;
  test::FakeBackend backend;
  const fs::path ca = world.root() / "ca.pem";
  test::TestBuildVariables variables{backend.routes(), ca};
};

TEST_F(LocalStackSignIn, BrowserSignInThenResumeThenSignOut) {
  // The real clock: the stand-in answers while the launcher polls every 1.5 s.
  auto first = discord_sign_in();
  ASSERT_TRUE(first) << first.error().chain_text();
  EXPECT_EQ(first->steam_id, test::kFakeSteamId);
  EXPECT_EQ(first->display_name, test::kFakeNick);
  ASSERT_TRUE(first->avatar_image);
  EXPECT_EQ(first->avatar_image->width, 64u);
  EXPECT_EQ(backend.signin().requests_to("/approve").size(), 1u);
  EXPECT_EQ(load_session_key(), first->session_key);
  for (const auto& e : fs::recursive_directory_iterator(world.local_app_data())) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(test::read_file(e.path()).find(first->session_key), std::string::npos) << e.path();
  }

  // The next start resumes without the browser.
  backend.signin().clear_requests();
  auto resumed = discord_sign_in();
  ASSERT_TRUE(resumed) << resumed.error().chain_text();
  EXPECT_EQ(resumed->session_key, first->session_key);
  EXPECT_TRUE(backend.signin().requests_to("/start").empty());

  // Signing out revokes the key at the backend, which then no longer resumes it.
  signed_in_session().replace(*resumed);
  clear_session();
  EXPECT_EQ(current_account().error().chain_text(), "Connexion Discord requise");
  EXPECT_FALSE(fs::exists(world.data_dir() / "discord-session.bin"));
  ASSERT_TRUE(test::eventually([&] { return test::no_retired_keys(world.data_dir()); }));
  ASSERT_EQ(backend.signin().requests_to("/logout").size(), 1u);
  EXPECT_EQ(backend.signin().requests_to("/logout")[0].json().value("key", ""), first->session_key);
  backend.signin().clear_requests();
  ASSERT_TRUE(save_session_key(first->session_key));
  auto again = discord_sign_in();  // "expired": retired once more, then the browser again
  ASSERT_TRUE(again) << again.error().chain_text();
  EXPECT_NE(again->session_key, first->session_key);
  EXPECT_EQ(backend.signin().requests_to("/approve").size(), 1u);
}

}  // namespace
}  // namespace avrel
