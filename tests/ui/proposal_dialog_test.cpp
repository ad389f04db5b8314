// The proposal dialog frame by frame without a window, in front of the main panel as the
// launcher's frame draws it: its geometry, what it paints, its backdrop and Escape, its scope
// cards, and a send through the fake backend with the content held while it is on its way.
#include "ui/view/dialogs/proposal_dialog.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "config/hosts.h"
#include "panel_driver.h"
#include "sent_proposal.h"
#include "ui/proposal_rules.h"
#include "ui/view/glyphs.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {
using nlohmann::json;
using test::at;
using test::pressed;
using test::released;

constexpr Colour kChosenCard = hex(0x113F46);

TEST(ProposalDialogGeometry, CentredOnWholePointsWithTheContentInsideItsMargin) {
  EXPECT_EQ(proposal_dialog_rect(1140, 760), (Rect{321, 188, 819, 572}));
  EXPECT_EQ(proposal_dialog_rect(961, 671), (Rect{231, 143, 729, 527}));
  const Point o = proposal_content_origin(1140, 760);
  EXPECT_EQ(o, (Point{345, 212}));
  EXPECT_EQ(proposal_link_rect(o), (Rect{345, 311, 795, 352}));
  EXPECT_EQ(proposal_scope_rect(o, 0), (Rect{345, 392, 564, 464}));
  EXPECT_EQ(proposal_scope_rect(o, 1), (Rect{576, 392, 795, 464}));
  EXPECT_EQ(proposal_cancel_rect(o), (Rect{345, 506, 475, 548}));
  EXPECT_EQ(proposal_send_rect(o), (Rect{487, 506, 795, 548}));
}

class ProposalDialog : public test::PanelDriver {
 protected:
  ProposalDialog() { backend.set_auto_approve(true); }

  void load_account() {
    apply_now(msg::Account{test::kFakeNick, std::nullopt,
                           test::account_document(test::kFakeSteamId, json::array())});
  }
  // Opened as the character page's button opens it, then drawn.
  void open() {
    open_proposal(app);
    hover(600, 300);
  }
  static bool modal_open() {
    return ImGui::IsPopupOpen(ImGuiID(0),
                              ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  }
  void type_link(const std::string& text) {
    click(570, 331);
    type(text, 570, 331);
  }

  const Point o = proposal_content_origin(1140, 760);
};

TEST_F(ProposalDialog, OpensWithPersonnelChosenOverTheDimmedPage) {
  hover(600, 300);
  EXPECT_FALSE(painted_text("PROPOSER UN PERSONNAGE", 23, true));
  app.proposal_personal = false;
  app.proposal_error = "avant";
  open();
  EXPECT_TRUE(modal_open());
  const auto title = find_text("PROPOSER UN PERSONNAGE", 23, true);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->colour, kText);
  EXPECT_NEAR(title->box.left, o.x, 3);
  EXPECT_NEAR((title->box.top + title->box.bottom) / 2, o.y + 14, 4);
  EXPECT_TRUE(painted_text("L’équipe Avrel vérifie chaque skin avant son ajout.", 15));
  EXPECT_TRUE(painted_text("LIEN DU SKIN SUR MOD.IO", 13, true));
  EXPECT_TRUE(painted_text("QUI POURRA LE CHOISIR ?", 13, true));
  EXPECT_TRUE(painted_text(modio_mod_prefix() + "…", 15));  // the field's hint
  struct Text {
    const char* text;
    float size;
    bool display;
  } texts[] = {
      {"Personnel", 17, true}, {"Seulement ton compte", 14, false},
      {"Public", 17, true},    {"Tous les joueurs", 14, false},
      {"Annuler", 15, false},  {"Envoyer la proposition", 15, false},
  };
  for (const Text& t : texts) EXPECT_TRUE(painted_text(t.text, t.size, t.display)) << t.text;
  EXPECT_TRUE(painted_glyph(glyph::kPersonal, 17));
  EXPECT_TRUE(painted_glyph(glyph::kPublic, 17));
  // "Personnel" is chosen, and no error line is left from before.
  EXPECT_TRUE(painted(kChosenCard, proposal_scope_rect(o, 0)));
  EXPECT_TRUE(painted(kAccent, proposal_scope_rect(o, 0)));
  EXPECT_FALSE(painted(kChosenCard, proposal_scope_rect(o, 1)));
  EXPECT_TRUE(painted(kPanel, proposal_scope_rect(o, 1)));
  EXPECT_FALSE(painted_text("avant", 13));
  EXPECT_TRUE(painted(kAction, proposal_send_rect(o)));
  EXPECT_TRUE(painted(kPanel, proposal_cancel_rect(o)));
}

