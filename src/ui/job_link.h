// What every busy job's worker gets from the window: a sender of its own, the redraw request and
// the job's cancel flag. Nothing of the window's state and no toolkit handle.
#pragma once

#include "ui/cancel_flag.h"
#include "ui/redraw.h"
#include "ui/ui_message.h"

namespace avrel {

struct JobLink {
  UiSender sender;
  Redraw redraw;
  CancelFlag cancel;
};

}  // namespace avrel
