// The play flow against the fake backend as the local stack runs it, with the fake Steam, game and
// SteamVR. The watcher it starts is this very program ("/proc/self/exe --watch", see main.cpp).
#include "setup/play.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "api/auth_session.h"
#include "api/sign_in.h"
#include "core/files.h"
#include "platform/process.h"
#include "setup/profile_lock.h"
#include "setup/session.h"
#include "setup/steam.h"
#include "setup/watcher.h"
#include "support/account_world.h"
#include "support/fake_steam.h"
#include "support/play_world.h"
#include "support/recording_sink.h"
#include "support/waiting.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* kDone = "Session terminée · Tes mods sont restaurés";
constexpr const char* kHidden = "Suivi masqué · Le profil sera restauré à la fermeture du jeu";
constexpr const char* kAdmission = "Admission sur Avrel RP";
constexpr const char* kServerCheck = "Contrôle du salon Fusion";
constexpr const char* kSteamVrStarting = "Démarrage de SteamVR…";
constexpr const char* kInGame = "En jeu · Riverside";

// The pids of the processes running `program` with "--watch".
std::vector<pid_t> watchers_of(const fs::path& program) {
  std::vector<pid_t> pids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string cmdline = test::read_file(e.path() / "cmdline");
    if (cmdline == program.string() + '\0' + "--watch" + '\0') pids.push_back(std::stoi(name));
  }
  return pids;
}

class PlayFlow : public ::testing::Test {
 protected:
  PlayFlow() {
    play.world().pace_fake_game_by_reports();
    // The watcher, a process of its own, looks for the game every half second.
    play.world().set_fake_game_lifetime(2500ms);
    sink.on_report = [this](const test::ProgressReport& r) {
      // The status reports pace the fake game's words, so that each word is surely read.
      if (r.fraction == 1.0f) play.world().count_status_report();
      if (r.text == kServerCheck) installed = play.tree();
      if (r.text == kInGame && close_game_in_game && play.world().fake_game_running())
        play.world().stop_fake_game();
      if (on_report) on_report(r);
    };
    // Sleeps take no time, but a wait for SteamVR lasts until the fake one runs, and the follow
    // loop lets the watcher, a process of its own on the real clock, move on meanwhile.
    clock.on_sleep = [this](std::chrono::milliseconds) {
      if (steamvr_starts && !sink.reports.empty() && sink.reports.back().text == kSteamVrStarting)
        play.world().wait_for_fake_steamvr(true);
      std::this_thread::sleep_for(2ms);
    };
  }

  Result<std::string> run(const std::optional<PlayRequest>& request) {
    return run_play(request, sink);
  }
  Result<std::string> run() { return run(play.request()); }

  fs::path data() { return play.world().data_dir(); }
  // The eight folders the game reads: the player's own, whatever the pack.
  test::Tree live_tree() {
    test::Tree t;
    for (const auto& entry : play.layout().moves)
      test::snapshot(entry.live_path, play.world().root(), t);
    return t;
  }
  void expect_lock_free() { EXPECT_TRUE(acquire_profile_lock()) << "the lock must be released"; }
  // No watcher started: no game link opened and the record never written.
  void expect_no_watcher() {
    for (const auto& line : play.world().wait_for_opened(0))
      EXPECT_NE(line, kRunBonelabLink) << "the game was started";
    EXPECT_FALSE(fs::exists(play.layout().session_file));
    EXPECT_TRUE(watchers_of(fs::read_symlink("/proc/self/exe")).empty());
  }
  // A sink for the next run, with the same watch on its reports.
  void restart_sink() {
    sink.reports.clear();
    sink.cancel_at = {};
    sink.cancelled = false;
  }
  // Ends at the first admission report with a cancel, once everything before it has passed.
  void cancel_at_admission() {
    sink.cancel_at = [](const test::ProgressReport& r) { return r.text == kAdmission; };
  }
  size_t list_requests() {
    size_t n = 0;
    for (const auto& r : play.backend().api().requests_to("/characters/api"))
      n += r.json().value("Action", "") == "list";
    return n;
  }

