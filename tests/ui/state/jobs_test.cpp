// The window's background jobs against the fake backend and mod.io: the busy rule, the starts and
// their texts, what each worker sends, the progress sink's cancel, and a window closed while a
// worker still waits on the network.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "api/auth_session.h"
#include "api/characters.h"
#include "api/credential_store.h"
#include "app_world.h"
#include "core/files.h"
#include "setup/profile_lock.h"
#include "setup/session_file.h"
#include "ui/jobs.h"
#include "ui/progress_sink.h"
#include "ui/workers.h"
#include "worker_link.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using test::account_document;
using test::FakeReply;
using test::kFakeSteamId;
using test::kinds;
using test::kModioToken;
using test::outcome_of;
using test::profile;
using test::write_file;
using Kinds = std::vector<std::string>;

// A second account, for a session that differs from the loaded one, which is kFakeSteamId.
constexpr const char* kOtherSteamId = "76561198000000002";
// The refresh's outcome when the account has at least one character. kFirstCharacter is the
// outcome when it has none.
constexpr const char* kReady = "Compte Discord vérifié · Ton personnage est prêt.";
constexpr const char* kFirstCharacter = "Choisis ton premier personnage dans l’onglet Personnage.";

// Tests here drive a job in one of two ways. The start_ functions go through the window state and
// its toolkit, and finish_job brings the result back. The job_ functions run on the test's own
// thread against a WorkerLink, so their messages can be read as soon as the call returns.
class Jobs : public test::AppWorld {
 protected:
  // Lets a browser sign-in complete by itself, so a job started without a stored key can still
  // finish.
  Jobs() { backend.set_auto_approve(true); }

  // The account loaded as after its refresh.
  void load_account(json profiles = json::array({profile("p1")})) {
    // Applied straight to the window state, with no request to the backend. That lets a test load
    // an account and still expect an empty request log.
    apply_now(msg::Account{test::kFakeNick, std::nullopt,
                           account_document(kFakeSteamId, std::move(profiles))});
  }

  // What the characters API answers from now on, for any request.
  void answer_characters(json document) {
    backend.api().on("POST", "/characters/api", FakeReply::json(document));
  }

  // Its messages, redraw count and cancel flag are apart from the window's. Reading messages()
  // empties it, so each reading holds what was sent since the one before, while redraws keeps
  // adding up.
  test::WorkerLink worker;
};

TEST_F(Jobs, ASecondStartWhileBusyChangesNothing) {
  sign_in();
  load_account();
  // Subscriptions, a token and an account with a character are all in place, so busy is what stops
  // the starts below, not a missing input.
  app.subscriptions = {SubscribedMod{"Lanterne", 7, 70}};
  app.modio_token_input = kModioToken;
  app.busy = true;
  app.status_text = "Téléchargement des mods…";
  app.progress = 0.5f;
  // A copy shares its state with the original. Setting this copy further down must show through
  // app.cancel_flag; a start that had put in a new flag would leave that one unset.
  const CancelFlag running = app.cancel_flag;

  start_job(app, toolkit, "Envoi de la proposition…", kFakeSteamId, {{"Action", "propose"}});
  start_account_job(app, toolkit, list_request_body());
  start_account_job(app, toolkit, {{"Action", "delete"}, {"Id", "p1"}});
  start_play(app, toolkit);
  start_install_or_repair(app, toolkit);
  start_load_subscriptions(app, toolkit);
  start_install_solo_mods(app, toolkit);

  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Téléchargement des mods…");
  EXPECT_EQ(app.progress, 0.5f);
  EXPECT_TRUE(app.account_loaded);  // a list request that did not start clears nothing
  EXPECT_EQ(app.page, Page::Home);
  running.set();
  EXPECT_TRUE(app.cancel_flag.is_set());  // still the running job's flag
  EXPECT_TRUE(backend.api().requests().empty());
  EXPECT_TRUE(backend.modio().server().requests().empty());

  // Only the solo install's hint shows, busy or not, when nothing is loaded to install.
  app.subscriptions.clear();
  start_install_solo_mods(app, toolkit);
  EXPECT_EQ(app.status_text, "Charge d’abord tes abonnements mod.io.");
  app.busy = false;
  app.status_text.clear();
  start_install_solo_mods(app, toolkit);
  EXPECT_EQ(app.status_text, "Charge d’abord tes abonnements mod.io.");
  EXPECT_FALSE(app.busy);
}