// A press on the backdrop, or Escape, closes the dialog unless its proposal is on its way; a
// press on the dialog itself or on the page under the backdrop does nothing else.
TEST_F(ProposalDialog, TheBackdropAndEscapeCloseItUnlessAProposalIsPending) {
  struct Case {
    const char* name;
    PointerFrame pointer;
    bool escape;
    bool pending;
    bool stays_open;
  } cases[] = {
      {"a press on the backdrop", pressed(at(100, 600)), false, false, false},
      {"a press on the Installation tab", pressed(at(700, 34)), false, false, false},
      {"a press just outside the frame", pressed(at(320.5f, 300)), false, false, false},
      {"a press on the frame's edge", pressed(at(321, 300)), false, false, true},
      {"a press inside the dialog", pressed(at(600, 260)), false, false, true},
      {"Escape", at(600, 260), true, false, false},
      {"a press on the backdrop while sending", pressed(at(100, 600)), false, true, true},
      {"Escape while sending", at(600, 260), true, true, true},
      {"the pointer only", at(100, 600), false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    app.proposal_pending = app.busy = c.pending;
    hover(c.pointer.position->x, c.pointer.position->y);
    frame(c.pointer, false, c.escape);
    if (c.pointer.primary_pressed)
      frame(released(at(c.pointer.position->x, c.pointer.position->y)));
    EXPECT_EQ(app.proposal_open, c.stays_open);
    EXPECT_EQ(app.page, Page::Home);  // the page under the backdrop takes nothing
    hover(600, 260);
    EXPECT_EQ(modal_open(), c.stays_open);
    EXPECT_EQ(painted_text("PROPOSER UN PERSONNAGE", 23, true), c.stays_open);
    app.proposal_pending = app.busy = false;
    close_proposal(app);
  }
  // Closed, the page takes the pointer again.
  click(700, 34);
  EXPECT_EQ(app.page, Page::Install);
}

TEST_F(ProposalDialog, AScopeCardChoosesItsScopeAndShowsItAtOnce) {
  open();
  const Rect card = proposal_scope_rect(o, 1);
  hover(card.centre().x, card.centre().y);
  EXPECT_EQ(cursor, CursorShape::pointing_hand);
  EXPECT_TRUE(painted(kText, card));  // the hovered outline
  click(card.centre().x, card.centre().y);
  EXPECT_FALSE(app.proposal_personal);
  EXPECT_TRUE(painted(kChosenCard, card));  // in the frame of the click
  hover(600, 260);
  EXPECT_FALSE(painted(kChosenCard, proposal_scope_rect(o, 0)));
  const Rect personal = proposal_scope_rect(o, 0);
  click(personal.centre().x, personal.centre().y);
  EXPECT_TRUE(app.proposal_personal);
}

TEST_F(ProposalDialog, ABadLinkShowsTheErrorLineAndKeepsWhatWasTyped) {
  open();
  type_link("https://exemple.fr/skin");
  EXPECT_EQ(app.proposal_link, "https://exemple.fr/skin");
  click(600, 527);
  EXPECT_TRUE(app.proposal_open);
  EXPECT_EQ(app.proposal_error, kProposalLinkRefused);
  hover(600, 260);
  const auto line = find_text(kProposalLinkRefused, 13);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->colour, kWarning);
  EXPECT_NEAR((line->box.top + line->box.bottom) / 2, o.y + 272, 4);
  EXPECT_TRUE(backend.api().requests_to("/characters/api").empty());

  // "Annuler" closes it; the link stays for the next opening, the error line does not.
  click(410, 527);
  EXPECT_FALSE(app.proposal_open);
  open();
  EXPECT_EQ(app.proposal_link, "https://exemple.fr/skin");
  EXPECT_FALSE(painted_text(kProposalLinkRefused, 13));
}

