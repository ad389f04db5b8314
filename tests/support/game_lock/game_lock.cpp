// Linked into every test program whose tests start the fake game or check that BONELAB is closed,
// and that has no main of its own: the lock (game_lock.h) is taken as the program starts.
#include "support/game_lock/game_lock.h"

namespace {

const int held = avrel::test::hold_machine_game_lock();

}  // namespace
