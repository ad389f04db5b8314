/*
 * Takes the sign-in through its outcomes against fake sign-in and picture hosts. discord_sign_in
 * first offers a stored key to /resume; without a usable one it posts to /start, opens the browser
 * on the page for the returned state and asks /poll until a session, a cancel, a restart or the
 * time limit ends it. The clock is faked, so the pauses between polls are added up in
 * clock.slept() instead of waited out. Reply handlers run in the middle of the call under test,
 * which lets a test set the cancel or restart flag at an exact poll.
 */
#include "api/sign_in.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "api/credential_store.h"
#include "config/hosts.h"
#include "core/clock.h"
#include "support/fake_https.h"
#include "support/pictures.h"
#include "support/test_seam.h"
#include "support/test_world.h"
#include "support/waiting.h"

#include "retired_keys.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// Mixes lower and upper case to show that a key is stored and sent back with its letters
// unchanged.
const std::string kStored = std::string(32, 'a') + std::string(32, 'B');
const std::string kFresh = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// 5 characters and 38 more make the 43 a state must have, with "-" and "_" among them.
const std::string kState = "Zz0-_" + std::string(38, 'q');
const std::string kAccount = "76561198000000001";

class SignIn : public ::testing::Test {
 protected:
  SignIn() {
    world.data_dir();
    world.install_fake_xdg_open();
    // The flags and the signed-in session belong to the process, not to the fixture, so an earlier
    // test may have left them set.
    SignInCancel = false;
    SignInRestart = false;
    (void)signed_in_session().take();
    // Defaults for the calls most tests make on the way; a test that cares registers its own reply
    // over them. /logout is needed wherever a key gets retired.
    auth.on("POST", "/logout", test::FakeReply::json(nlohmann::json::object()));
    auth.on("POST", "/start", test::FakeReply::json({{"state", kState}}));
  }

  // Without a key this is the form of a /resume answer, where the launcher already holds the key;
  // a finished /poll brings the new one in "session".
  nlohmann::json session_answer(const std::string& key = "") const {
    nlohmann::json a = {{"account", kAccount}, {"expires", unix_now() + 3600}, {"nick", "Mira"}};
    if (!key.empty()) a["session"] = key;
    return a;
  }

  // Polls answer "waiting" until the n-th, which gets the answer given.
  void poll_answers_after(int waiting, nlohmann::json answer) {
    // Shared because the handler outlives this function, and atomic because the fake may call it
    // from another thread. With waiting = 2 the polls 1 and 2 wait and the third gets the answer;
    // with 0 the first one does.
    auto count = std::make_shared<std::atomic<int>>(0);
    auth.on("POST", "/poll", [count, waiting, answer](const test::RecordedRequest&) {
      if (++*count <= waiting) return test::FakeReply::json({{"waiting", true}});
      return test::FakeReply::json(answer);
    });
  }

  std::string start_page() const {
    return "https://" + std::string(signin_host()) + "/start?state=" + kState;
  }