// Outside texts are painted as they are, cut to 65 characters, and never read as a format.
TEST_F(ProposalDialog, TheErrorLineIsTheTextAsItIsCutTo65Characters) {
  const std::string long_text = "Refus n°%s%d%n " + std::string(60, 'x');
  struct Case {
    std::string error;
    std::string shown;
  } cases[] = {
      {"Refus %s %d %n 100%", "Refus %s %d %n 100%"},
      {long_text, "Refus n°%s%d%n " + std::string(49, 'x') + "…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    open();
    app.proposal_error = c.error;
    hover(600, 300);
    EXPECT_TRUE(painted_text(c.shown, 13));
  }
}

TEST_F(ProposalDialog, AGoodLinkIsSentHeldWhileOnItsWayAndClosesWhenTaken) {
  sign_in();
  load_account();
  open();
  click(proposal_scope_rect(o, 1).centre().x, 430);
  type_link("  HTTPS://" + std::string(modio_site_host()) + "/g/bonelab/m/Lanterne/?tab=files ");
  click(600, 527);
  ASSERT_TRUE(app.proposal_pending);

  // On its way: "Envoi…", everything below the link's label dimmed, no click taken.
  hover(600, 527);
  EXPECT_TRUE(painted_text("Envoi…", 15));
  EXPECT_FALSE(painted_text("Envoyer la proposition", 15));
  EXPECT_FALSE(painted(kAction, proposal_send_rect(o)));
  EXPECT_NE(cursor, CursorShape::pointing_hand);
  EXPECT_EQ(find_text("LIEN DU SKIN SUR MOD.IO", 13, true)->colour, kAccent);
  EXPECT_NE(find_text("QUI POURRA LE CHOISIR ?", 13, true)->colour, kAccent);
  click(proposal_scope_rect(o, 0).centre().x, 430);
  click(410, 527);
  EXPECT_FALSE(app.proposal_personal);
  EXPECT_TRUE(app.proposal_open);

  finish_job();
  hover(600, 300);
  EXPECT_FALSE(app.proposal_open);
  EXPECT_FALSE(modal_open());
  EXPECT_EQ(app.proposal_link, "");
  EXPECT_EQ(app.status_text, "Proposition envoyée à l’équipe Avrel pour validation.");

  const auto requests = backend.api().requests_to("/characters/api");
  ASSERT_EQ(requests.size(), 1u);
  test::expect_proposal_body(requests[0].json(), "lanterne", "public");
}

TEST_F(ProposalDialog, ARefusalReturnsToEditingWithItsTextAsTheErrorLine) {
  sign_in();
  load_account();
  backend.refuse("propose", 409, "Skin déjà proposé");
  open();
  const std::string typed = modio_mod_prefix() + "lanterne";
  type_link(typed);
  click(600, 527);
  finish_job();
  hover(600, 300);
  EXPECT_TRUE(app.proposal_open);
  EXPECT_EQ(app.proposal_link, typed);
  EXPECT_TRUE(painted_text("Skin déjà proposé", 13));
  EXPECT_TRUE(painted_text("Envoyer la proposition", 15));
  EXPECT_TRUE(painted(kAction, proposal_send_rect(o)));
}

}  // namespace
}  // namespace avrel::view