TEST_F(Jobs, ABusyStartShowsItsTextWithNoProgressAndANewFlag) {
  sign_in();
  load_account();
  app.modio_token_input = std::string("  ") + kModioToken + "\t ";
  app.progress = 0.75f;
  const CancelFlag earlier = app.cancel_flag;
  // The previous job's flag stays set. A start that kept using it would hand its worker a job that
  // is already cancelled.
  earlier.set();

  start_load_subscriptions(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Lecture des abonnements…");
  EXPECT_EQ(app.progress, 0.0f);
  EXPECT_FALSE(app.cancel_flag.is_set());
  // Counted after the start, so the increase checked below comes from the job's messages and not
  // from the start itself.
  const int redraws = toolkit.redraws;
  finish_job();
  // The field keeps its blanks; the job had the token without them.
  EXPECT_EQ(app.status_text, "0 abonnements chargés · Jeton mémorisé sur ce PC");
  EXPECT_EQ(app.modio_token_input, std::string("  ") + kModioToken + "\t ");
  EXPECT_GT(toolkit.redraws, redraws);
}

TEST_F(Jobs, TheAccountRefreshSaysWhenDiscordMustBeAskedFirst) {
  const char* kAsk = "Autorise Avrel RP dans Discord. Clique sur Connexion pour rouvrir la page.";
  // No sign_in() came before, so the job has to go through the browser. The fake backend approves
  // by itself, and the new account has no character yet.
  start_account_job(app, toolkit, list_request_body());  // no stored key
  EXPECT_EQ(app.status_text, kAsk);
  finish_job();
  EXPECT_EQ(app.status_text, kFirstCharacter);

  start_account_job(app, toolkit, list_request_body());  // the browser's sign-in is stored
  EXPECT_EQ(app.status_text, "Récupération du profil Avrel…");
  EXPECT_FALSE(app.account_loaded);  // a list request clears it at once
  finish_job();
  EXPECT_TRUE(app.account_loaded);

  // The marker outweighs the stored key: nothing has removed the key, yet the text asks for
  // Discord again.
  write_file(world.data_dir() / kSignedOutFile, "1");
  start_account_job(app, toolkit, list_request_body());
  EXPECT_EQ(app.status_text, kAsk);
  finish_job();
}

TEST_F(Jobs, ACreateOrDeleteIsForTheLoadedAccountAndKeepsItLoaded) {
  // The start is bound to the loaded account, kFakeSteamId, while the stored session belongs to
  // kOtherSteamId.
  sign_in(kOtherSteamId);  // the session in force is another account's
  load_account();
  start_account_job(app, toolkit,
                    {{"Action", "create"},
                     {"First", "Jeanne"},
                     {"Last", "Dupont"},
                     {"Avatar", test::kDocker},
                     {"Id", ""}});
  // Unlike a list request, a create leaves the loaded account in view while it runs.
  EXPECT_TRUE(app.account_loaded);
  finish_job();
  EXPECT_EQ(app.status_text, "Compte Avrel modifié");
  // The mismatch is found before anything is posted, so no character is created on the account
  // that happens to be signed in.
  EXPECT_TRUE(backend.api().requests_to("/characters/api").empty());
}

TEST_F(Jobs, PlayWithoutAnAccountRefreshesAndWithoutACharacterShowsTheCharacterPage) {
  sign_in();
  // With no account loaded, Play turns into a list refresh, as the status text shows, and does not
  // launch the game.
  start_play(app, toolkit);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Récupération du profil Avrel…");
  finish_job();
  EXPECT_TRUE(app.account_loaded);

  // Loaded, but the account has no character: nothing starts.
  app.status_text = "avant";
  // "avant" is a marker: any text written by the start would replace it.
  start_play(app, toolkit);
  EXPECT_EQ(app.page, Page::Character);
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.status_text, "avant");
}

