// The proposal dialog's rules: what a typed mod.io link becomes, which links are sent, the
// request's body, and what each of the dialog's clicks, its backdrop and Escape do.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "ui/launcher_app.h"
#include "ui/toolkit.h"

namespace avrel {

inline constexpr const char* kProposalLinkRefused = "Utilise le lien d’un mod BONELAB sur mod.io.";
inline constexpr const char* kProposalSending = "Envoi de la proposition…";

// "https://", the mod.io website's host (a build setting), then "/g/bonelab/m/".
std::string modio_mod_prefix();

// The link as it is checked and sent: white space trimmed, cut before the first "?" or "#", every
// trailing "/" removed, then lower-cased (full Unicode mapping).
std::string normalise_modio_link(std::string_view typed);

// A normalised link: the empty text, or the mod page prefix followed by a slug of 1 to 111 bytes
// of "-", digits and small letters that does not begin with "-". Compares bytes.
Status check_modio_link(std::string_view link);

// The characters request of a proposal: a fresh list body with "Action" "propose", the link,
// "Visibility" "personal" or "public" by the chosen scope, and the account's "Steam" text.
nlohmann::json proposal_body(const LauncherApp& app, std::string link);

// Where the dialog stands: closed; editing (open, nothing sent); sending (its `JobDone` awaited).
enum class ProposalState { closed, editing, sending };
ProposalState proposal_state(const LauncherApp& app);

// The send button's label: "Envoi…" while a proposal is pending.
std::string_view send_button_label(const LauncherApp& app);

// Opens the dialog with "Personnel" chosen and no error line. The character page decides when.
void open_proposal(LauncherApp& app);

// A scope card: true for "Personnel". Nothing changes while a proposal is pending.
void choose_proposal_scope(LauncherApp& app, bool personal);

// "Annuler", a press on the backdrop or Escape: closes the dialog, except while its proposal is
// pending, which only its `JobDone` ends.
void close_proposal(LauncherApp& app);

// The send button. While any job runs it does nothing. A link that normalises to nothing or fails
// the check only shows the error line; otherwise the body goes to the proposal job, the error line
// is emptied and the proposal is pending. The typed link is kept as typed.
void send_proposal(LauncherApp& app, Toolkit& toolkit);

}  // namespace avrel
