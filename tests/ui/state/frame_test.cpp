// The window's frame without a window: messages applied, the character chosen, the token field,
// outcomes, autoplay, the timers and the raise, driven through `update` with a fake clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/credential_store.h"
#include "app_world.h"
#include "core/files.h"
#include "support/fake_modio.h"
#include "ui/compiled_assets.h"
#include "ui/jobs.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test::account_document;
using test::kDocker;
using test::kFakeSteamId;
using test::kMerchant;
using test::picture;
using test::profile;
using test::write_file;

// A second account number, for the tests that change account. Tokens, sign-ins and remembered
// characters kept under it must stay apart from those of kFakeSteamId.
constexpr const char* kOtherSteamId = "76561198000000002";

// The tests below reach the state in two ways. `send` followed by `frame` goes through the message
// queue and `update`, so it also shows what the rest of a frame does. `apply_now` applies one
// message alone, with no timers and no raise.
class Frame : public test::AppWorld {
 protected:
  // Without this, a refresh that has to sign in would wait for a player, and `finish_job` would
  // give up before the job ended.
  Frame() { backend.set_auto_approve(true); }

  // Where an account's chosen character is remembered, as bare text holding its "Id". The account
  // number goes into the name unchanged, so an empty number gives "selected-.txt".
  fs::path selected_txt(const std::string& steam) const {
    return world.data_dir() / ("selected-" + steam + ".txt");
  }
};

TEST_F(Frame, StartsAsTheWindowOpens) {
  EXPECT_EQ(app.status_text, "Connexion à Discord…");
  EXPECT_EQ(app.account_label, "Discord");
  EXPECT_EQ(app.page, Page::Home);
  EXPECT_EQ(app.preview_zoom, 1.0f);
  EXPECT_TRUE(app.proposal_personal);
  EXPECT_FALSE(app.busy || app.account_loaded || app.autoplay || app.signed_out);
  EXPECT_TRUE(app.account.is_null() && app.server_status.is_null());
  EXPECT_EQ(app.catalog, test::FakeBackend::sample_catalog());
  // The poll timer counts from construction, so the first periodic poll is due 30 s later and not
  // in the first frame.
  EXPECT_EQ(app.last_status_poll, clock.monotonic());
  // 4 and 8 are the widths of the two pictures that `new_app` uploads, so two swapped handles
  // would fail here.
  EXPECT_EQ(app.logo_texture.width, 4u);
  EXPECT_EQ(app.poster_texture.width, 8u);
  // Pins the page's number: reordering the pages, or inserting one before it, fails here.
  EXPECT_EQ(static_cast<unsigned>(Page::SoloMods), 3u);
}

TEST_F(Frame, OpensWithTheCompiledInPicturesAndCatalog) {
  // The marker goes with the `signed_out` argument below. A launcher that opens signed out starts
  // no account refresh.
  write_file(world.data_dir() / kSignedOutFile, "1");
  // A toolkit of its own, because the fixture's constructor has already uploaded two pictures to
  // `toolkit`. Here the upload list holds the new app's pictures alone.
  test::FakeToolkit fresh;
  const LauncherApp opened = new_launcher_app(fresh.textures(), true, true);
  const auto& uploads = fresh.fake_textures().uploads;
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].name, "logo");
  // The comparison covers the id and both sides, so the size checked is that of the decoded
  // picture.
  EXPECT_EQ(opened.logo_texture, (TextureHandle{uploads[0].texture.id, 1293, 1216}));
  EXPECT_EQ(uploads[1].name, "poster");
  EXPECT_EQ(opened.poster_texture, (TextureHandle{uploads[1].texture.id, 1774, 887}));
  EXPECT_EQ(opened.catalog, json::parse(compiled_catalog()));
  EXPECT_EQ(opened.catalog["avatars"].size(), 52u);
  EXPECT_TRUE(opened.autoplay && opened.signed_out);
}