  test::PlayWorld play;
  const test::Tree live_before = live_tree();
  test::RecordingSink sink;
  test::FakeClock clock{std::chrono::system_clock::now()};
  bool steamvr_starts = true;
  bool close_game_in_game = true;
  test::Tree installed;
  std::function<void(const test::ProgressReport&)> on_report;
};

TEST_F(PlayFlow, FromSignInToARestoredSession) {
  // A browser sign-in first, as the window's account job makes it.
  (void)signed_in_session().take();
  fs::remove(data() / "discord-session.bin");
  play.backend().set_auto_approve(true);
  auto session = discord_sign_in();
  ASSERT_TRUE(session) << session.error().chain_text();
  signed_in_session().replace(*session);

  const auto result = run();
  ASSERT_TRUE(result) << result.error().chain_text();
  EXPECT_EQ(*result, kDone);

  // The steps in their order, as the reports show them.
  std::vector<std::string> steps;
  for (const auto& r : sink.reports)
    if (steps.empty() || steps.back() != r.text) steps.push_back(r.text);
  auto at = [&](const std::string& text) {
    return std::find(steps.begin(), steps.end(), text) - steps.begin();
  };
  ASSERT_LT(at("Vérification de Visual C++ x64"), at(kServerCheck))
      << testing::PrintToString(steps);
  EXPECT_LT(at(kServerCheck), at(kAdmission));
  // SteamVR is started between the two; a fast start is seen before its wait reports anything.
  if (sink.count(kSteamVrStarting) > 0) {
    EXPECT_LT(at(kServerCheck), at(kSteamVrStarting));
    EXPECT_LT(at(kSteamVrStarting), at(kAdmission));
  }
  EXPECT_LT(at(kAdmission), at("Connecté · Chargement de la carte"));
  EXPECT_LT(at("Connecté · Chargement de la carte"), at(kInGame));
  EXPECT_EQ(sink.count(kAdmission), 2u) << "once before the ticket, once before the watcher";

  EXPECT_EQ(list_requests(), 1u);
  EXPECT_EQ(play.backend().api().requests_to("/status.json").size(), 1u);
  EXPECT_EQ(play.backend().api().requests_to("/rp/ticket").size(), 1u);
  const auto opened = play.world().wait_for_opened(3);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_NE(opened[0].find("/start?state="), std::string::npos) << "the sign-in page";
  EXPECT_EQ(opened[1], kRunSteamVrLink);
  EXPECT_EQ(opened[2], kRunBonelabLink);
  EXPECT_TRUE(play.world().fake_steamvr_running());

  // The player's folders are as before the play, and the whole tree as after the install.
  EXPECT_EQ(live_tree(), live_before);
  EXPECT_EQ(play.tree(), installed);
  EXPECT_FALSE(fs::exists(play.layout().session_file));
  EXPECT_FALSE(fs::exists(data() / kWatchErrorFileName));
  expect_lock_free();
}

TEST_F(PlayFlow, InstallOnlyListsNothingAndCountsWhatItWrote) {
  auto first = run(std::nullopt);
  ASSERT_TRUE(first) << first.error().chain_text();
  EXPECT_TRUE(first->starts_with("Installation vérifiée · ")) << *first;
  EXPECT_NE(*first, "Installation vérifiée · 0 fichiers remplacés");
  const auto again = run(std::nullopt);
  ASSERT_TRUE(again) << again.error().chain_text();
  EXPECT_EQ(*again, "Installation vérifiée · 0 fichiers remplacés");
  EXPECT_EQ(list_requests(), 0u);
  EXPECT_EQ(sink.count(kServerCheck), 0u);
  EXPECT_TRUE(play.backend().api().requests_to("/status.json").empty());
  expect_lock_free();
  expect_no_watcher();
}