TEST_F(Jobs, AFirstLoadSendsTheAccountThenTheCatalog) {
  sign_in();
  backend.add_profile(kFakeSteamId, profile("p1"));
  // The empty id ties the job to no particular account, so it takes the one signed in. The last
  // argument marks a first load, which also recovers an earlier game session and fetches the
  // catalog.
  job_refresh_account(worker.link(), "", list_request_body(), true);
  const auto messages = worker.messages();
  ASSERT_EQ(kinds(messages), (Kinds{"Identity", "Account", "Catalog", "JobDone"}));
  const auto& account = std::get<msg::Account>(messages[1]);
  EXPECT_EQ(account.label, test::kFakeNick);
  EXPECT_EQ(account_steam(account_of(account.document)), kFakeSteamId);
  EXPECT_EQ(std::get<msg::Catalog>(messages[2]).document, test::FakeBackend::sample_catalog());
  EXPECT_EQ(outcome_of(messages).value(), kReady);
  EXPECT_EQ(worker.redraws, 1);  // after the last message only

  // A later request fetches no catalog and finishes no session.
  job_refresh_account(worker.link(), kFakeSteamId, list_request_body(), false);
  EXPECT_EQ(kinds(worker.messages()), (Kinds{"Identity", "Account", "JobDone"}));
  // The request log covers both calls, so one entry means that the second call did not ask for the
  // catalog.
  EXPECT_EQ(backend.content().requests_to("/catalog.json").size(), 1u);
}