// The messages are chosen so that a change of order shows in the final state. The last progress
// comes after JobDone, which sets the progress to 0 and writes its own status. Only when applied
// in order do "Deux" and 0.75 remain.
TEST_F(Frame, AppliesEveryQueuedMessageInOrderInOneFrame) {
  send(msg::Account{"Jeanne", std::nullopt,
                    account_document(kFakeSteamId, json::array({profile("p1", kDocker)}))});
  // The new catalog has the character's avatar first: the index follows it only when the
  // catalog comes after the account.
  send(
      msg::Catalog{{{"avatars", json::array({{{"barcode", kDocker}}})}, {"packs", json::array()}}});
  send(msg::Progress{"Un", 0.25f});
  send(msg::ServerStatus{{{"online", true}}});
  // Set by hand, since no job was started: JobDone then has something to clear.
  app.busy = true;
  send(msg::JobDone{std::string("Fini")});
  send(msg::Progress{"Deux", 0.75f});

  frame();
  EXPECT_EQ(app.selected_id, "p1");
  // The character's avatar is at index 2 of the sample catalog and at 0 of the new one, so
  // applying a catalog has to look the avatar up again.
  EXPECT_EQ(app.avatar_index, 0u);
  EXPECT_EQ(app.server_status, json({{"online", true}}));
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.status_text, "Deux");
  EXPECT_EQ(app.progress, 0.75f);

  frame();  // nothing was left over
  EXPECT_EQ(app.status_text, "Deux");
}