// The character and its avatar, checked against the account and the catalog before the install.
struct CharacterCase {
  std::string name;
  std::function<void(test::PlayWorld&, PlayRequest&)> change;
  std::string error;
};

void PrintTo(const CharacterCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayCharacter : public PlayFlow, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(PlayCharacter, RefusedBeforeAnythingIsInstalled) {
  PlayRequest request = play.request();
  GetParam().change(play, request);
  const auto result = run(request);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().chain_text(), GetParam().error);
  for (const auto& r : sink.reports) EXPECT_FALSE(r.text.starts_with("Vérification de ")) << r.text;
  expect_lock_free();
  expect_no_watcher();
}

std::vector<CharacterCase> character_cases() {
  const std::string changed = "Profil modifié, actualise les personnages";
  const std::string unavailable = "Avatar indisponible";
  return {
      {"FirstChangedOnTheBackend",
       [](test::PlayWorld&, PlayRequest& r) { r.character["First"] = "Adèle"; }, changed},
      {"LastChangedOnTheBackend",
       [](test::PlayWorld&, PlayRequest& r) { r.character["Last"] = "Byron"; }, changed},
      {"IdOneAgainstOnePointZero",
       [](test::PlayWorld& w, PlayRequest& r) {
         json numbered = w.character();
         numbered["Id"] = json::parse("1");
         w.backend().add_profile(test::kFakeSteamId, numbered);
         r.character["Id"] = json::parse("1.0");
       },
       changed},
      // Missing and null are equal, so the profile passes; no catalog avatar has a null barcode.
      {"AvatarMissingAgainstNull",
       [](test::PlayWorld& w, PlayRequest& r) {
         json nulled = w.character();
         nulled["Id"] = "c-null";
         nulled["Avatar"] = nullptr;
         w.backend().add_profile(test::kFakeSteamId, nulled);
         r.character = nulled;
         r.character.erase("Avatar");
       },
       unavailable},
      {"LockedAvatar",
       [](test::PlayWorld& w, PlayRequest&) {
         w.backend().lock_avatar(test::kFakeSteamId, w.character()["Avatar"]);
       },
       unavailable},
      {"AvatarMissingFromTheCatalog",
       [](test::PlayWorld& w, PlayRequest&) {
         w.backend().set_catalog(w.catalog_without_the_avatar());
       },
       unavailable},
  };
}

INSTANTIATE_TEST_SUITE_P(Play, PlayCharacter, ::testing::ValuesIn(character_cases()),
                         [](const auto& row) { return row.param.name; });

// The server's status, after the install; a status that passes ends at the admission's cancel.
struct ServerCase {
  std::string name;
  std::string members;  // besides "online", "at" and "relay"
  std::string error;    // empty: passes
  bool online = true;
};

void PrintTo(const ServerCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayServer : public PlayFlow, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(PlayServer, RoomOnTheServer) {
  const ServerCase& c = GetParam();
  play.backend().set_status(
      json::parse(R"({"online": )" + std::string(c.online ? "true" : "false") + R"(, "at": )" +
                  std::to_string(unix_now()) + R"(, "relay": "steam")" + c.members + "}"));
  play.world().start_fake_steamvr();
  ASSERT_TRUE(play.world().wait_for_fake_steamvr(true));
  cancel_at_admission();
  const auto result = run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().chain_text(), c.error.empty() ? test::kCancelled : c.error);
  EXPECT_EQ(sink.count(kServerCheck), 1u);
  EXPECT_EQ(sink.count(kAdmission), c.error.empty() ? 1u : 0u);
  EXPECT_TRUE(play.backend().api().requests_to("/rp/challenge").empty());
  expect_lock_free();
  expect_no_watcher();
}