TEST_F(Jobs, AFirstLoadWhoseCatalogFailsSendsTheAccountAndTheError) {
  sign_in();
  // Both failures come after the account has been sent. In the first no document arrives; in the
  // second the JSON is readable but "avatars" is a text where a list is expected. The account must
  // reach the window in either case, so its message has to go out before the catalog is fetched.
  struct Case {
    const char* name;
    FakeReply reply;
    std::string error;
  } cases[] = {
      {"download refused", FakeReply::text(503, ""), "catalog.json"},
      {"refused by the pack list", FakeReply::json({{"avatars", "aucun"}}),
       "Catalogue Avrel invalide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.content().on("GET", "/catalog.json", c.reply);
    job_refresh_account(worker.link(), "", list_request_body(), true);
    const auto messages = worker.messages();
    ASSERT_EQ(kinds(messages), (Kinds{"Identity", "Account", "JobDone"}));
    ASSERT_FALSE(outcome_of(messages));
    // The whole chain is searched, as the expected words may stand in a cause below the top
    // message.
    EXPECT_NE(outcome_of(messages).error().chain_text().find(c.error), std::string::npos)
        << outcome_of(messages).error().chain_text();
  }
}

TEST_F(Jobs, TheOutcomeSaysWhetherTheAccountHasACharacter) {
  sign_in();
  // A null profiles value stands for a document without the field. The object case has one entry,
  // so a check that merely counted entries would take it for one character.
  struct Case {
    const char* name;
    json profiles;
    const char* outcome;
  } cases[] = {
      {"missing", nullptr, kFirstCharacter},
      {"not an array", {{"Id", "p1"}}, kFirstCharacter},
      {"empty", json::array(), kFirstCharacter},
      {"one", json::array({profile("p1")}), kReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json document = account_document(kFakeSteamId, c.profiles);
    // Erased, because a field sent as null would be a different case from one that is absent.
    if (c.profiles.is_null()) document["Account"].erase("Profiles");
    answer_characters(document);
    job_refresh_account(worker.link(), kFakeSteamId, list_request_body(), false);
    EXPECT_EQ(outcome_of(worker.messages()).value(), c.outcome);
  }
}

TEST_F(Jobs, AFirstLoadWhileAWatcherHoldsTheSessionStillLoadsTheAccount) {
  sign_in();
  // A game session of an earlier window: its record, and the lock its watcher holds.
  write_file(world.data_dir() / kSessionFileName, "{}");
  // Held by the test itself, which is enough for the job's recovery to find the lock taken.
  auto watcher = acquire_profile_lock();
  ASSERT_TRUE(watcher) << watcher.error().chain_text();

  job_refresh_account(worker.link(), "", list_request_body(), true);
  const auto messages = worker.messages();
  EXPECT_EQ(kinds(messages), (Kinds{"Identity", "Account", "Catalog", "JobDone"}));
  EXPECT_TRUE(outcome_of(messages)) << outcome_of(messages).error().chain_text();
  EXPECT_TRUE(fs::exists(world.data_dir() / kSessionFileName));  // the watcher's to restore

  // Any other failure of the recovery ends the job: here no game to restore into.
  watcher->close();
  // The record is still there and the lock is now free, so the recovery goes ahead and fails for a
  // reason of its own.
  job_refresh_account(worker.link(), "", list_request_body(), true);
  const auto failed = worker.messages();
  // Not even Identity is sent: the recovery runs before the account is requested, and its failure
  // stops the job there.
  EXPECT_EQ(kinds(failed), (Kinds{"JobDone"}));
  ASSERT_FALSE(outcome_of(failed));
  // Of the recovery's errors, the one for a lock held elsewhere is the one a first load tolerates,
  // so this failure must be a different one.
  EXPECT_NE(outcome_of(failed).error().message(), "Une autre session Avrel est active");
}

TEST_F(Jobs, TheStatusPollSendsTheDocumentOrAnErrorMarkAndNoJobDone) {
  const json status = {{"online", true}, {"at", 1}, {"players", 3}, {"slots", 20}, {"relay", "x"}};
  backend.set_status(status);
  job_poll_server_status(worker.sender(), worker.redraw());
  auto messages = worker.messages();
  ASSERT_EQ(kinds(messages), (Kinds{"ServerStatus"}));
  EXPECT_EQ(std::get<msg::ServerStatus>(messages[0]).document, status);
  EXPECT_EQ(worker.redraws, 1);

  backend.api().on("GET", "/status.json", FakeReply::text(503, "indisponible"));
  job_poll_server_status(worker.sender(), worker.redraw());
  messages = worker.messages();
  ASSERT_EQ(kinds(messages), (Kinds{"ServerStatus"}));
  // The failed reply's text is not passed on; the window receives a fixed mark in place of a
  // status document.
  EXPECT_EQ(std::get<msg::ServerStatus>(messages[0]).document, json({{"error", true}}));
  EXPECT_EQ(worker.redraws, 2);

  // Through the window: never busy, and the timer restamped.
  clock.advance(std::chrono::seconds(12));
  // The clock was moved first, so a stamp left from an earlier poll could not equal the current
  // time. The 503 answer set above is still in force and reaches the window as the same error
  // mark.
  poll_server_status(app, toolkit);
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.last_status_poll, clock.monotonic());
  await_status();
  EXPECT_EQ(app.server_status, json({{"error", true}}));
}

TEST_F(Jobs, LoadedSubscriptionsStoreTheTokenOnlyForTheSignedInAccount) {
  backend.modio().add_mod(7, 70, "Lanterne", "archive");
  // The list is delivered in all four cases. What varies is whether the token is kept, which needs
  // a session whose account equals a non-empty expected_account.
  struct Case {
    const char* name;
    const char* signed_in;  // nothing: no session
    std::string expected_account;
    const char* note;
  } cases[] = {
      {"the loaded account", kFakeSteamId, kFakeSteamId, "Jeton mémorisé sur ce PC"},
      {"no account loaded", kFakeSteamId, "", "Jeton non enregistré"},
      {"another account signed in", kOtherSteamId, kFakeSteamId, "Jeton non enregistré"},
      {"nobody signed in", nullptr, kFakeSteamId, "Jeton non enregistré"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)signed_in_session().take();
    // Session and token of the previous case both go first. Otherwise the token stored by the
    // first case would still be found in the later ones.
    ASSERT_TRUE(forget_modio_token(kFakeSteamId));
    if (c.signed_in) sign_in(c.signed_in);
    job_load_subscriptions(worker.link(), kModioToken, c.expected_account);
    const auto messages = worker.messages();
    ASSERT_EQ(kinds(messages), (Kinds{"Subscriptions", "JobDone"}));
    EXPECT_EQ(std::get<msg::Subscriptions>(messages[0]).mods,
              (std::vector<SubscribedMod>{{"Lanterne", 7, 70}}));
    EXPECT_EQ(outcome_of(messages).value(), std::string("1 abonnements chargés · ") + c.note);
    const bool stored = std::string(c.note) == "Jeton mémorisé sur ce PC";
    EXPECT_EQ(load_modio_token(kFakeSteamId),
              stored ? std::optional<std::string>(kModioToken) : std::nullopt);
  }
  // The stored token fills the field when the account loads.
  job_load_subscriptions(worker.link(), kModioToken, kFakeSteamId);
  (void)signed_in_session().take();
  sign_in(kFakeSteamId);
  // Signed in as the expected account, this call stores the token that load_account then finds.
  // The same call before the sign-in could not, because the last case left no session.
  job_load_subscriptions(worker.link(), kModioToken, kFakeSteamId);
  (void)worker.messages();
  load_account();
  EXPECT_EQ(app.modio_token_input, kModioToken);
  expect_no_secret_in({});
}

TEST_F(Jobs, AFailedSubscriptionsFetchSendsOnlyTheError) {
  sign_in();
  job_load_subscriptions(worker.link(), "autre-jeton", kFakeSteamId);
  const auto messages = worker.messages();
  ASSERT_EQ(kinds(messages), (Kinds{"JobDone"}));
  EXPECT_EQ(outcome_of(messages).error().message(),
            "mod.io HTTP 401 · Vérifie ton jeton de lecture");
  // Session and expected account match here, so it is the failed fetch that keeps the token from
  // being stored.
  EXPECT_EQ(load_modio_token(kFakeSteamId), std::nullopt);
}

TEST_F(Jobs, AProposalIsSentForTheLoadedAccount) {
  sign_in();
  load_account();
  // Set by hand because start_job is called without going through the dialog. The dialog is closed
  // once the job has succeeded.
  app.proposal_pending = true;
  app.proposal_open = true;
  start_job(app, toolkit, "Envoi de la proposition…", kFakeSteamId,
            {{"Action", "propose"}, {"Link", "https://mod.io/g/bonelab/m/lanterne"}});
  EXPECT_EQ(app.status_text, "Envoi de la proposition…");
  finish_job();
  EXPECT_EQ(app.status_text, "Proposition envoyée à l’équipe Avrel pour validation.");
  EXPECT_FALSE(app.proposal_open);

  // Taken without "Submitted" true: not confirmed.
  job_submit_proposal(worker.link(), kFakeSteamId, {{"Action", "propose"}, {"Link", "mod.io/x"}});
  EXPECT_EQ(outcome_of(worker.messages()).error().message(), "Envoi non confirmé");
  EXPECT_EQ(worker.redraws, 1);
}

TEST_F(Jobs, ACancelRefusesTheNextReportAndSendsNoMoreProgress) {
  UiProgressSink sink = ui_progress_sink(worker.link());
  ASSERT_TRUE(sink.report("Téléchargement de Lanterne", 0.5f));
  auto messages = worker.messages();
  ASSERT_EQ(kinds(messages), (Kinds{"Progress"}));
  EXPECT_EQ(std::get<msg::Progress>(messages[0]).text, "Téléchargement de Lanterne");
  EXPECT_EQ(std::get<msg::Progress>(messages[0]).fraction, 0.5f);
  EXPECT_EQ(worker.redraws, 1);

  app.busy = true;
  // The sink reads the link's flag, and cancel_job sets the window's. Sharing one flag joins the
  // two; without this line the sink would go on accepting reports after the cancel.
  app.cancel_flag = worker.cancel;
  cancel_job(app);
  // The cancel also raises SignInCancel, beside the job's own flag.
  EXPECT_TRUE(SignInCancel);
  // Two rounds show that a refusal does not use up the cancel: the second report is refused just
  // like the first.
  for (int i = 0; i < 2; ++i) {
    auto refused = sink.report("Téléchargement de Banc", 0.75f);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "Opération annulée");
    // A chain of one means that no context is wrapped around the cancel message.
    EXPECT_EQ(refused.error().chain().size(), 1u);
  }
  EXPECT_TRUE(worker.messages().empty());
  EXPECT_EQ(worker.redraws, 1);

  // Progress and a cancel leave the job busy; only its JobDone ends it.
  apply_now(msg::Progress{"Encore", 0.8f});
  EXPECT_TRUE(app.busy);
  // A JobDone carrying an error ends the job as well, and the error's message becomes the status
  // text.
  apply_now(msg::JobDone{std::unexpected(Error("Opération annulée"))});
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.status_text, "Opération annulée");
}

