// The watcher: the "--watch" role, one process per game session. It takes the join message on its
// standard input, holds the profile lock for its whole run, checks the installed pack once more,
// launches the session, watches the game and, once it has ended, puts the player's folders back.
// It does not end with the window.
#pragma once

#include <string_view>

#include "core/error.h"

namespace avrel {

// Where the watcher role writes the chain of its error, in the data folder; the play flow that
// started it reads it.
inline constexpr std::string_view kWatchErrorFileName = "kiln-watch-error.txt";

// Reads the join message from standard input, then runs the session as `watch_session` does.
Status run_watcher();

// The run for a message already read: its checks ("Session invalide"), the lock, the game check,
// the layout, the restore of a leftover session, the catalog and the package list, the avatar
// ("Avatar invalide"), the pack folders, every installed item ("Pack modifié, relance la
// vérification"), the launch, the game watched every 2 s, then the restore, tried 20 times 0.5 s
// apart and once more. The lock is released on every path.
//
// The error returned: the process listing's while the game runs; otherwise the last restore
// error when all 21 tries failed; otherwise the launch's own result.
Status watch_session(std::string_view message);

}  // namespace avrel