INSTANTIATE_TEST_SUITE_P(
    Play, PlayServer,
    ::testing::Values(ServerCase{"TwentyOfTwenty", R"(, "players": 20, "slots": 20)",
                                 "Serveur complet"},
                      ServerCase{"NineteenOfTwenty", R"(, "players": 19, "slots": 20)", ""},
                      ServerCase{"PlayersMissing", R"(, "slots": 20)", ""},
                      ServerCase{"SlotsWrittenTwentyPointZero", R"(, "players": 1, "slots": 20.0)",
                                 "Serveur complet"},
                      ServerCase{"SlotsMissing", R"(, "players": 1)", "Serveur complet"},
                      ServerCase{"Offline", R"(, "players": 1, "slots": 20)",
                                 "Fusion indisponible · Transport steam", false}),
    [](const auto& row) { return row.param.name; });

TEST_F(PlayFlow, AnotherExistingRuntimeSkipsSteamVr) {
  const fs::path runtime = play.world().root() / "Oculus/oculus_openxr_64.json";
  test::write_file(runtime, "{}");
  test::set_registry_value(true, kOpenXrKey, "ActiveRuntime", "REG_SZ", runtime.string());
  cancel_at_admission();
  EXPECT_EQ(run().error().chain_text(), test::kCancelled);
  EXPECT_EQ(sink.count(kSteamVrStarting), 0u);
  EXPECT_TRUE(play.world().wait_for_opened(0).empty());
  EXPECT_FALSE(play.world().fake_steamvr_running());

  // The same path where the file is missing: SteamVR is started.
  fs::remove(runtime);
  restart_sink();
  cancel_at_admission();
  EXPECT_EQ(run().error().chain_text(), test::kCancelled);
  EXPECT_TRUE(play.world().fake_steamvr_running());
  EXPECT_EQ(play.world().wait_for_opened(1),
            std::vector<std::string>{std::string(kRunSteamVrLink)});
}

TEST_F(PlayFlow, SteamVrThatNeverStartsOrIsNotInstalled) {
  play.world().set_steamvr_starts(false);
  steamvr_starts = false;
  const auto never = run();
  ASSERT_FALSE(never);
  EXPECT_EQ(never.error().chain_text(), "Vérifie ton casque et SteamVR");
  EXPECT_EQ(sink.count(kSteamVrStarting), 60u);
  EXPECT_EQ(sink.count(kAdmission), 0u);
  expect_lock_free();

  fs::remove(play.packs().steam().steam_dir() / "steamapps" / app_manifest_name(kSteamVrAppId));
  fs::remove(play.world().opened_log());
  const auto missing = run();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().chain_text(),
            "Termine l’installation de SteamVR puis rejoins le serveur");
  EXPECT_EQ(play.world().wait_for_opened(1),
            std::vector<std::string>{std::string(kInstallSteamVrLink)});
  expect_lock_free();
  expect_no_watcher();
}

TEST_F(PlayFlow, LineBreakInANameOrAnOverlongMessageIsRefusedAfterTheTicket) {
  json broken = play.character();
  broken["Id"] = "c-broken";
  broken["Last"] = "Love\nlace";
  json long_name = play.character();
  long_name["Id"] = "c-long";
  long_name["First"] = std::string(2000, 'A');
  play.world().start_fake_steamvr();
  size_t tickets = 0;
  for (const json& character : {broken, long_name}) {
    play.backend().add_profile(test::kFakeSteamId, character);
    const auto result = run(PlayRequest{test::kFakeSteamId, character});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().chain_text(), "Profil invalide");
    EXPECT_EQ(play.backend().api().requests_to("/rp/ticket").size(), ++tickets);
    EXPECT_FALSE(fs::exists(data() / kJoinStatusFileName)) << "nothing written";
    expect_lock_free();
    expect_no_watcher();
  }
}