  // The addresses handed to the fake xdg-open, one a line. If it never ran there is no log, and
  // the list is empty.
  std::vector<std::string> opened() const {
    std::vector<std::string> lines;
    std::ifstream in(world.opened_log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Keys in the order they arrived. For /resume and /logout that is the session key, for /start
  // and /poll the secret of the one sign-in attempt.
  std::vector<std::string> keys_sent_to(const std::string& path) const {
    std::vector<std::string> keys;
    for (const auto& r : auth.requests_to(path)) keys.push_back(r.json().value("key", ""));
    return keys;
  }

  test::TestWorld world;
  test::FakeClock clock;
  test::FakeHttps auth{{std::string(signin_host())}};
  test::FakeHttps pictures{{std::string(discord_picture_host())}};
};

TEST_F(SignIn, ResumedSessionNeedsNoBrowser) {
  ASSERT_TRUE(save_session_key(kStored));
  auth.on("POST", "/resume", test::FakeReply::json(session_answer()));
  auto s = discord_sign_in();
  ASSERT_TRUE(s) << s.error().chain_text();
  // The answer carried no key, so this must be the stored one.
  EXPECT_EQ(s->session_key, kStored);
  EXPECT_EQ(s->steam_id, kAccount);
  EXPECT_EQ(s->display_name, "Mira");
  EXPECT_EQ(keys_sent_to("/resume"), std::vector<std::string>{kStored});
  EXPECT_TRUE(auth.requests_to("/start").empty());
  EXPECT_TRUE(opened().empty());
  // A sign-in does not fill the lock; its caller does.
  EXPECT_FALSE(signed_in_session().copy());
}

TEST_F(SignIn, ExpiredOrRefusedResumeRetiresTheKeyAndOpensTheBrowser) {
  for (const auto& resume :
       {test::FakeReply::json({{"expired", true}}), test::FakeReply::text(403, "non")}) {
    // The loop runs the whole sign-in twice in one fixture, so requests and opened pages of the
    // first round have to go before the second is counted.
    auth.clear_requests();
    fs::remove(world.opened_log());
    ASSERT_TRUE(save_session_key(kStored));
    auth.on("POST", "/resume", resume);
    // Two waits and the answer make the three polls counted at the end.
    poll_answers_after(2, session_answer(kFresh));

    auto s = discord_sign_in();
    ASSERT_TRUE(s) << s.error().chain_text();
    EXPECT_EQ(s->session_key, kFresh);
    EXPECT_EQ(opened(), std::vector<std::string>{start_page()});
    // The new key is stored in place of the old one.
    EXPECT_EQ(load_session_key(), kFresh);
    // The old one was handed to the revocation worker, which revokes and deletes it.
    EXPECT_TRUE(test::eventually([&] { return !keys_sent_to("/logout").empty(); }));
    EXPECT_EQ(keys_sent_to("/logout"), std::vector<std::string>{kStored});
    EXPECT_TRUE(test::eventually([&] { return test::no_retired_keys(world.data_dir()); }));
    const auto starts = keys_sent_to("/start");
    ASSERT_EQ(starts.size(), 1u);
    // The polls must present the same key as the /start they belong to.
    EXPECT_EQ(keys_sent_to("/poll"), std::vector<std::string>(3, starts[0]));
  }
}

TEST_F(SignIn, FailedResumeKeepsTheKeyAndEndsTheSignIn) {
  ASSERT_TRUE(save_session_key(kStored));
  // A server failure says nothing about the key, unlike the 403 or "expired" above, so the key
  // must survive for the next start.
  auth.on("POST", "/resume", test::FakeReply::text(500, "panne"));
  auto s = discord_sign_in();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().chain_text(), "Service Discord indisponible ou connexion expirée.");
  EXPECT_EQ(load_session_key(), kStored);

  // A resume answer that is no session ends the sign-in too.
  auth.on("POST", "/resume", test::FakeReply::json({{"expired", false}}));
  // With "expired" false the answer is taken for a session, and it has neither account nor expiry.
  s = discord_sign_in();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().chain_text(), "Session Avrel invalide");
  EXPECT_EQ(load_session_key(), kStored);
  // Covers both attempts: a failed resume must not fall back to the browser.
  EXPECT_TRUE(auth.requests_to("/start").empty());
  EXPECT_TRUE(opened().empty());
}

TEST_F(SignIn, SignedOutMarkerSkipsTheResume) {
  ASSERT_TRUE(save_session_key(kStored));
  // The marker alone decides: a good key lies beside it and must still not be offered to /resume.
  test::write_file(world.data_dir() / "signed-out", "1");
  poll_answers_after(0, session_answer(kFresh));
  auto s = discord_sign_in();
  ASSERT_TRUE(s) << s.error().chain_text();
  EXPECT_TRUE(auth.requests_to("/resume").empty());
  // Read from the file itself, so the check does not depend on what load_session_key makes of the
  // marker.
  EXPECT_EQ(read_session_key_file(world.data_dir() / "discord-session.bin"), kFresh);
}

