/*
 * Follows retired session keys from the data folder to the backend's /logout. A key set aside
 * waits in a "revoke-" file, which is deleted once the backend accepts the key and stays for a
 * later run otherwise. revoke_pending_sessions has done its work when it returns, so its results
 * are checked at once; retire_session_key and clear_session leave the revocation to run on its
 * own, so those tests wait for it. The reply to /logout has to be registered before any of these
 * calls.
 */
#include <gtest/gtest.h>

#include <thread>

#include "api/auth_session.h"
#include "api/credential_store.h"
#include "config/hosts.h"
#include "support/fake_https.h"
#include "support/test_world.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// One repeated character tells the keys apart in the requests. It has to be a hex digit, or
// save_session_key refuses the key.
std::string key_of(char c) {
  return std::string(64, c);
}

class Revocation : public ::testing::Test {
 protected:
  Revocation() { data = world.data_dir(); }

  // Leaves a retired key in a file of that name, as retire_session_key would.
  void retired(const std::string& name, const std::string& key) {
    // Goes through the real store, so the file has the content a real key file has. The rename
    // then frees discord-session.bin for the next call.
    auto saved = save_session_key(key);
    ASSERT_TRUE(saved) << saved.error().chain_text();
    fs::rename(data / "discord-session.bin", data / name);
  }

  std::vector<std::string> logout_keys() const {
    std::vector<std::string> keys;
    // A request without a key shows up as "", so it cannot go unnoticed in a comparison.
    for (const auto& r : auth.requests_to("/logout")) keys.push_back(r.json().value("key", ""));
    return keys;
  }

  test::TestWorld world;
  fs::path data;
  test::FakeHttps auth{{std::string(signin_host())}};
};

TEST_F(Revocation, DeletesTheKeysTheBackendAcceptsAndKeepsTheOthers) {
  // A name counts only as "revoke-", 32 characters and ".bin", 43 in all.
  const std::string id(32, '0');
  retired("revoke-" + id + ".bin", key_of('a'));
  retired("revoke-" + std::string(31, '0') + "1.bin", key_of('b'));
  retired("revoke-" + std::string(31, '0') + "2.bin", key_of('c'));
  retired("revoke-x.bin", key_of('d'));                            // too short
  retired("revoke-" + std::string(33, '0') + "bin", key_of('e'));  // 43 characters, no ".bin"
  // The name is right but no key can be read from it: nothing is sent and the file stays.
  test::write_file(data / ("revoke-" + std::string(31, '0') + "3.bin"), "damaged");
  // Only 'a' is accepted. 'c' shows that status 200 is not enough: the body must be JSON too, or
  // the file is kept.
  auth.on("POST", "/logout", [](const test::RecordedRequest& r) {
    const std::string key = r.json().value("key", "");
    if (key == key_of('b')) return test::FakeReply::text(403, "");
    if (key == key_of('c')) return test::FakeReply::text(200, "not json");
    return test::FakeReply::json(nlohmann::json::object());
  });

  revoke_pending_sessions();

  auto sent = logout_keys();
  // The order in which a folder lists its files is not fixed.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{key_of('a'), key_of('b'), key_of('c')}));
  EXPECT_FALSE(fs::exists(data / ("revoke-" + id + ".bin")));
  for (const std::string& kept :
       {"revoke-" + std::string(31, '0') + "1.bin", "revoke-" + std::string(31, '0') + "2.bin",
        std::string("revoke-x.bin"), "revoke-" + std::string(33, '0') + "bin",
        "revoke-" + std::string(31, '0') + "3.bin"})
    EXPECT_TRUE(fs::exists(data / kept)) << kept;

  // What was refused is tried again at the next run.
  auth.clear_requests();
  auth.on("POST", "/logout", test::FakeReply::json(nlohmann::json::object()));
  revoke_pending_sessions();
  // Those of 'b' and 'c'; the damaged file and the two with wrong names are still passed over.
  EXPECT_EQ(logout_keys().size(), 2u);
  EXPECT_FALSE(fs::exists(data / ("revoke-" + std::string(31, '0') + "1.bin")));
}

TEST_F(Revocation, RetiringMovesTheKeyAsideAndRevokesIt) {
  ASSERT_TRUE(save_session_key(key_of('f')));
  auth.on("POST", "/logout", test::FakeReply::json(nlohmann::json::object()));
  retire_session_key();
  EXPECT_FALSE(fs::exists(data / "discord-session.bin"));
  EXPECT_EQ(load_session_key(), std::nullopt);
  EXPECT_TRUE(
      test::eventually([&] { return logout_keys() == std::vector<std::string>{key_of('f')}; }));
  // Waited for separately, because the file goes only after the backend has answered.
  EXPECT_TRUE(test::eventually([&] { return fs::is_empty(data); }));
}

TEST_F(Revocation, RetiringWithoutAKeyCreatesNothingAndStillRevokes) {
  // Left from earlier, while no current key is stored.
  retired("revoke-" + std::string(32, '5') + ".bin", key_of('9'));
  auth.on("POST", "/logout", test::FakeReply::json(nlohmann::json::object()));
  retire_session_key();
  // An empty folder shows both that the old file was dealt with and that retiring made no new one.
  EXPECT_TRUE(test::eventually([&] { return fs::is_empty(data); }));
  EXPECT_EQ(logout_keys(), std::vector<std::string>{key_of('9')});
}

TEST_F(Revocation, ClearingTheSessionSignsOut) {
  test::FakeClock clock;
  ASSERT_TRUE(save_session_key(key_of('8')));
  AuthSession s;
  s.session_key = key_of('8');
  s.steam_id = "76561198000000001";
  s.expires_at = static_cast<uint64_t>(unix_now()) + 60;
  signed_in_session().replace(s);
  // Makes sure the account counts as signed in beforehand, so the error below can only come from
  // clear_session.
  ASSERT_TRUE(current_account());
  auth.on("POST", "/logout", test::FakeReply::json(nlohmann::json::object()));

  clear_session();

  EXPECT_EQ(current_account().error().chain_text(), "Connexion Discord requise");
  EXPECT_FALSE(fs::exists(data / "discord-session.bin"));
  EXPECT_TRUE(
      test::eventually([&] { return logout_keys() == std::vector<std::string>{key_of('8')}; }));
}

}  // namespace
}  // namespace avrel