TEST_F(PlayFlow, StatusWordsAreReportedAndTheProposalFileGoesOnce) {
  play.world().set_fake_game_status_words(
      {"waiting", "CONNECTED", "connected", "joining", "in-game"});
  const fs::path proposal = data() / ("proposal-" + std::string(test::kFakeSteamId) + ".txt");
  test::write_file(proposal, "https://mod.io/g/bonelab/m/skin");
  bool recreated = false;
  on_report = [&](const test::ProgressReport& r) {
    if (r.text == "Démarrage de BONELAB" && !recreated) {
      EXPECT_TRUE(fs::exists(proposal)) << "deleted before connected";
    }
    if (r.text == "Connecté · Chargement de la carte" && !recreated) {
      EXPECT_FALSE(fs::exists(proposal));
      // Once only: the file written again stays.
      test::write_file(proposal, "again");
      recreated = true;
    }
  };
  const auto result = run();
  ASSERT_TRUE(result) << result.error().chain_text();
  EXPECT_EQ(*result, kDone);
  EXPECT_TRUE(recreated);
  EXPECT_EQ(test::read_file(proposal), "again");

  std::vector<std::string> texts;
  for (const auto& r : sink.reports)
    if (r.fraction == 1.0f && (texts.empty() || texts.back() != r.text)) texts.push_back(r.text);
  // "start" until the game's first word; the capitals show as an unknown word.
  while (!texts.empty() && texts.front() == "Démarrage de BONELAB") texts.erase(texts.begin());
  EXPECT_EQ(texts, (std::vector<std::string>{"Préparation d’Avrel Direct", "Démarrage de BONELAB",
                                             "Connecté · Chargement de la carte",
                                             "Connexion à Avrel RP", kInGame}));
}

// Only an account of digits forms the proposal file's name. "+42" passes the watcher's check
// of line 6, so its session runs, but "proposal-+42.txt" is never touched.
TEST_F(PlayFlow, AccountThatIsNotAllDigitsFormsNoFileName) {
  const std::string account = "+42";
  test::sign_in_at(play.backend(), account);
  play.backend().add_profile(account, play.character());
  const fs::path proposal = data() / ("proposal-" + account + ".txt");
  test::write_file(proposal, "kept");
  const auto result = run(PlayRequest{account, play.character()});
  ASSERT_TRUE(result) << result.error().chain_text();
  EXPECT_EQ(*result, kDone);
  EXPECT_GE(sink.count("Connecté · Chargement de la carte"), 1u);
  EXPECT_EQ(test::read_file(proposal), "kept");
}

TEST_F(PlayFlow, CancelWhileTheTicketIsObtainedStartsNoWatcher) {
  // The player cancels while the ticket is obtained: the report right before the watcher fails.
  sink.cancel_at = [&](const test::ProgressReport& r) {
    return r.text == kAdmission && sink.count(kAdmission) == 2;
  };
  const auto result = run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().chain_text(), test::kCancelled);
  EXPECT_EQ(play.backend().api().requests_to("/rp/ticket").size(), 1u);
  expect_lock_free();
  expect_no_watcher();
  EXPECT_FALSE(play.world().fake_game_running());
}

TEST_F(PlayFlow, CancelAfterTheWatcherStartedLeavesItToRestore) {
  close_game_in_game = false;
  sink.cancel_at = [](const test::ProgressReport& r) { return r.fraction == 1.0f; };
  const auto result = run();
  ASSERT_TRUE(result) << result.error().chain_text();
  EXPECT_EQ(*result, kHidden);
  // The watcher carries on alone: the game runs, and once it is closed the folders come back.
  ASSERT_TRUE(play.world().wait_for_fake_game(true));
  EXPECT_TRUE(fs::exists(play.layout().session_file));
  play.world().stop_fake_game();
  EXPECT_TRUE(test::eventually([&] { return !fs::exists(play.layout().session_file); }));
  EXPECT_TRUE(
      test::eventually([&] { return watchers_of(fs::read_symlink("/proc/self/exe")).empty(); }));
  EXPECT_EQ(play.tree(), installed);
  EXPECT_EQ(live_tree(), live_before);
  expect_lock_free();
}