TEST_F(SignIn, StateMustBe43UrlSafeCharacters) {
  for (const std::string& state : {std::string(42, 'A'), std::string(44, 'A'),
                                   std::string(42, 'A') + ".", std::string(42, 'A') + "="}) {
    // The state becomes part of the address given to the browser, so it is checked before anything
    // is opened.
    auth.on("POST", "/start", test::FakeReply::json({{"state", state}}));
    auto s = discord_sign_in();
    ASSERT_FALSE(s) << state;
    EXPECT_EQ(s.error().chain_text(), "Session Discord invalide");
  }
  auth.on("POST", "/start", test::FakeReply::json({{"state", 43}}));
  EXPECT_EQ(discord_sign_in().error().chain_text(), "Session Discord invalide");
  // Holds for the five attempts above together: a bad state ends the sign-in before the browser
  // and the first poll.
  EXPECT_TRUE(opened().empty());
  EXPECT_TRUE(auth.requests_to("/poll").empty());
}

TEST_F(SignIn, StartRefusalsPassThrough) {
  // A 403 has its own message, apart from the one for a service that is down.
  auth.on("POST", "/start", test::FakeReply::text(403, ""));
  EXPECT_EQ(discord_sign_in().error().chain_text(),
            "Connexion Discord refusée ou compte non lié à Avrel.");
  EXPECT_TRUE(opened().empty());
}

TEST_F(SignIn, BadPollAnswersGiveNoSession) {
  // Without "waiting" an answer counts as final, so the empty object goes on to the session check
  // and fails there.
  poll_answers_after(0, nlohmann::json::object());
  EXPECT_EQ(discord_sign_in().error().chain_text(), "Session Avrel invalide");

  // Passes the answer check but is no key to store.
  const std::string bad = std::string(63, 'a') + "z";
  // The key has the 64 characters make_session asks for, but "z" is no hex digit, so only the
  // store refuses it.
  poll_answers_after(0, session_answer(bad));
  auto s = discord_sign_in();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().chain_text(),
            "Windows ne peut pas conserver la session Avrel.: Session invalide");
  // A refused key must not leave a file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(world.data_dir() / "discord-session.bin"));
}

TEST_F(SignIn, CancelWhilePollingEndsWithinOnePoll) {
  auto polls = std::make_shared<std::atomic<int>>(0);
  auth.on("POST", "/poll", [polls](const test::RecordedRequest&) {
    // Set while the third poll is being answered, so the launcher can notice it only after that
    // poll.
    if (++*polls == 3) SignInCancel = true;  // the player presses "Annuler"
    return test::FakeReply::json({{"waiting", true}});
  });
  auto s = discord_sign_in();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().chain_text(), "Connexion annulée");
  EXPECT_EQ(polls->load(), 3);
  // A pause of 1.5 s comes before each poll. Three polls make 4.5 s, and the fourth pause brings
  // it to 6 s; then the flag is seen and the fourth poll is not sent.
  EXPECT_EQ(clock.slept(), std::chrono::milliseconds(6000));  // the sleep before the check
  // The next sign-in starts with the flag cleared.
  poll_answers_after(0, session_answer(kFresh));
  EXPECT_TRUE(discord_sign_in());
}

