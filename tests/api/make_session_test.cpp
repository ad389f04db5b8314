/*
 * Runs good and bad input through the checks that stand between a backend answer and a session.
 * make_session judges account, expiry and key together and refuses with one message whatever was
 * wrong, so the table rows carry a name for the test output. The ids that go into a picture
 * address and the state of a sign-in have checks of their own, called directly here. Tests that
 * need the time create a FakeClock before they read it, so that they and make_session go by the
 * same clock.
 */
#include <gtest/gtest.h>

#include "api/account_picture.h"
#include "api/sign_in.h"
#include "core/clock.h"
#include "support/test_world.h"

namespace avrel {
namespace {

// The length make_session takes; the rows with 63 and 65 characters lie on either side of it.
const std::string kKey(64, 'b');

TEST(MakeSession, ChecksAccountExpiryAndKey) {
  test::FakeClock clock;
  // Read once under the fake clock, so "expires now" and "expires in 1 s" fall exactly on the two
  // sides of the limit.
  const int64_t now = unix_now();
  const std::string ok17 = "76561198000000001";
  struct Case {
    const char* what;
    nlohmann::json answer;
    std::string key;
    bool passes;
  };
  // The account must be a string of 17 characters. A leading "+" counts as one of them, so "+" and
  // 16 digits passes while "-" and 16 digits does not. The expiry must be a whole number later
  // than now; text and fractions are refused, not converted.
  const std::vector<Case> cases = {
      {"17 digits", {{"account", ok17}, {"expires", now + 60}}, kKey, true},
      {"+ and 16 digits", {{"account", "+7656119800000001"}, {"expires", now + 60}}, kKey, true},
      {"16 digits", {{"account", "7656119800000001"}, {"expires", now + 60}}, kKey, false},
      {"18 digits", {{"account", "765611980000000011"}, {"expires", now + 60}}, kKey, false},
      {"a letter", {{"account", "7656119800000000a"}, {"expires", now + 60}}, kKey, false},
      {"- and 16 digits", {{"account", "-7656119800000001"}, {"expires", now + 60}}, kKey, false},
      {"account as number", {{"account", 76561198000000001}, {"expires", now + 60}}, kKey, false},
      {"expires now", {{"account", ok17}, {"expires", now}}, kKey, false},
      {"expires in 1 s", {{"account", ok17}, {"expires", now + 1}}, kKey, true},
      {"expires fractional",
       {{"account", ok17}, {"expires", static_cast<double>(now) + 60.5}},
       kKey,
       false},
      {"expires negative", {{"account", ok17}, {"expires", -1}}, kKey, false},
      {"expires as text", {{"account", ok17}, {"expires", std::to_string(now + 60)}}, kKey, false},
      {"expires missing", {{"account", ok17}}, kKey, false},
      {"key of 63", {{"account", ok17}, {"expires", now + 60}}, std::string(63, 'b'), false},
      {"key of 65", {{"account", ok17}, {"expires", now + 60}}, std::string(65, 'b'), false},
      {"not an object", nlohmann::json::array({ok17}), kKey, false},
  };
  for (const auto& c : cases) {
    auto s = make_session(c.answer, c.key);
    // Has to stop the test: the lines below use the error or the value, and only one of them
    // exists.
    ASSERT_EQ(s.has_value(), c.passes) << c.what;
    if (!c.passes) {
      EXPECT_EQ(s.error().chain_text(), "Session Avrel invalide") << c.what;
      // The session key is a secret and may not show up in the refusal.
      EXPECT_EQ(s.error().chain_text().find(c.key), std::string::npos);
    } else {
      // The account is kept as it was sent, a leading "+" included.
      EXPECT_EQ(s->steam_id, c.answer["account"].get<std::string>()) << c.what;
      EXPECT_EQ(s->session_key, c.key);
      EXPECT_EQ(s->expires_at, c.answer["expires"].get<uint64_t>());
    }
  }
}

TEST(MakeSession, NickIsOptional) {
  test::FakeClock clock;
  const nlohmann::json base = {{"account", "76561198000000001"}, {"expires", unix_now() + 60}};
  auto with = base;
  with["nick"] = "Éloïse";
  EXPECT_EQ(make_session(with, kKey)->display_name, "Éloïse");
  auto odd = base;
  // A nick of the wrong type counts as none and does not cost the player the session.
  odd["nick"] = 12;
  EXPECT_EQ(make_session(odd, kKey)->display_name, "");
  EXPECT_EQ(make_session(base, kKey)->display_name, "");
  EXPECT_FALSE(make_session(base, kKey)->avatar_image);
}

// Both values become parts of the picture's address, where a slash, dots or a question mark would
// lead to another path or query. The avatar takes hex digits and "_", so "abcg" fails on its "g".
// An empty discord id passes this check, an empty avatar does not.
TEST(AccountPicture, OnlyPlainNumbersAndHashesNameAPicture) {
  struct Case {
    const char* discord;
    const char* avatar;
    bool fetch;
  };
  const Case cases[] = {
      {"80351110224678912", "a_1269e74af4df7417b13759eae50c83dc", true},
      {"", "abcDEF0123_", true},
      {"80351110224678912", "", false},
      {"80351110224678912", "../x", false},
      {"80351110224678912", "ab/cd", false},
      {"80351110224678912", "ab?size=4096", false},
      {"80351110224678912", "abcg", false},
      {"8035111a", "abc", false},
      {"../1", "abc", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(can_fetch_account_picture(c.discord, c.avatar), c.fetch)
        << c.discord << " " << c.avatar;
}

TEST(SignInState, Takes43UrlSafeCharacters) {
  const std::string ok(43, 'A');
  EXPECT_TRUE(is_sign_in_state(ok));
  // 8 characters and 35 more make 43, with both ends of each permitted range among them.
  EXPECT_TRUE(is_sign_in_state("azAZ09-_" + std::string(35, 'x')));
  EXPECT_FALSE(is_sign_in_state(std::string(42, 'A')));
  EXPECT_FALSE(is_sign_in_state(std::string(44, 'A')));
  // Still 43 characters long, so only the last one can be the reason for the refusal.
  EXPECT_FALSE(is_sign_in_state(std::string(42, 'A') + "."));
  EXPECT_FALSE(is_sign_in_state(std::string(42, 'A') + "="));
  EXPECT_FALSE(is_sign_in_state(std::string(42, 'A') + "&"));
}

}  // namespace
}  // namespace avrel