TEST_F(PlayFlow, FailedWatcherGivesItsErrorAndAStaleErrorFileIsGone) {
  test::write_file(data() / kWatchErrorFileName, "an earlier session's error");
  // The avatar leaves the catalog after the flow checked it, before the watcher checks it.
  on_report = [&](const test::ProgressReport& r) {
    if (r.text == kServerCheck) play.backend().set_catalog(play.catalog_without_the_avatar());
  };
  const auto result = run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().chain_text(), "Avatar invalide");
  EXPECT_EQ(play.tree(), installed);
  expect_lock_free();
}

// A watcher killed while the game runs leaves no word: the flow says so in its own text, never in
// the one an earlier session left.
TEST_F(PlayFlow, KilledWatcherIsNotReportedWithAnEarlierSessionsError) {
  test::write_file(data() / kWatchErrorFileName, "an earlier session's error");
  const fs::path self = fs::read_symlink("/proc/self/exe");
  close_game_in_game = false;
  bool killed = false;
  on_report = [&](const test::ProgressReport& r) {
    if (r.fraction != 1.0f || killed || !play.world().fake_game_running()) return;
    const auto pids = watchers_of(self);
    ASSERT_EQ(pids.size(), 1u);
    ::kill(pids[0], SIGKILL);
    killed = true;
  };
  const auto result = run();
  ASSERT_FALSE(result);
  EXPECT_TRUE(killed);
  EXPECT_EQ(result.error().chain_text(), "Surveillance indisponible");
  play.world().stop_fake_game();
  ASSERT_TRUE(restore_session(play.layout()));
  EXPECT_EQ(live_tree(), live_before);
}

// A watcher killed while the game runs leaves its session recorded. A second watcher meanwhile
// changes nothing; the next play restores the session first and nothing is lost.
TEST_F(PlayFlow, KilledWatcherIsReportedAndTheNextPlayRestoresItsSessionFirst) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  test::Tree during;
  close_game_in_game = false;
  on_report = [&](const test::ProgressReport& r) {
    if (r.fraction != 1.0f || !during.empty() || !play.world().fake_game_running()) return;
    during = play.tree();
    auto second = platform::spawn_piped_session(AVREL_TEST_LAUNCHER_EXE, {"--watch"});
    ASSERT_TRUE(second);
    const std::string message = play.join_message();
    ASSERT_TRUE(second->take_input().write_all(std::as_bytes(std::span(message))));
    std::optional<int> code;
    EXPECT_TRUE(test::eventually([&] {
      code = second->exit_code().value_or(std::nullopt);
      return code.has_value();
    }));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(read_text_file(data() / kWatchErrorFileName)
                    .starts_with("Une autre session Avrel est active: "));
    EXPECT_EQ(play.tree(), during);
    fs::remove(data() / kWatchErrorFileName);
    const auto pids = watchers_of(self);
    ASSERT_EQ(pids.size(), 1u);
    ::kill(pids[0], SIGKILL);
  };
  const auto killed = run();
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.error().chain_text(), "Surveillance indisponible");
  ASSERT_FALSE(during.empty());
  EXPECT_TRUE(fs::exists(play.layout().session_file));
  EXPECT_EQ(play.tree(), during);
  play.world().stop_fake_game();

  // The next play: the leftover session is put back before anything else.
  close_game_in_game = true;
  restart_sink();
  on_report = [&](const test::ProgressReport& r) {
    if (r.text != kServerCheck) return;
    EXPECT_EQ(live_tree(), live_before);
    EXPECT_FALSE(fs::exists(play.layout().session_file));
  };
  const auto next = run();
  ASSERT_TRUE(next) << next.error().chain_text();
  EXPECT_EQ(*next, kDone);
  EXPECT_EQ(live_tree(), live_before);
  expect_lock_free();
}

}  // namespace
}  // namespace avrel