TEST_F(SignIn, RestartWhilePollingStartsANewAttempt) {
  auto polls = std::make_shared<std::atomic<int>>(0);
  const nlohmann::json done = session_answer(kFresh);
  auth.on("POST", "/poll", [polls, done](const test::RecordedRequest&) {
    // Counts across both attempts: polls 1 and 2 belong to the first, 3 and 4 to the second, and
    // the fourth brings the session.
    const int n = ++*polls;
    if (n == 2) SignInRestart = true;  // the player presses play again
    if (n < 4) return test::FakeReply::json({{"waiting", true}});
    return test::FakeReply::json(done);
  });
  auto s = discord_sign_in();
  ASSERT_TRUE(s) << s.error().chain_text();
  EXPECT_EQ(s->session_key, kFresh);
  // The same page twice, because the fake gives the same state to both attempts.
  EXPECT_EQ(opened(), (std::vector<std::string>{start_page(), start_page()}));
  const auto starts = keys_sent_to("/start");
  ASSERT_EQ(starts.size(), 2u);
  // A new attempt needs a new secret; with the old one, polls of the two attempts could not be
  // told apart.
  EXPECT_NE(starts[0], starts[1]);
  EXPECT_EQ(keys_sent_to("/poll"),
            (std::vector<std::string>{starts[0], starts[0], starts[1], starts[1]}));
}

// The restart is acted on first, and it leaves the cancel flag set. The second attempt therefore
// gets as far as /start and ends before its first poll, which gives two starts and one poll.
TEST_F(SignIn, CancelAndRestartTogetherEndAfterOneMoreStart) {
  auth.on("POST", "/poll", [](const test::RecordedRequest&) {
    SignInCancel = true;
    SignInRestart = true;
    return test::FakeReply::json({{"waiting", true}});
  });
  EXPECT_EQ(discord_sign_in().error().chain_text(), "Connexion annulée");
  EXPECT_EQ(auth.requests_to("/start").size(), 2u);
  EXPECT_EQ(auth.requests_to("/poll").size(), 1u);
}

TEST_F(SignIn, GivesUpAfter180Seconds) {
  auth.on("POST", "/poll", test::FakeReply::json({{"waiting", true}}));
  auto s = discord_sign_in();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().chain_text(), "Connexion Discord expirée");
  // 180 s at one poll every 1.5 s.
  EXPECT_EQ(auth.requests_to("/poll").size(), 120u);
  EXPECT_EQ(clock.slept(), std::chrono::seconds(180));
}

TEST_F(SignIn, NoSecretReachesAFileOfTheDataFolderInClear) {
  poll_answers_after(1, session_answer(kFresh));
  ASSERT_TRUE(discord_sign_in());
  // The attempt's own secret, which must not be written to disk in clear any more than the session
  // key.
  const std::string login = keys_sent_to("/start").at(0);
  // Counted so that the test cannot pass merely because the folder was empty; the stored key alone
  // makes one file.
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(world.local_app_data())) {
    if (!e.is_regular_file()) continue;
    ++files;
    const std::string content = test::read_file(e.path());
    EXPECT_EQ(content.find(kFresh), std::string::npos) << e.path();
    EXPECT_EQ(content.find(login), std::string::npos) << e.path();
  }
  EXPECT_GE(files, 1u);
}

TEST_F(SignIn, AccountPictureComesFromThePictureHost) {
  nlohmann::json answer = session_answer(kFresh);
  answer["discord"] = "80351110224678912";
  answer["avatar"] = "a_1269e74af4df7417b13759eae50c83dc";
  pictures.on("GET", "/avatars/80351110224678912/a_1269e74af4df7417b13759eae50c83dc.png",
              test::FakeReply::text(200, test::png_of(64, 64, 0x40e6c7ff), "image/png"));
  // make_session fetches the picture itself, so no sign-in has to run.
  auto s = make_session(answer, kFresh);
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->avatar_image);
  EXPECT_EQ(s->avatar_image->width, 64u);
  // Byte 1 is the green of 0x40e6c7ff, which shows that the pixels arrive in RGBA order.
  EXPECT_EQ(s->avatar_image->pixels[1], 0xe6);
  const auto requests = pictures.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The size is asked for in the query, while the fake was given the path without it.
  EXPECT_EQ(requests[0].target,
            "/avatars/80351110224678912/a_1269e74af4df7417b13759eae50c83dc.png?size=64");
}

