// The proposal dialog's rules with no toolkit: the link as typed and as sent, the link check,
// the body, and the dialog's states through its clicks, its backdrop and Escape, the job's end
// and an account's arrival. Sends reach the fake backend.
#include <gtest/gtest.h>

#include <string>

#include "app_world.h"
#include "config/hosts.h"
#include "ui/frame.h"
#include "ui/proposal_rules.h"

namespace avrel {
namespace {
using nlohmann::json;
using test::account_document;
using test::kFakeSteamId;

// The test's links are written with "{P}" for the mod page prefix and "{P^}" for it in capitals,
// so that they follow the build's mod.io host.
std::string link(std::string text) {
  // The expected links come from the same function the rules use, so they follow the build. An
  // error in the prefix itself would therefore go unseen here, and ThePrefixIsTheBuildsModioSite
  // spells it out separately.
  const std::string prefix = modio_mod_prefix();
  std::string upper = prefix;
  // Byte-wise and ASCII only: digits, slashes and the bytes of accented letters pass through
  // unchanged.
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  // Neither mark contains the other, so the order of the two does not matter. Each turn searches
  // from the start and removes one mark, which ends because the inserted prefix holds no mark
  // itself.
  for (auto [mark, with] : {std::pair{"{P^}", upper}, std::pair{"{P}", prefix}}) {
    for (size_t at; (at = text.find(mark)) != std::string::npos;)
      text.replace(at, std::string_view(mark).size(), with);
  }
  return text;
}

// The one place where the prefix is written out by hand; links built with "{P}" would agree with a
// wrong prefix.
TEST(ProposalLink, ThePrefixIsTheBuildsModioSite) {
  EXPECT_EQ(modio_mod_prefix(), "https://" + std::string(modio_site_host()) + "/g/bonelab/m/");
}

// What the send makes of a typed link, and whether that is sent; every refusal shows one line.
TEST(ProposalLink, TypedLinksAreNormalisedThenChecked) {
  // The longest slug accepted. One more "a" makes 112, which is still normalised but no longer
  // sent.
  const std::string slug111(111, 'a');
  struct Case {
    const char* name;
    std::string typed;
    std::string normalised;
    // Normalising never refuses: a link that fails the check still has an expected normalised
    // text. For the prefix alone, that text has lost its last slash, so it no longer begins with
    // the full prefix.
    bool sent;
  } cases[] = {
      {"as copied", link("{P}lanterne-2"), link("{P}lanterne-2"), true},
      {"capitals", link("{P^}LanTerne"), link("{P}lanterne"), true},
      {"a query", link("{P}lanterne?tab=comments#top"), link("{P}lanterne"), true},
      {"a fragment", link("{P}lanterne#files?x"), link("{P}lanterne"), true},
      {"trailing slashes", link("{P}lanterne///"), link("{P}lanterne"), true},
      {"slashes before a query", link("{P}lanterne//?a=/"), link("{P}lanterne"), true},
      {"white space around", link(" \t\u00a0{P}lanterne\u3000\n"), link("{P}lanterne"), true},
      {"a slug of 111", link("{P}") + slug111, link("{P}") + slug111, true},
      {"a slug of 112", link("{P}") + slug111 + "a", link("{P}") + slug111 + "a", false},
      {"a leading -", link("{P}-lanterne"), link("{P}-lanterne"), false},
      {"a leading _", link("{P}_lanterne"), link("{P}_lanterne"), false},
      {"a leading .", link("{P}.lanterne"), link("{P}.lanterne"), false},
      {"an _ inside", link("{P}lan_terne"), link("{P}lan_terne"), false},
      {"a path below the mod", link("{P}lanterne/files"), link("{P}lanterne/files"), false},
      {"white space inside", link("{P}lan terne"), link("{P}lan terne"), false},
      {"the prefix alone", link("{P}"), link("{P}").substr(0, link("{P}").size() - 1), false},
      {"another game", "https://" + std::string(modio_site_host()) + "/g/boneworks/m/lanterne",
       "https://" + std::string(modio_site_host()) + "/g/boneworks/m/lanterne", false},
      {"another site", "https://example.com/g/bonelab/m/lanterne",
       "https://example.com/g/bonelab/m/lanterne", false},
      {"a look-alike host", "https://" + std::string(modio_site_host()) + ".example/g/bonelab/m/x",
       "https://" + std::string(modio_site_host()) + ".example/g/bonelab/m/x", false},
      {"plain http", "http" + link("{P}lanterne").substr(5), "http" + link("{P}lanterne").substr(5),
       false},
      // Full lower-casing: the Kelvin sign becomes "k"; "İ" becomes "i" and a combining dot.
      {"a Kelvin sign", link("{P}\u212Aart"), link("{P}kart"), true},
      {"a dotted capital I", link("{P}\u0130le"), link("{P}i\u0307le"), false},
      {"white space only", " \t\u00a0\n", "", false},
      {"nothing", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The query or fragment has to go before the trailing slashes. In "lanterne//?a=/", stripping
    // slashes first would remove just the last one, and the cut at "?" would then leave
    // "lanterne//".
    const std::string normalised = normalise_modio_link(c.typed);
    EXPECT_EQ(normalised, c.normalised);
    // The check accepts an empty link, so emptiness is tested beside it; without that, the two
    // blank rows would count as sent.
    EXPECT_EQ(!normalised.empty() && check_modio_link(normalised).has_value(), c.sent);
  }
}

// The check is given links directly, without normalising. Capitals, an outer blank or a trailing
// slash, which the send would have cleaned up, are therefore refused here. A link that does not
// begin with the exact prefix gets the "requis" line; one whose slug is wrong after a good prefix
// gets "incorrect".
TEST(ProposalLink, TheCheckComparesBytesAndNamesTheFault) {
  struct Case {
    std::string link;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"", nullptr},
      {link("{P}a"), nullptr},
      {link("{P}0-9-a-z"), nullptr},
      {"https://", "Lien mod.io BONELAB requis"},
      {link("{P^}a"), "Lien mod.io BONELAB requis"},
      {" " + link("{P}a"), "Lien mod.io BONELAB requis"},
      {link("{P}"), "Lien mod.io incorrect"},
      {link("{P}-a"), "Lien mod.io incorrect"},
      {link("{P}A"), "Lien mod.io incorrect"},
      {link("{P}a/"), "Lien mod.io incorrect"},
      {link("{P}\u00e9t\u00e9"), "Lien mod.io incorrect"},
      {link("{P}") + std::string(112, 'a'), "Lien mod.io incorrect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const Status checked = check_modio_link(c.link);
    // The error may be read only from a failed Status, hence the "accepted" stand-by text, which
    // makes a wrongly accepted link fail with a readable difference.
    if (c.refusal)
      EXPECT_EQ(checked ? "accepted" : checked.error().message(), c.refusal);
    else
      EXPECT_TRUE(checked);
  }
}

// Gives each test an app whose account arrives as a message instead of through a request, and a
// way to read back what the backend was sent.
class Proposal : public test::AppWorld {
 protected:
  Proposal() { backend.set_auto_approve(true); }

  // A null `steam` makes an account with no Steam ID;
  // TheBodyIsAListBodyWithTheProposalsKeysInOrder uses it to show that the body then carries an
  // empty string.
  void load_account(json steam = kFakeSteamId) {
    apply_now(msg::Account{test::kFakeNick, std::nullopt,
                           account_document(std::move(steam), json::array())});
  }

  // The proposal requests the fake backend received.
  std::vector<json> proposals() {
    std::vector<json> out;
    // Other actions post to the same path, so the requests are told apart by their body. One with
    // no "Action" falls back to "" and is skipped.
    for (const auto& request : backend.api().requests_to("/characters/api")) {
      json body = request.json();
      if (body.value("Action", "") == "propose") out.push_back(std::move(body));
    }
    return out;
  }
};

// The body is compared as dumped text, so key order and value types count as well: a null Steam
// has to become "" and not null. "L" would fail the link check, which shows that building the body
// neither checks nor normalises the link.
TEST_F(Proposal, TheBodyIsAListBodyWithTheProposalsKeysInOrder) {
  struct Case {
    json steam;
    bool personal;
    const char* sent;
  } cases[] = {
      {kFakeSteamId, true,
       R"({"Action":"propose","Avatar":"","First":"","Id":"","Last":"","Link":"L",)"
       R"("Steam":"76561198000000001","Visibility":"personal"})"},
      {kFakeSteamId, false,
       R"({"Action":"propose","Avatar":"","First":"","Id":"","Last":"","Link":"L",)"
       R"("Steam":"76561198000000001","Visibility":"public"})"},
      {json(), true,
       R"({"Action":"propose","Avatar":"","First":"","Id":"","Last":"","Link":"L",)"
       R"("Steam":"","Visibility":"personal"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    load_account(c.steam);
    app.proposal_personal = c.personal;
    EXPECT_EQ(proposal_body(app, "L").dump(), c.sent);
  }
}

// Each state of the dialog under each thing that can happen to it.
TEST_F(Proposal, TheDialogsStatesFollowItsClicksAndItsJob) {
  // The dialog's own clicks and the two messages that reach it from outside, a job's end and an
  // account, are handled as one list so that each row is a single transition.
  enum class Event {
    open,
    close,  // "Annuler", a press on the backdrop, Escape
    choose_personal,
    send_good,
    send_bad,
    sent,
    refused,
    account,
  };
  using S = ProposalState;
  struct Case {
    const char* name;
    S from;
    Event event;
    S to;
    // "avant" means that the event left the earlier line alone; "" means that it cleared the line,
    // or that the row began while sending, when the line is already empty.
    const char* error;  // the error line afterwards
    bool personal;      // the scope afterwards
  } cases[] = {
      {"opening", S::closed, Event::open, S::editing, "", true},
      {"Annuler, backdrop or Escape", S::editing, Event::close, S::closed, "avant", false},
      {"Annuler, backdrop or Escape while sending", S::sending, Event::close, S::sending, "",
       false},
      {"choosing Personnel", S::editing, Event::choose_personal, S::editing, "avant", true},
      {"choosing while sending", S::sending, Event::choose_personal, S::sending, "", false},
      {"a good link", S::editing, Event::send_good, S::sending, "", false},
      {"a bad link", S::editing, Event::send_bad, S::editing, kProposalLinkRefused, false},
      {"a send while sending", S::sending, Event::send_good, S::sending, "", false},
      {"taken", S::sending, Event::sent, S::closed, "", false},
      {"refused", S::sending, Event::refused, S::editing, "Lien refusé par l’équipe", false},
      {"an account while editing", S::editing, Event::account, S::closed, "", false},
  };
  sign_in();
  load_account();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is not stored but read from flags: closed is not open, editing is open with
    // nothing pending, sending is open and pending. A pending proposal is also a running job, so
    // `busy` goes with it.
    app.proposal_open = c.from != S::closed;
    app.proposal_pending = c.from == S::sending;
    app.busy = app.proposal_pending;
    // Starts at public, so that the two rows which end at personal show a real change: opening
    // resets the scope, and choosing sets it.
    app.proposal_personal = false;
    app.proposal_error = c.from == S::sending ? "" : "avant";
    // Blanks, a capital and a trailing slash, so that the text kept in the field differs from the
    // "lanterne" that is sent.
    app.proposal_link = "  " + link("{P}Lanterne/");
    switch (c.event) {
      case Event::open:
        open_proposal(app);
        break;
      case Event::close:
        close_proposal(app);
        break;
      case Event::choose_personal:
        choose_proposal_scope(app, true);
        break;
      // Replaces the link alone and then takes the same send as a good one, so the different
      // outcome can come only from the link.
      case Event::send_bad:
        app.proposal_link = link("{P}lan_terne");
        [[fallthrough]];
      case Event::send_good:
        send_proposal(app, toolkit);
        break;
      case Event::sent:
        // No job runs in this row or the next: the end of one is applied by hand to an app marked
        // as sending.
        apply_now(msg::JobDone{std::string("Proposition envoyée")});
        break;
      case Event::refused:
        apply_now(msg::JobDone{std::unexpected(Error("Lien refusé par l’équipe"))});
        break;
      case Event::account:
        load_account();
        break;
    }
    EXPECT_EQ(proposal_state(app), c.to);
    EXPECT_EQ(app.proposal_error, c.error);
    EXPECT_EQ(app.proposal_personal, c.personal);
    // The label follows the state reached, so a send that is refused at once keeps the ordinary
    // label.
    EXPECT_EQ(send_button_label(app), c.to == S::sending ? "Envoi…" : "Envoyer la proposition");
    // The typed link stays as typed until a taken proposal or an account empties it.
    const bool emptied = c.event == Event::sent || c.event == Event::account;
    EXPECT_EQ(app.proposal_link.empty(), emptied);
    // The row that starts a real job. It has to finish here, after the checks of the sending
    // state; otherwise its JobDone could arrive during a later row and change that row's flags.
    if (c.event == Event::send_good && c.from == S::editing) {
      EXPECT_EQ(app.status_text, kProposalSending);
      finish_job();
    }
    app.busy = false;
  }
  // Only the one good send from editing reached the backend, normalised.
  const auto sent = proposals();
  // Stops the test when the count is wrong, since the lines below index the first element.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["Link"], link("{P}lanterne"));
  EXPECT_EQ(sent[0]["Visibility"], "public");
  EXPECT_EQ(sent[0]["Steam"], kFakeSteamId);
}

// Another job running: the send does nothing and shows nothing.
TEST_F(Proposal, ASendWhileAnotherJobRunsChangesNothing) {
  load_account();
  open_proposal(app);
  // Busy without `proposal_pending` is someone else's job, so the dialog still counts as editing
  // and not as sending.
  app.busy = true;
  app.status_text = "Téléchargement des mods…";
  // The bad link shows the order of the tests: were the link checked before `busy`, the refusal
  // line would appear.
  for (const std::string& typed : {link("{P}lanterne"), std::string("pas un lien")}) {
    app.proposal_link = typed;
    send_proposal(app, toolkit);
    EXPECT_EQ(proposal_state(app), ProposalState::editing);
    EXPECT_EQ(app.proposal_error, "");
    EXPECT_EQ(app.status_text, "Téléchargement des mods…");
  }
  EXPECT_TRUE(proposals().empty());
}

// The send through to the frame: the backend's answer decides between closed and editing.
TEST_F(Proposal, TheBackendsAnswerClosesOrKeepsTheDialog) {
  // Only a JSON true confirms the proposal. False, a missing key and the text "true" all end in
  // the same unconfirmed line, although the request itself succeeded.
  struct Case {
    const char* name;
    test::FakeReply reply;
    const char* status;
  } cases[] = {
      {"Submitted true",
       test::FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}, {"Submitted", true}}),
       "Proposition envoyée à l’équipe Avrel pour validation."},
      {"Submitted false",
       test::FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}, {"Submitted", false}}),
       "Envoi non confirmé"},
      {"Submitted missing", test::FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}}),
       "Envoi non confirmé"},
      {"Submitted as text",
       test::FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}, {"Submitted", "true"}}),
       "Envoi non confirmé"},
  };
  sign_in();
  load_account();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.api().on("POST", "/characters/api", c.reply);
    // Opening clears the error line left by the previous row, whose dialog may still be open.
    open_proposal(app);
    app.proposal_link = link("{P}Lanterne");
    send_proposal(app, toolkit);
    // Runs frames until the answer has been applied; before that the dialog would still be
    // sending.
    finish_job();
    EXPECT_EQ(app.status_text, c.status);
    const bool taken = std::string_view(c.name) == "Submitted true";
    EXPECT_EQ(proposal_state(app), taken ? ProposalState::closed : ProposalState::editing);
    EXPECT_EQ(app.proposal_error, taken ? "" : c.status);
    // An unconfirmed link stays exactly as typed, capital included, so the player can send it
    // again.
    EXPECT_EQ(app.proposal_link, taken ? "" : link("{P}Lanterne"));
  }
}

// A refusal of the backend comes back as its own text; one naming a web address as the
// unreachable-service line.
TEST_F(Proposal, ARefusalIsCopiedIntoTheErrorLine) {
  sign_in();
  load_account();
  // The second text differs in kind only by holding an address, and it is replaced whole, not just
  // trimmed of the address.
  struct Case {
    const char* refusal;
    const char* shown;
  } cases[] = {
      {"Skin déjà proposé", "Skin déjà proposé"},
      {"Voir https://avrel.invalid/regles", kServiceUnreachable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    // Set anew for each row, before the send, since the job takes whatever answer the backend
    // holds when the request arrives.
    backend.refuse("propose", 409, c.refusal);
    open_proposal(app);
    app.proposal_link = link("{P}lanterne");
    send_proposal(app, toolkit);
    finish_job();
    EXPECT_EQ(proposal_state(app), ProposalState::editing);
    // The same text goes to the dialog's error line and to the status line.
    EXPECT_EQ(app.proposal_error, c.shown);
    EXPECT_EQ(app.status_text, c.shown);
  }
}

}  // namespace
}  // namespace avrel