// A created character comes before the remembered one, and the first of the list is the fallback
// for both. A created id that is missing does not fall back to the remembered one: with "zz"
// created and "b" remembered, "a" is chosen. A first character whose "Id" is not text gives no
// choice at all, even when a valid one follows it.
TEST_F(Frame, AccountChoosesTheRememberedOrCreatedCharacter) {
  const json two = json::array({profile("a"), profile("b")});
  struct Case {
    const char* name;
    std::string remembered;
    std::string created;
    json profiles;
    std::string chosen;
  } cases[] = {
      {"remembered", "b", "", two, "b"},
      {"created over remembered", "b", "a", two, "a"},
      {"created missing selects the first", "b", "zz", two, "a"},
      {"remembered missing selects the first", "zz", "", two, "a"},
      {"no characters", "b", "", json::array(), ""},
      {"no Profiles", "b", "", nullptr, ""},
      {"Profiles no array", "b", "", "a", ""},
      {"first without a text Id", "", "", json::array({{{"Id", 5}}, profile("b")}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherApp fresh = new_app();
    // Written again for each case, because applying the account replaces it: "created over
    // remembered", for example, leaves "a" in the file.
    write_atomic(selected_txt(kFakeSteamId), c.remembered).value();
    json document = account_document(kFakeSteamId, c.profiles, c.created);
    // `account_document` would store a null under "Profiles". The case is about the key being
    // absent, so it is taken out.
    if (c.profiles.is_null()) document["Account"].erase("Profiles");
    apply(fresh, msg::Account{"Jeanne", std::nullopt, document}, toolkit);
    EXPECT_EQ(fresh.selected_id, c.chosen);
    // Only a character of the account is remembered.
    EXPECT_EQ(read_text_file(selected_txt(kFakeSteamId)),
              c.chosen.empty() ? c.remembered : c.chosen);
  }
}

// The avatar choice is an index into the catalog's "avatars", found by comparing each "barcode"
// with the character's "Avatar". The four characters cover a match, another match, an avatar the
// catalog lacks and no "Avatar" at all.
TEST_F(Frame, SelectingPointsTheAvatarChoiceAtTheCharactersAvatar) {
  apply_now(msg::Account{"Jeanne", std::nullopt,
                         account_document(kFakeSteamId, json::array({profile("p1", kDocker),
                                                                     profile("p2", kMerchant),
                                                                     profile("p3", "Inconnu"),
                                                                     {{"Id", "p4"}}}))});
  // Applying the account selected "p1", the first character, whose avatar is at index 2.
  EXPECT_EQ(app.avatar_index, 2u);

  // State that belongs to the character shown until now. A half-typed delete confirmation must not
  // carry over to the next one, and its preview starts again unturned at zoom 1.
  app.delete_confirm_open = true;
  app.delete_confirm_text = "Jeanne Dupont";
  app.preview_rotation = 1.5f;
  app.preview_zoom = 2;
  select_profile(app, "p2");
  EXPECT_EQ(app.avatar_index, 1u);
  EXPECT_FALSE(app.delete_confirm_open);
  EXPECT_EQ(app.delete_confirm_text, "");
  EXPECT_EQ(app.preview_rotation, 0.0f);
  EXPECT_EQ(app.preview_zoom, 1.0f);
  EXPECT_EQ(read_text_file(selected_txt(kFakeSteamId)), "p2");

  // Unknown to the account: selected, but the avatar choice and the remembered one stay.
  select_profile(app, "p9");
  // `selected_id` takes even an id the account lacks, so a caller of `selected_profile` has to
  // expect null while `selected_id` is not empty.
  EXPECT_EQ(app.selected_id, "p9");
  EXPECT_EQ(selected_profile(app), nullptr);
  EXPECT_EQ(app.avatar_index, 1u);
  EXPECT_EQ(read_text_file(selected_txt(kFakeSteamId)), "p2");

  select_profile(app, "p3");  // an avatar the catalog lacks
  // Unlike the unknown character above, a known one with an unknown avatar does move the choice,
  // back to the first avatar.
  EXPECT_EQ(app.avatar_index, 0u);
  // No "Avatar" matches the first avatar without a "barcode": both are null.
  app.catalog["avatars"][2].erase("barcode");
  select_profile(app, "p4");
  EXPECT_EQ(app.avatar_index, 2u);
  // With no avatars the index is still 0, so it can't be used on the catalog without checking its
  // size.
  app.catalog = {{"avatars", json::array()}};
  select_profile(app, "p1");
  EXPECT_EQ(app.avatar_index, 0u);
}

TEST_F(Frame, TheRememberedChoiceIsAFileOfTheDataFolderOnly) {
  // Each of these would name a folder, a drive or another path once placed in the file name. The
  // character is still selected; only the remembering is skipped.
  for (json steam : {json("../../escape"), json("12/34"), json("a\\b"), json("c:d")}) {
    SCOPED_TRACE(steam.dump());
    LauncherApp fresh = new_app();
    apply(
        fresh,
        msg::Account{"Jeanne", std::nullopt, account_document(steam, json::array({profile("p1")}))},
        toolkit);
    EXPECT_EQ(fresh.selected_id, "p1");
  }
  // The walk covers the whole test world, not just the data folder, and lists folders as well as
  // files: "12/34" could show as a folder "selected-12". It has to come before the accounts below,
  // which do leave such files.
  for (const auto& e : fs::recursive_directory_iterator(world.root()))
    EXPECT_FALSE(e.path().filename().string().starts_with("selected-")) << e.path();

  // No account number at all is the empty one.
  apply_now(msg::Account{"Jeanne", std::nullopt, {{"Account", {{"Profiles", {profile("p1")}}}}}});
  EXPECT_EQ(read_text_file(selected_txt("")), "p1");
  apply_now(msg::Account{"Jeanne", std::nullopt,
                         account_document("+7656119800000001", json::array({profile("p2")}))});
  // The plus sign stays in the file name: the number is used as text and is not normalised.
  EXPECT_EQ(read_text_file(selected_txt("+7656119800000001")), "p2");
}

TEST_F(Frame, TokenFieldIsKeptForTheSameAccountAndReloadedForAnother) {
  // Tokens are stored per account. Distinct values show which account's token the field was loaded
  // from.
  ASSERT_TRUE(save_modio_token(kFakeSteamId, "jeton-a"));
  ASSERT_TRUE(save_modio_token(kOtherSteamId, "jeton-b"));
  const SubscribedMod mod{"Lanterne", 7, 70};
  // The account has no characters, so that only the token field and the subscriptions are in play.
  auto account = [&](const char* steam) {
    apply_now(msg::Account{"Jeanne", std::nullopt, account_document(steam, json::array())});
  };

  account(kFakeSteamId);
  EXPECT_EQ(app.modio_token_input, "jeton-a");
  // Typed but not saved: a refresh of the same account must not overwrite it with the stored
  // "jeton-a".
  app.modio_token_input = "tapé";
  app.subscriptions = {mod};
  account(kFakeSteamId);
  EXPECT_EQ(app.modio_token_input, "tapé");
  EXPECT_EQ(app.subscriptions.size(), 1u);

  account(kOtherSteamId);
  EXPECT_EQ(app.modio_token_input, "jeton-b");
  EXPECT_TRUE(app.subscriptions.empty());

  // The first answer after a list request is a first load, even for the same account.
  app.modio_token_input = "tapé";
  app.subscriptions = {mod};
  // The account is unchanged, so this flag alone makes the next answer reload the field and drop
  // the subscriptions.
  app.account_loaded = false;
  account(kOtherSteamId);
  EXPECT_EQ(app.modio_token_input, "jeton-b");
  EXPECT_TRUE(app.subscriptions.empty());

  account("76561198000000003");  // nothing stored for it
  // The field is emptied and doesn't keep "jeton-b", which would otherwise be shown under an
  // account it does not belong to.
  EXPECT_EQ(app.modio_token_input, "");
}

TEST_F(Frame, AccountEndsTheSignedOutStateAndClosesTheProposal) {
  write_file(world.data_dir() / kSignedOutFile, "1");
  LauncherApp fresh = new_app(false, true);
  fresh.proposal_open = true;
  fresh.proposal_link = "https://mod.io/g/bonelab/m/x";
  fresh.proposal_error = "Lien mod.io incorrect";
  fresh.first_name = "Jeanne";
  fresh.last_name = "Dupont";
  // A real upload, so that its id is in the fake's `live` set and its release can be seen below.
  TextureHandle old_picture = toolkit.textures().upload("steam", picture(2));
  fresh.account_picture = old_picture;
  apply(fresh, msg::Account{"Jeanne", picture(3), account_document(kFakeSteamId, json::array())},
        toolkit);
  EXPECT_FALSE(fs::exists(world.data_dir() / kSignedOutFile));
  EXPECT_FALSE(fresh.signed_out);
  EXPECT_TRUE(fresh.account_loaded);
  // An account arriving leaves the window where it is; raising it is the effect of the Identity
  // message.
  EXPECT_FALSE(fresh.raise_window);
  // `account` holds the inner "Account" object, not the whole document that the message carries.
  EXPECT_EQ(fresh.account["Steam"], kFakeSteamId);
  EXPECT_FALSE(fresh.proposal_open);
  // The joined text is empty only when all four fields are.
  EXPECT_EQ(fresh.proposal_link + fresh.proposal_error + fresh.first_name + fresh.last_name, "");
  ASSERT_TRUE(fresh.account_picture);
  EXPECT_EQ(fresh.account_picture->width, 3u);
  EXPECT_FALSE(toolkit.fake_textures().live.contains(old_picture.id));
  EXPECT_EQ(toolkit.fake_textures().uploads.back().name, "steam");
}

// Only the outermost message of an error reaches the player. In the second case the address is in
// the cause, so "Profil modifié" is shown as it stands. In the third the message itself holds an
// address, and the general text replaces it.
TEST_F(Frame, OutcomesShowInTheStatusLineAndTheProposal) {
  struct Case {
    const char* name;
    Result<std::string> outcome;
    std::string shown;
  } cases[] = {
      {"success", std::string("Installation vérifiée · 3 fichiers remplacés"),
       "Installation vérifiée · 3 fichiers remplacés"},
      {"the top message only",
       std::unexpected(Error("https://api.invalid/status.json: délai").context("Profil modifié")),
       "Profil modifié"},
      {"a web address", std::unexpected(Error("Échec de https://cdn.invalid/catalog.json")),
       kServiceUnreachable},
  };
  for (Case& c : cases) {
    // All of this is set again for each case, since the outcome before may have closed the
    // proposal and emptied its link.
    SCOPED_TRACE(c.name);
    app.busy = true;
    app.progress = 0.5f;
    app.proposal_pending = true;
    app.proposal_open = true;
    app.proposal_link = "https://mod.io/g/bonelab/m/lanterne";
    app.proposal_error.clear();
    send(msg::JobDone{c.outcome});
    frame();
    EXPECT_FALSE(app.busy);
    EXPECT_EQ(app.progress, 0.0f);
    EXPECT_EQ(app.status_text, c.shown);
    EXPECT_FALSE(app.proposal_pending);
    // A sent proposal closes; a refused one stays open with the status text as its error.
    EXPECT_EQ(app.proposal_open, !c.outcome);
    // After a refusal the link stays, so that the player can correct it instead of typing it
    // again.
    EXPECT_EQ(app.proposal_link.empty(), c.outcome.has_value());
    EXPECT_EQ(app.proposal_error, c.outcome ? "" : c.shown);
  }
  // Without a pending proposal its error line is left alone.
  app.proposal_error = "avant";
  // `proposal_pending` is false here, cleared by the last case of the loop. The error therefore
  // belongs to some other job.
  send(msg::JobDone{std::unexpected(Error("Autre"))});
  frame();
  EXPECT_EQ(app.proposal_error, "avant");
}

TEST_F(Frame, JobDoneScansTheInstalledModsAgain) {
  EXPECT_TRUE(app.installed_mods.empty());
  // The scan reads this folder when JobDone is applied, so a mod written after the app was built
  // appears without a restart.
  const fs::path folder = game_data_dir() / "Mods" / "Lanterne";
  fs::create_directories(folder);
  write_file(folder / "Lanterne.pallet.json", test::pallet_json("Avrel.Lanterne", "Lanterne"));
  app.busy = true;
  apply_now(msg::JobDone{std::string("Fini")});
  ASSERT_EQ(app.installed_mods.size(), 1u);
  EXPECT_EQ(app.installed_mods[0].mod_name, "Lanterne");
}

TEST_F(Frame, AutoplayPlaysAfterASuccessAndIsOnlyClearedByAnError) {
  // A valid session from the start, so that the refresh below runs as an account already signed
  // in.
  sign_in();
  app.autoplay = true;
  app.busy = true;
  // An error uses up the option without playing: no job starts, and the error stays in the status
  // line.
  apply_now(msg::JobDone{std::unexpected(Error("Service Discord indisponible"))});
  EXPECT_FALSE(app.autoplay);
  EXPECT_FALSE(app.busy);
  EXPECT_EQ(app.status_text, "Service Discord indisponible");

  // With no account loaded, playing starts the account refresh first.
  app.autoplay = true;
  app.busy = true;
  apply_now(msg::JobDone{std::string("Compte Discord vérifié · Ton personnage est prêt.")});
  // Cleared before the refresh it started has ended. Were it still set, the refresh's own JobDone
  // would play again.
  EXPECT_FALSE(app.autoplay);
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Récupération du profil Avrel…");
  finish_job();
  EXPECT_TRUE(app.account_loaded);
  // The play ends here because the account has no character yet.
  EXPECT_EQ(app.status_text, "Choisis ton premier personnage dans l’onglet Personnage.");
  EXPECT_FALSE(app.busy);  // the option played once only
}

// `preview_key` names the preview wanted now. A picture that arrives under another key was asked
// for earlier, and must neither appear nor replace the one shown.
TEST_F(Frame, StalePreviewIsDropped) {
  app.preview_key = "b2";
  apply_now(msg::Preview{"a1", picture(5)});
  EXPECT_FALSE(app.preview_texture);

  apply_now(msg::Preview{"b2", picture(6)});
  ASSERT_TRUE(app.preview_texture);
  const TextureHandle first = *app.preview_texture;
  EXPECT_EQ(first.width, 6u);
  EXPECT_EQ(toolkit.fake_textures().uploads.back().name, "avatar");

  apply_now(msg::Preview{"a1", picture(7)});
  // The late picture leaves the handle untouched, not merely a picture of the same size.
  EXPECT_EQ(*app.preview_texture, first);

  apply_now(msg::Preview{"b2", picture(8)});
  EXPECT_EQ(app.preview_texture->width, 8u);
  // One release in all: the replaced texture. The two stale pictures were not uploaded and then
  // released, as their ids would be listed too.
  EXPECT_EQ(toolkit.fake_textures().released, std::vector<uint64_t>{first.id});
}

TEST_F(Frame, IdentityRaisesTheWindowOnlyWhileNoAccountIsLoaded) {
  send(msg::Identity{"Joueur Avrel", picture(9)});
  frame();
  EXPECT_EQ(app.account_label, "Joueur Avrel");
  ASSERT_TRUE(app.account_picture);
  EXPECT_FALSE(app.raise_window);  // consumed by the same frame
  EXPECT_EQ(toolkit.calls, (std::vector<std::string>{"focus", "redraw"}));
  // Copied now, because the next identity clears the optional it comes from.
  const TextureHandle first = *app.account_picture;

  app.account_loaded = true;
  toolkit.calls.clear();
  toolkit.window.calls.clear();
  // An identity without a picture removes the former one, so a new name is not shown beside the
  // old player's picture.
  send(msg::Identity{"Autre nom", std::nullopt});
  frame();
  EXPECT_EQ(app.account_label, "Autre nom");
  EXPECT_FALSE(app.account_picture);
  EXPECT_FALSE(toolkit.fake_textures().live.contains(first.id));
  EXPECT_TRUE(toolkit.calls.empty());
  EXPECT_TRUE(toolkit.window.calls.empty());
}

// A refused foreground request is followed by topmost on and off again, then one more request.
// Topmost is always undone, so the window does not stay above the others. After a second refusal
// nothing more is tried, and the flag is cleared all the same, so later frames do not repeat the
// raise.
TEST_F(Frame, RaiseRestoresAndFallsBackWhenTheForegroundIsRefused) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* name;
    bool minimised;
    // The answers that the fake window gives in turn, one for each "foreground" expected in
    // `calls`.
    std::deque<bool> foreground;
    Calls calls;
  } cases[] = {
      {"in front at once", false, {true}, {"minimised?", "foreground"}},
      {"minimised", true, {true}, {"minimised?", "restore", "foreground"}},
      {"refused",
       true,
       {false, true},
       {"minimised?", "restore", "foreground", "topmost", "not topmost", "foreground"}},
      {"refused twice",
       false,
       {false, false},
       {"minimised?", "foreground", "topmost", "not topmost", "foreground"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so that the recorded calls start empty.
    test::FakeToolkit fresh;
    fresh.window.is_minimised = c.minimised;
    fresh.window.foreground = c.foreground;
    app.raise_window = true;
    update(app, fresh);
    EXPECT_EQ(fresh.window.calls, c.calls);
    // The toolkit's own focus and redraw are asked for whether or not the system gave the
    // foreground.
    EXPECT_EQ(fresh.calls, (Calls{"focus", "redraw"}));
    EXPECT_FALSE(app.raise_window);
  }

  test::FakeToolkit bare(false);  // no system window: the toolkit's focus all the same
  app.raise_window = true;
  update(app, bare);
  EXPECT_EQ(bare.calls, (Calls{"focus", "redraw"}));
}

TEST_F(Frame, EveryFrameAsksForAnotherWithinFiveSeconds) {
  frame();
  frame();
  // The timers are looked at inside a frame, so an idle window has to keep drawing for the 30 s
  // poll to come due. The fake files a non-zero delay here and a zero one as "redraw" in `calls`,
  // which must stay empty: an immediate redraw each frame would never let the window rest.
  EXPECT_EQ(toolkit.deadlines, (std::vector<milliseconds>{seconds(5), seconds(5)}));
  EXPECT_TRUE(toolkit.calls.empty());
}

// With the status poll, every 30 s, the launcher compares the signed-in account with the loaded
// one. When they differ it clears what belongs to the account and starts a refresh. The helpers
// load an account, bring about exactly one poll frame, and let the work it started finish.
class AccountCheck : public Frame {
 protected:
  // The account loaded with this "Steam" (null: none), as after its refresh.
  void load(const json& steam) {
    json document = account_document(steam, json::array({profile("p1")}));
    if (steam.is_null()) document["Account"].erase("Steam");
    apply_now(msg::Account{"Jeanne", picture(2), document});
    // Filled after the message, since a first load sets the token field and empties the
    // subscriptions itself. A reset then has something to clear.
    app.modio_token_input = "jeton";
    app.subscriptions = {SubscribedMod{"Lanterne", 7, 70}};
    app.delete_confirm_open = true;
  }

  // The frame 30 s after the last poll.
  void poll_frame() {
    // Cleared so that `await_status` waits for this poll's reply and does not return on an earlier
    // one.
    app.server_status = nullptr;
    clock.advance(seconds(30));
    frame();
    EXPECT_EQ(app.last_status_poll, clock.monotonic());
  }

  // Frames until the poll's reply and any refresh that the check started are in.
  void settle() {
    await_status();
    // Returns after one frame when the check started no job.
    finish_job();
  }

  // `load` leaves an object here, so null can only come from a reset.
  bool was_reset() const { return app.account.is_null(); }
};

// A missing "Steam", or one that is not text, counts as no account: it agrees with no sign-in and
// differs from any signed-in one. The number 76561198000000001 is therefore a mismatch even though
// a session exists.
TEST_F(AccountCheck, ResetsWhenTheSignedInAccountIsNotTheLoadedOne) {
  enum Session { none, same, other, expired };
  struct Case {
    const char* name;
    json steam;
    Session session;
    bool reset;
  } cases[] = {
      {"same account", kFakeSteamId, same, false},
      {"another account", kFakeSteamId, other, true},
      {"no sign-in", kFakeSteamId, none, true},
      {"expired", kFakeSteamId, expired, true},
      {"no Steam, no sign-in", nullptr, none, false},
      {"no Steam, signed in", nullptr, same, true},
      {"Steam no text, no sign-in", 76561198000000001ull, none, false},
      {"Steam no text, signed in", 76561198000000001ull, same, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)signed_in_session().take();
    if (c.session == same) sign_in(kFakeSteamId);
    if (c.session == other) sign_in(kOtherSteamId);
    // A lifetime of −60 makes a session that has already run out. The check treats it like no
    // sign-in, so the loaded account is reset.
    if (c.session == expired) sign_in(kFakeSteamId, -60);
    // A new state for each case, so that nothing loaded or reset by the last one is left.
    app = new_app();
    load(c.steam);
    app.proposal_open = true;
    app.proposal_link = "https://mod.io/g/bonelab/m/x";
    poll_frame();
    EXPECT_EQ(was_reset(), c.reset);
    // The refresh starts in the same frame as the reset, so busy goes with reset in both
    // directions.
    EXPECT_EQ(app.busy, c.reset);
    if (!c.reset) {
      EXPECT_EQ(app.modio_token_input, "jeton");
      settle();
      continue;
    }
    EXPECT_FALSE(app.account_loaded);
    EXPECT_EQ(app.modio_token_input, "");
    EXPECT_TRUE(app.subscriptions.empty());
    EXPECT_EQ(app.selected_id, "");
    EXPECT_FALSE(app.proposal_open || app.delete_confirm_open);
    EXPECT_EQ(app.proposal_link, "");
    EXPECT_FALSE(app.account_picture);
    // The label goes back to the one the window opens with.
    EXPECT_EQ(app.account_label, "Discord");
    settle();  // the refresh runs to its end
  }
}

TEST_F(AccountCheck, RunsOnlyInThePollsFrameWithAnAccountLoadedAndNoJob) {
  sign_in(kFakeSteamId);
  load(kFakeSteamId);
  (void)signed_in_session().take();  // signed out elsewhere: a reset is due

  clock.advance(milliseconds(29'999));
  frame();
  // One millisecond short of 30 s: the stamp still holds the time of construction, so no poll was
  // made.
  EXPECT_EQ(app.last_status_poll, clock.monotonic() - milliseconds(29'999));
  EXPECT_FALSE(was_reset());

  // A manual refresh restamps the timer: the next poll, and check, come 30 s after it.
  poll_server_status(app, toolkit);
  await_status();
  // 59,998 ms have now passed since the start, but only 29,999 since the manual refresh, and that
  // is what counts.
  clock.advance(milliseconds(29'999));
  frame();
  EXPECT_FALSE(was_reset());

  app.busy = true;  // a job runs: the poll goes on, the check waits
  app.server_status = nullptr;
  // The missing millisecond: 30,000 ms since the manual refresh, so this frame polls.
  clock.advance(milliseconds(1));
  frame();
  EXPECT_EQ(app.last_status_poll, clock.monotonic());
  EXPECT_FALSE(was_reset());
  app.busy = false;
  // The job has ended and a reset is still due, but the timer was restamped one frame ago. A check
  // skipped because of a job is not made up; it waits for the next poll.
  frame();  // not a poll frame
  EXPECT_FALSE(was_reset());
  await_status();

  app.account_loaded = false;  // a list request runs
  poll_frame();
  EXPECT_FALSE(was_reset());
  await_status();

  // With the account loaded again and no job running, the same sign-out that was passed over three
  // times now resets it.
  app.account_loaded = true;
  poll_frame();
  EXPECT_TRUE(was_reset());
  EXPECT_TRUE(app.busy);
  settle();
}

}  // namespace
}  // namespace avrel
