/*
 * Checks how the session key and the mod.io tokens are kept on disk: protected for the current
 * user, refused when malformed, and read as nothing when the file is unusable. Each test builds
 * its own TestWorld, whose data folder holds the files. Some tests protect text of a wrong form
 * through dpapi_transform itself, which takes them past decryption to the checks on the content.
 * Writers answer with an error text, while the loaders give only an empty optional, so a caller of
 * a loader cannot tell why there is no value.
 */
#include "api/credential_store.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// A well-formed key: 64 hexadecimal digits.
const std::string kKey(64, 'a');

// Takes the length from the view, so zero bytes inside the text are kept.
std::vector<std::byte> bytes_of(std::string_view s) {
  const auto* p = reinterpret_cast<const std::byte*>(s.data());
  return {p, p + s.size()};
}

// Writes the text protected for the current user, as the program would.
void write_protected(const fs::path& path, std::string_view text) {
  // true protects and false reverses it. The assertion below leaves only this helper, so after a
  // failure the calling test still goes on.
  auto blob = dpapi_transform(bytes_of(text), true);
  ASSERT_TRUE(blob) << blob.error().chain_text();
  test::write_file(path, std::string(reinterpret_cast<const char*>(blob->data()), blob->size()));
}

TEST(DpapiTransform, AcceptsOneTo8191Bytes) {
  test::TestWorld world;
  // The sizes just outside the range; 8191, the largest one allowed, follows after the loop.
  for (size_t size : {0ul, 8192ul}) {
    auto r = dpapi_transform(std::vector<std::byte>(size, std::byte{'k'}), true);
    ASSERT_FALSE(r) << size;
    EXPECT_EQ(r.error().chain_text(), "Format de session invalide");
  }
  EXPECT_TRUE(dpapi_transform(std::vector<std::byte>(8191, std::byte{'k'}), true));
  const std::vector<std::byte> plain(1, std::byte{'k'});
  auto blob = dpapi_transform(plain, true);
  ASSERT_TRUE(blob);
  auto back = dpapi_transform(std::move(*blob), false);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, plain);
  // The lower bound holds for unprotecting as well.
  EXPECT_EQ(dpapi_transform({}, false).error().chain_text(), "Format de session invalide");
}

TEST(SessionKeyStore, StoresTheKeyProtectedAndReadsItBackUnchanged) {
  test::TestWorld world;
  world.data_dir();
  // Capital digits show that the key comes back as given, without a change of case.
  const std::string upper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
  ASSERT_TRUE(save_session_key(upper));
  const fs::path file = world.data_dir() / "discord-session.bin";
  EXPECT_EQ(test::read_file(file).find(upper), std::string::npos);
  EXPECT_EQ(load_session_key(), upper);
  EXPECT_EQ(read_session_key_file(file), upper);
}

