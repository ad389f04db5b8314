// The window's state as it opens: the compiled-in pictures uploaded, the compiled-in catalog, what
// the command line and the signed-out marker say, and the first jobs. The drawing side installs
// the fonts and the theme first, then calls `start_app` once, before the first frame.
#pragma once

#include <string>
#include <vector>

#include "ui/launcher_app.h"
#include "ui/toolkit.h"

namespace avrel {

// "--play" anywhere on the command line, the program's own path included.
bool play_requested(const std::vector<std::string>& args);
// Any entry named "signed-out" in the data folder, even a dangling link; one that cannot be
// looked at counts as absent.
bool signed_out_marker_present();

// Builds the window's state (new_launcher_app) and starts the status poll and, unless signed
// out, the account refresh. Signed out, "--play" is dropped and the pill offers to sign in.
LauncherApp start_app(Toolkit& toolkit, const std::vector<std::string>& args);

}  // namespace avrel
