/*
 * Draws the proposal dialog over the page and turns its input into calls to the proposal rules.
 * Each frame, proposal_dialog covers the page behind, handles Escape and backdrop presses, then
 * opens the modal area and has content paint the controls. What must last between frames, such as
 * the typed link, the chosen scope and whether the dialog is open, lives in LauncherApp. The
 * rectangles inside the dialog derive from one content origin, so painting and hit testing agree.
 */
#include "ui/view/dialogs/proposal_dialog.h"

#include <cmath>
#include <optional>
#include <string>

#include "ui/proposal_rules.h"
#include "ui/view/colour.h"
#include "ui/view/glyphs.h"
#include "ui/view/palette.h"
#include "ui/view/panel.h"
#include "ui/view/widgets.h"

namespace avrel::view {
namespace {

constexpr Colour kChosenCard = hex(0x113F46);

constexpr const char* kModalId = "proposal";
constexpr size_t kErrorChars = 65;

struct Scope {
  char32_t glyph;
  const char* title;
  const char* subtitle;
};
constexpr Scope kScopes[] = {
    {glyph::kPersonal, "Personnel", "Seulement ton compte"},
    {glyph::kPublic, "Public", "Tous les joueurs"},
};

// The toolkit's disabled look for what is painted by hand: every channel of a premultiplied
// colour scaled by the style's alpha, which BeginDisabled lowers.
Colour faded(Colour colour, float alpha) {
  if (alpha >= 1.0f) return colour;
  Colour out = 0;
  // Alpha is scaled with the colour channels so the result stays premultiplied: at 0.5, opaque
  // white goes from 255 to 128 in all four, as 127.5 rounds up.
  for (int i = 0; i < 4; ++i)
    out |= Colour(uint8_t(std::lround(float(channel(colour, i)) * alpha))) << (8 * i);
  return out;
}

void scope_card(LauncherApp& app, Region& region, Point o, int k, float alpha) {
  const Painter& p = region.painter;
  const Rect r = proposal_scope_rect(o, k);
  // The index is part of the id, so the two cards keep separate hover and click states.
  const Response response =
      region.hits->interact(widget_id(widget_id(region.id, "scope"), k), r, Sense::click);
  if (response.hovered) *region.cursor = CursorShape::pointing_hand;
  if (response.clicked) choose_proposal_scope(app, k == 0);

  // Read after the click is applied, so a clicked card already looks chosen in this frame. When
  // the second card is clicked, the first has been painted and changes in the next frame.
  const bool chosen = app.proposal_personal == (k == 0);
  const Colour outline = chosen ? kAccent : response.hovered ? kText : white_alpha(32);
  fill_rect(p, r, faded(chosen ? kChosenCard : kPanel, alpha), 12);
  stroke_rect(p, r, faded(outline, alpha), 12, 1);
  const Scope& scope = kScopes[k];
  paint_glyph(p, {r.left + 23, o.y + 203}, scope.glyph, 17,
              faded(chosen ? kAccent : kMuted, alpha));
  paint_text(p, {r.left + 43, o.y + 203}, kLeftCentre, scope.title, 17, faded(kText, alpha), true);
  paint_text(p, {r.left + 14, o.y + 230}, kLeftCentre, scope.subtitle, 14, faded(kMuted, alpha),
             false);
}

void content(LauncherApp& app, PanelFrame& ui, Region& region, Point o) {
  const Painter& p = region.painter;
  paint_text(p, {o.x, o.y + 14}, kLeftCentre, "PROPOSER UN PERSONNAGE", 23, kText, true);
  paint_text(p, {o.x, o.y + 46}, kLeftCentre, "L’équipe Avrel vérifie chaque skin avant son ajout.",
             15, kMuted, false);
  paint_text(p, {o.x, o.y + 83}, kLeftCentre, "LIEN DU SKIN SUR MOD.IO", 13, kAccent, true);

  // While the proposal is on its way, nothing below takes typing or clicks.
  const bool pending = app.proposal_pending;
  {
    // `pending` was read once before this block: a send that starts below dims and blocks the
    // controls from the next frame on.
    const DisabledScope disabled(pending);
    const float alpha = disabled.alpha();
    text_field(region, proposal_link_rect(o), app.proposal_link, modio_mod_prefix() + "…", false);
    paint_text(p, {o.x, o.y + 162}, kLeftCentre, "QUI POURRA LE CHOISIR ?", 13,
               faded(kAccent, alpha), true);
    for (int k = 0; k < 2; ++k) scope_card(app, region, o, k, alpha);
    paint_text(p, {o.x, o.y + 272}, kLeftCentre, truncate_chars(app.proposal_error, kErrorChars),
               13, faded(kWarning, alpha), false);
    if (pill_button(region, proposal_cancel_rect(o), "Annuler", faded(kPanel, alpha),
                    faded(kText, alpha)))
      close_proposal(app);
    if (pill_button(region, proposal_send_rect(o), send_button_label(app), faded(kAction, alpha),
                    faded(kPanel, alpha)))
      send_proposal(app, ui.toolkit);
  }
  // Our own rectangles know nothing of the toolkit's disabled state: one on top takes the pointer.
  if (pending)
    region.hits->block(widget_id(region.id, "pending"),
                       {o.x, o.y, o.x + kProposalContentWidth, o.y + kProposalContentHeight});
}

}  // namespace

// Centred and floored, so a spare width of 101 puts the left edge at 50 rather than 50.5. A window
// smaller than the dialog gives a negative corner, and the frame then overflows on both sides.
Rect proposal_dialog_rect(float w, float h) {
  const float width = kProposalContentWidth + 2 * kProposalMargin;
  const float height = kProposalContentHeight + 2 * kProposalMargin;
  const float left = std::floor((w - width) * 0.5f);
  const float top = std::floor((h - height) * 0.5f);
  return {left, top, left + width, top + height};
}

// Uses the same margin that proposal_dialog gives to begin_modal_area; changing one without the
// other would shift the content inside its frame.
Point proposal_content_origin(float w, float h) {
  const Rect frame = proposal_dialog_rect(w, h);
  return {frame.left + kProposalMargin, frame.top + kProposalMargin};
}

Rect proposal_link_rect(Point o) {
  return {o.x, o.y + 99, o.x + 450, o.y + 140};
}

// Cards are 219 wide and start 231 apart, which leaves a gap of 12; the second ends at 231 + 219 =
// 450, level with the link field and the send button.
Rect proposal_scope_rect(Point o, int k) {
  const float left = o.x + 231 * float(k);
  return {left, o.y + 180, left + 219, o.y + 252};
}

Rect proposal_cancel_rect(Point o) {
  return {o.x, o.y + 294, o.x + 130, o.y + 336};
}

Rect proposal_send_rect(Point o) {
  return {o.x + 142, o.y + 294, o.x + 450, o.y + 336};
}

void proposal_dialog(LauncherApp& app, PanelFrame& ui, float w, float h) {
  // Closed by the window's state (a job's end, an account's arrival) as well as here.
  if (!app.proposal_open) return close_modal_area(kModalId);

  // The backdrop takes the pointer from the whole page; a press on it, or Escape, asks to close.
  ui.region.hits->block(widget_id(0, "proposal-backdrop"), {0, 0, w, h});
  const Rect frame = proposal_dialog_rect(w, h);
  const PointerFrame& pointer = ui.input.pointer;
  // A press without a known position is ignored, since it can't be placed outside the frame. While
  // a proposal is pending, close_proposal leaves the dialog open.
  if (ui.input.escape_pressed ||
      (pointer.primary_pressed && pointer.position && !frame.contains(*pointer.position)))
    close_proposal(app);
  // Tested again because close_proposal may just have closed the dialog, and its content must not
  // be drawn or take clicks after that.
  if (!app.proposal_open) return close_modal_area(kModalId);

  std::optional<Region> region =
      begin_modal_area(ui.region, kModalId, {frame, kProposalMargin, 20, kCard, white_alpha(36)});
  // end_modal_area is called only when an area was begun.
  if (!region) return;
  content(app, ui, *region, proposal_content_origin(w, h));
  // The flag is read after content has run, so a click on "Annuler" in this frame is passed on at
  // once.
  end_modal_area(app.proposal_open);
}

}  // namespace avrel::view
