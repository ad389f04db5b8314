// The proposal dialog: a modal over the dimmed window, in which the player pastes a mod.io link,
// chooses who may use the skin, and sends it to the server's team (ui/proposal_rules.h).
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

// The content's size and the modal's margin around it.
inline constexpr float kProposalContentWidth = 450;
inline constexpr float kProposalContentHeight = 336;
inline constexpr float kProposalMargin = 24;

// The modal's frame, centred in the window on whole points.
Rect proposal_dialog_rect(float w, float h);
// The content's top-left corner, inside the frame's margin.
Point proposal_content_origin(float w, float h);
// From the content's corner o: the link field, the scope card k (0 "Personnel", 1 "Public"),
// "Annuler" and the send button.
Rect proposal_link_rect(Point o);
Rect proposal_scope_rect(Point o, int k);
Rect proposal_cancel_rect(Point o);
Rect proposal_send_rect(Point o);

// While `proposal_open`: the modal over the backdrop, its content and its clicks. A press on the
// backdrop or Escape closes it unless a proposal is pending. Call it after the central panel.
void proposal_dialog(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