// The third value has the right length, so only its last character, which is no hexadecimal digit,
// can get it refused.
TEST(SessionKeyStore, RefusesToStoreAnythingButAKey) {
  test::TestWorld world;
  for (const std::string& bad :
       {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g", std::string()}) {
    auto r = save_session_key(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().chain_text(), "Session invalide");
  }
  EXPECT_FALSE(fs::exists(world.data_dir() / "discord-session.bin"));
}

// The marker outranks an intact key file. The key is hidden and not erased, so it loads again as
// soon as the marker is gone.
TEST(SessionKeyStore, SignedOutMarkerHidesTheKeyUntilRemoved) {
  test::TestWorld world;
  world.data_dir();
  ASSERT_TRUE(save_session_key(kKey));
  const fs::path marker = world.data_dir() / "signed-out";
  test::write_file(marker, "");  // its content plays no part
  EXPECT_EQ(load_session_key(), std::nullopt);
  EXPECT_TRUE(fs::exists(world.data_dir() / "discord-session.bin"));
  fs::remove(marker);
  EXPECT_EQ(load_session_key(), kKey);
}

TEST(SessionKeyStore, KeyReadersGiveNothingForBadFiles) {
  std::string foreign_blob;
  {
    // The inner scope ends this world before the next one is made. Only the protected bytes
    // outlive it, and the second user must not be able to read them.
    test::TestWorld other_user;
    other_user.data_dir();
    ASSERT_TRUE(save_session_key(kKey));
    foreign_blob = test::read_file(other_user.data_dir() / "discord-session.bin");
  }
  test::TestWorld world;
  const fs::path file = world.data_dir() / "discord-session.bin";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  // The rows using write_protected can be decrypted and so test the form of the key itself. The
  // folder stays last, because the check after the loop looks at what that row leaves behind.
  const std::vector<Case> cases = {
      {"missing", [&] { fs::remove(file); }},
      {"8193 bytes", [&] { test::write_file(file, std::string(8193, 'x')); }},
      {"another user's", [&] { test::write_file(file, foreign_blob); }},
      {"63 characters", [&] { write_protected(file, std::string(63, 'a')); }},
      {"65 characters", [&] { write_protected(file, std::string(65, 'a')); }},
      {"non-hex", [&] { write_protected(file, std::string(63, 'a') + "z"); }},
      {"not UTF-8", [&] { write_protected(file, std::string(63, 'a') + "\xff"); }},
      {"a folder", [&] { fs::create_directories(file); }},
  };
  for (const auto& c : cases) {
    std::error_code ignored;
    // Clears whatever the previous row made, and the error code keeps a failed removal from
    // throwing.
    fs::remove_all(file, ignored);
    c.make();
    EXPECT_EQ(read_session_key_file(file), std::nullopt) << c.what;
    EXPECT_EQ(load_session_key(), std::nullopt) << c.what;
  }
  // Unreadable files are left alone, not deleted.
  EXPECT_TRUE(fs::exists(file));
}

// The account becomes part of a file name. Taking 1 to 32 decimal digits and nothing else keeps
// signs and path parts such as "../" out of it.
TEST(ModioTokens, PathTakesOnlyDecimalAccounts) {
  test::TestWorld world;
  for (const std::string& bad : {std::string(), std::string(33, '1'), std::string("+7656119"),
                                 std::string("7656119a"), std::string("-1"), std::string("../1")}) {
    auto r = modio_token_path(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().chain_text(), "Compte Avrel requis");
  }
  EXPECT_EQ(modio_token_path("7").value(), world.data_dir() / "modio-7.bin");
  EXPECT_EQ(modio_token_path(std::string(32, '9')).value(),
            world.data_dir() / ("modio-" + std::string(32, '9') + ".bin"));
}

TEST(ModioTokens, StoreLoadAndForget) {
  test::TestWorld world;
  world.data_dir();
  const std::string account = "76561198000000001";
  ASSERT_TRUE(save_modio_token(account, "tok-en.123"));
  const fs::path file = world.data_dir() / ("modio-" + account + ".bin");
  EXPECT_EQ(test::read_file(file).find("tok-en.123"), std::string::npos);
  EXPECT_EQ(load_modio_token(account), "tok-en.123");
  EXPECT_EQ(load_modio_token("76561198000000002"), std::nullopt);

  // An empty token is a stored value: it loads as "", unlike an account without a file, which
  // loads as nothing.
  ASSERT_TRUE(save_modio_token(account, ""));
  EXPECT_EQ(load_modio_token(account), "");

  ASSERT_TRUE(forget_modio_token(account));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(load_modio_token(account), std::nullopt);
  EXPECT_TRUE(forget_modio_token(account));  // nothing left to delete
  // A missing file is no error, but a malformed account still is.
  EXPECT_EQ(forget_modio_token("").error().chain_text(), "Compte Avrel requis");
}

// The protected text repeats the account, as in "modio/111/token", so a file copied under another
// account's name is not taken for that account's token.
TEST(ModioTokens, FileOfAnotherAccountOrBadFormGivesNothing) {
  test::TestWorld world;
  const fs::path file = world.data_dir() / "modio-111.bin";
  // "modio/1111/token" and "modio/111token" show that the account must match up to its slash, and
  // "modio/111" that the second slash is required.
  for (const char* content :
       {"modio/222/token", "modio/1111/token", "modio/111token", "modio/111", "modio/111/\xff"}) {
    write_protected(file, content);
    EXPECT_EQ(load_modio_token("111"), std::nullopt) << content;
  }
  // Only the leading "modio/111/" is cut off, so a token may contain slashes itself.
  write_protected(file, "modio/111/a/b");
  EXPECT_EQ(load_modio_token("111"), "a/b");
}

}  // namespace
}  // namespace avrel