// The threads of this process.
size_t thread_count() {
  size_t count = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/task")) count += e.exists();
  return count;
}

TEST_F(Jobs, ClosingTheWindowWhileAWorkerWaitsLeavesTheWorkerHarmless) {
  sign_in();
  // The fakes' own threads are all running once each has answered.
  (void)get_json("status.json");
  load_account();
  job_refresh_account(worker.link(), kFakeSteamId, list_request_body(), false);
  // Taken after both fakes have answered and the direct job has returned, so threads they start on
  // first use are already in the baseline. Counted later, they would keep the final check from
  // being met.
  const size_t before = thread_count();

  FakeReply slow_status = FakeReply::json({{"online", true}});
  // A stalled reply is held back until release_stalls(), which keeps the worker waiting on the
  // network for as long as the test needs.
  slow_status.stall = true;
  backend.api().on("GET", "/status.json", slow_status);
  FakeReply slow_account = FakeReply::json(account_document(kFakeSteamId, json::array()));
  slow_account.stall = true;
  backend.api().on("POST", "/characters/api", slow_account);
  {
    // Declared before the window state, so it is destroyed after it. Being on the heap, its memory
    // is freed at the end of the block, which is what lets ASan notice a late access.
    auto closing_toolkit = std::make_unique<test::FakeToolkit>();
    LauncherApp closing = new_app();
    // The poll does not make the window busy, so the account job started next is not refused and
    // two workers wait at once.
    poll_server_status(closing, *closing_toolkit);
    start_account_job(closing, *closing_toolkit, list_request_body());
    ASSERT_TRUE(test::eventually([&] {
      // Two on each path: one from the warm-up above and one from the closing window. Leaving the
      // block earlier could close the window before a worker had reached the network.
      return backend.api().requests_to("/status.json").size() == 2 &&
             backend.api().requests_to("/characters/api").size() == 2;
    }));
    // The window closes: its toolkit shuts down and the state goes, while both workers wait.
  }
  // Released after the block, so both replies arrive when there is no window left to receive them.
  backend.api().release_stalls();
  // Both workers end: their sends fail and their redraw reaches nothing. Under ASan, a redraw
  // that reached the destroyed toolkit would be a use after free.
  EXPECT_TRUE(test::eventually([&] { return thread_count() <= before; }))
      << thread_count() << " threads, " << before << " before";
}

}  // namespace
}  // namespace avrel
