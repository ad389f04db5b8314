/*
 * Checks that protected bytes come back unchanged for the same user and fail for another one or
 * after damage. Both directions depend on a key file that is made on first use, and every
 * TestWorld has its own, so a second world plays another user. The later tests work on that file
 * directly, to check its creation by several threads at once and its fate when damaged.
 */
#include "platform/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <thread>

#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

std::vector<std::byte> bytes_of(std::string_view s) {
  const auto* p = reinterpret_cast<const std::byte*>(s.data());
  return {p, p + s.size()};
}

std::string text_of(const std::vector<std::byte>& b) {
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// The key lies in a sibling of the local folder, away from the program's own data.
fs::path key_file(const test::TestWorld& world) {
  return world.local_app_data().parent_path() / "Roaming/Microsoft/Protect/user-key.bin";
}

// The mask drops the file type bits, so the result compares directly with values such as 0600.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

TEST(DataProtection, RoundTripsWithAPrivateKeyOutsideTheDataFolder) {
  test::TestWorld world;
  const std::string secret = "the quick secret of a player";
  auto blob = platform::protect_for_user(bytes_of(secret));
  ASSERT_TRUE(blob) << blob.error().chain_text();
  EXPECT_EQ(text_of(*blob).find(secret), std::string::npos);
  auto plain = platform::unprotect_for_user(*blob);
  ASSERT_TRUE(plain) << plain.error().chain_text();
  EXPECT_EQ(text_of(*plain), secret);

  // Made on first use, private, and nowhere in the program's data folder.
  EXPECT_EQ(fs::file_size(key_file(world)), 32u);
  EXPECT_EQ(mode_of(key_file(world)), 0600u);
  EXPECT_EQ(mode_of(key_file(world).parent_path()), 0700u);
  EXPECT_FALSE(fs::exists(world.local_app_data() / "AvrelRP"));

  // A second protection of the same bytes uses a fresh nonce.
  auto again = platform::protect_for_user(bytes_of(secret));
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *blob);
}

TEST(DataProtection, ForeignOrDamagedBlobsFailAsInvalidData) {
  std::vector<std::byte> foreign;
  {
    test::TestWorld other_user;
    foreign = *platform::protect_for_user(bytes_of("someone else's"));
  }
  test::TestWorld world;
  auto ours = platform::protect_for_user(bytes_of("ours"));
  ASSERT_TRUE(ours);

  // Another user's blob, nothing at all, and one too short to be complete.
  std::vector<std::vector<std::byte>> bad = {foreign, {}, bytes_of("AVP1short")};
  for (size_t at : {0ul, 5ul, ours->size() - 1}) {
    // Each case starts from an intact copy, so it has a single flipped bit and no other fault.
    auto tampered = *ours;
    tampered[at] ^= std::byte{1};
    bad.push_back(tampered);
  }
  auto cut = *ours;
  cut.pop_back();
  bad.push_back(cut);
  for (size_t i = 0; i < bad.size(); ++i) {
    auto r = platform::unprotect_for_user(bad[i]);
    ASSERT_FALSE(r) << i;
    // Each fault must end in this one code and not in wrong plain bytes.
    EXPECT_EQ(r.error().os_error(), EBADMSG) << i;
  }
}

TEST(DataProtection, ThreadsMakingTheKeyAtOnceShareOne) {
  test::TestWorld world;
  // Sized before the threads start: each one writes its own element, so no lock is needed and
  // nothing moves.
  std::vector<std::vector<std::byte>> blobs(8);
  std::vector<std::thread> threads;
  for (auto& b : blobs)
    threads.emplace_back([&b] { b = platform::protect_for_user(bytes_of("x")).value(); });
  for (auto& t : threads) t.join();
  // Had two threads kept different keys, the blobs made with the lost one would fail here.
  for (const auto& b : blobs) EXPECT_TRUE(platform::unprotect_for_user(b));
  // No temporary key file is left beside the key.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(key_file(world).parent_path()))
    ++entries;
  EXPECT_EQ(entries, 1u);
}

// A new key in place of the damaged one would make everything protected earlier unreadable for
// good, so the call has to fail and leave the file as it is.
TEST(DataProtection, DamagedKeyFileFailsInsteadOfBeingReplaced) {
  test::TestWorld world;
  // Makes the key first, so that there is a file to damage.
  ASSERT_TRUE(platform::protect_for_user(bytes_of("x")));
  test::write_file(key_file(world), "short");
  EXPECT_FALSE(platform::protect_for_user(bytes_of("x")));
  EXPECT_EQ(test::read_file(key_file(world)), "short");
}

}  // namespace
}  // namespace avrel
