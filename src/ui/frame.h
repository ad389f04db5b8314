// The window's frame, apart from its drawing: the messages of the workers applied, the timers,
// the redraw deadline and the raise. The drawing side calls `update` at the start of each frame
// and draws after it.
#pragma once

#include <string>

#include "core/error.h"
#include "ui/launcher_app.h"
#include "ui/toolkit.h"
#include "ui/ui_message.h"

namespace avrel {

// Shown in the status line in place of an error that names a web address.
inline constexpr const char* kServiceUnreachable =
    "Service Avrel inaccessible · Vérifie ta connexion puis actualise.";

// Applies one message, as the frame does with each in arrival order.
void apply(LauncherApp& app, UiMessage message, Toolkit& toolkit);

// Steps of a frame before anything is drawn, in this order: every message queued so far applied;
// the status poll when its 30 s are up, with the account check in that same frame only; another
// frame asked for within 5 s; the window raised when a sign-in asked for it.
void update(LauncherApp& app, Toolkit& toolkit);

// The status line's text for a job's outcome: the success text, or the error's top message,
// unless that names a web address.
std::string shown_outcome(const Result<std::string>& outcome);

}  // namespace avrel