TEST_F(SignIn, AccountPictureFailuresGiveNoPicture) {
  nlohmann::json answer = session_answer();
  answer["discord"] = "42";
  answer["avatar"] = "abc";
  const std::string path = "/avatars/42/abc.png";
  const std::string large = test::noisy_png(300, 300);
  // Guards the last row below: the file must be larger than the 262144 bytes read at most, or it
  // would not be cut. Its pixels take 300 * 300 * 4 = 360000 bytes and hardly compress.
  ASSERT_GT(large.size(), 262'144u);
  // Different ways to get no picture: a refusal, sides that are too long in a small file, content
  // of another kind, and a body that stops at the size limit. The session must come through
  // regardless.
  const std::vector<std::pair<const char*, test::FakeReply>> replies = {
      {"404", test::FakeReply::text(404, "")},
      {"oversized", test::FakeReply::text(200, test::png_of(1025, 1), "image/png")},
      {"not a picture", test::FakeReply::text(200, "<html></html>", "text/html")},
      {"cut at the limit", test::FakeReply::text(200, large, "image/png")},
  };
  for (const auto& [what, reply] : replies) {
    pictures.on("GET", path, reply);
    auto s = make_session(answer, kFresh);
    ASSERT_TRUE(s) << what;
    EXPECT_FALSE(s->avatar_image) << what;
  }
  {
    // Shortens the time limits for this block only, so the held-back reply fails the fetch
    // quickly.
    test::TimeLimit quick(std::chrono::milliseconds(300));
    test::FakeReply stall = test::FakeReply::text(200, test::png_of(8, 8), "image/png");
    stall.stall = true;
    pictures.on("GET", path, stall);
    auto s = make_session(answer, kFresh);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->avatar_image);
    // Lets the fake finish the reply it is still holding.
    pictures.release_stalls();
  }
  // From here on any request is one too many; the check at the end covers the four bad id pairs
  // together.
  pictures.clear_requests();
  for (const char* avatar : {"", "ab/cd", "../x"}) {
    answer["avatar"] = avatar;
    EXPECT_TRUE(make_session(answer, kFresh));
  }
  answer["avatar"] = "abc";
  answer["discord"] = "4x";
  EXPECT_TRUE(make_session(answer, kFresh));
  EXPECT_TRUE(pictures.requests().empty());
}

// A picture that trickles in, a byte every few milliseconds, never trips the read time-out: only
// the picture's whole-request limit ends it, and the session comes without a picture.
TEST_F(SignIn, AccountPictureThatNeverStallsEndsAtTheWholeRequestLimit) {
  nlohmann::json answer = session_answer();
  answer["discord"] = "42";
  answer["avatar"] = "abc";
  const std::string png = test::png_of(8, 8);
  test::FakeReply trickle = test::FakeReply::text(200, png, "image/png");
  trickle.drip = std::chrono::milliseconds(5);
  pictures.on("GET", "/avatars/42/abc.png", trickle);
  {
    // Time enough for the whole trickle: the picture arrives, whole.
    test::TimeLimit ample(std::chrono::seconds(3));
    // Shows that the slow reply is a good picture in itself, so the failure further down can only
    // come from the time limit.
    auto s = make_session(answer, kFresh);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->avatar_image);
    EXPECT_EQ(s->avatar_image->width, 8u);
  }
  // Stands for the 5 s of the whole request and the 45 s read time-out alike; the trickle takes
  // far longer than this in all, yet never pauses for that long.
  trickle.drip = std::chrono::milliseconds(40);
  // Makes sure that the trickle lasts over 2 s, more than six times the 300 ms limit, while its
  // pauses of 40 ms stay well below it.
  ASSERT_GT(png.size() * 40, 2000u);
  pictures.on("GET", "/avatars/42/abc.png", trickle);
  test::TimeLimit quick(std::chrono::milliseconds(300));
  auto s = make_session(answer, kFresh);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->avatar_image);
}

}  // namespace
}  // namespace avrel
