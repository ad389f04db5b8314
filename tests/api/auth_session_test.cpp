/*
 * Checks the form of the login key and when the signed-in session counts as valid. A fake clock
 * lets the tests stand on the exact second of expiry. The session slot is shared by the whole
 * process, so the account test empties it before its first check and again at its end.
 */
#include "api/auth_session.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "support/test_world.h"

namespace avrel {
namespace {

AuthSession session_until(uint64_t expires_at) {
  AuthSession s;
  s.session_key = std::string(64, 'a');
  s.steam_id = "76561198000000001";
  s.expires_at = expires_at;
  return s;
}

bool is_uuid4_hex(const std::string& s) {
  // In a UUID without dashes the version digit 4 is at index 12 and the variant digit, one of 8,
  // 9, a or b, at index 16.
  return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos &&
         s[12] == '4' && std::string("89ab").find(s[16]) != std::string::npos;
}

TEST(LoginKey, IsTwoRandomUuidsInLowerCaseHex) {
  const std::string a = login_key(), b = login_key();
  ASSERT_EQ(a.size(), 64u);
  EXPECT_TRUE(is_uuid4_hex(a.substr(0, 32))) << a;
  EXPECT_TRUE(is_uuid4_hex(a.substr(32))) << a;
  EXPECT_NE(a.substr(0, 32), a.substr(32));
  EXPECT_NE(a, b);
}

TEST(CurrentAccount, OnlyAValidSessionNamesAnAccount) {
  test::FakeClock clock;
  const auto now = static_cast<uint64_t>(unix_now());
  (void)signed_in_session().take();
  EXPECT_EQ(current_account().error().chain_text(), "Connexion Discord requise");

  signed_in_session().replace(session_until(now + 1));
  EXPECT_EQ(current_account().value(), "76561198000000001");

  clock.advance(std::chrono::seconds(1));  // now == expires_at: no longer valid
  EXPECT_EQ(current_account().error().chain_text(), "Connexion Discord requise");
  // An expired session stays in place until replaced or cleared.
  EXPECT_TRUE(signed_in_session().copy().has_value());
  (void)signed_in_session().take();
}

TEST(CurrentAccount, ClockBefore1970CountsEverySessionWithAnExpiryAsValid) {
  test::FakeClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(-5)));
  // Now reads as 0 here, so an expiry of 1 is still ahead and 0 is not.
  EXPECT_TRUE(session_until(1).valid());
  EXPECT_FALSE(session_until(0).valid());
}

}  // namespace
}  // namespace avrel
