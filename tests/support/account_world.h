// A test world with the fake backend, a fake browser and a clock that polls at once, for the
// characters API and the admission. Secrets are never printed: failure messages show them as
// "<secret>".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/auth_session.h"
#include "api/credential_store.h"
#include "support/fake_backend.h"
#include "support/test_world.h"

namespace avrel::test {

// A session the fake knows, stored and put in force as a finished sign-in leaves it; gives its
// key.
inline std::string sign_in_at(FakeBackend& backend, const std::string& steam = kFakeSteamId,
                              int64_t seconds_left = 3600) {
  const auto expires = static_cast<uint64_t>(unix_now() + seconds_left);
  const std::string key = backend.open_session(steam, expires);
  AuthSession session;
  session.session_key = key;
  session.steam_id = steam;
  session.display_name = kFakeNick;
  session.expires_at = expires;
  signed_in_session().replace(session);
  EXPECT_TRUE(save_session_key(key));
  return key;
}

class AccountWorld : public ::testing::Test {
 protected:
  AccountWorld() {
    world.data_dir();
    world.install_fake_xdg_open();
    SignInCancel = false;
    SignInRestart = false;
    (void)signed_in_session().take();
    // Retired keys stay on disk, where a test can see them.
    backend.signin().on("POST", "/logout", FakeReply::text(503, ""));
  }
  ~AccountWorld() override { (void)signed_in_session().take(); }

  // sign_in_at, with the key kept among the secrets that must never show in clear.
  std::string sign_in(const std::string& steam = kFakeSteamId, int64_t seconds_left = 3600) {
    const std::string key = sign_in_at(backend, steam, seconds_left);
    secrets.push_back(key);
    return key;
  }

  // No request reached any host of the backend, and no browser opened.
  void expect_untouched() {
    EXPECT_TRUE(backend.api().requests().empty());
    EXPECT_TRUE(backend.signin().requests().empty());
    EXPECT_FALSE(std::filesystem::exists(world.opened_log()));
  }

  std::vector<std::string> data_files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(world.data_dir()))
      names.push_back(e.path().filename().string());
    return names;
  }

  // The text with every secret seen so far written "<secret>".
  std::string redacted(std::string text) const {
    for (const std::string& s : secrets) {
      if (s.empty()) continue;
      for (size_t at; (at = text.find(s)) != std::string::npos;)
        text.replace(at, s.size(), "<secret>");
    }
    return text;
  }

  // No file of the world and none of the texts holds a secret in clear.
  void expect_no_secret_in(const std::vector<std::string>& texts) const {
    for (const auto& e : std::filesystem::recursive_directory_iterator(world.root())) {
      if (!e.is_regular_file()) continue;
      const std::string content = read_file(e.path());
      EXPECT_TRUE(redacted(content) == content) << "a secret in clear in " << e.path();
    }
    for (const std::string& t : texts)
      EXPECT_TRUE(redacted(t) == t) << "a secret in clear in " << redacted(t);
  }

  TestWorld world;
  // Real time to start with, since the fake's sessions expire in real time; it moves only when
  // slept on, so the sign-in's polls come at once.
  FakeClock clock{std::chrono::system_clock::now()};
  FakeBackend backend;
  std::vector<std::string> secrets;
};

}  // namespace avrel::test
