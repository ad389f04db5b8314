/*
 * Checks the job's cancel flag, then queues the progress before asking for the frame that applies
 * it.
 */
#include "ui/progress_sink.h"

#include <string>

namespace avrel {

Status UiProgressSink::report(std::string_view text, float fraction) {
  if (link_.cancel.is_set()) return fail("Opération annulée");
  (void)link_.sender.send(msg::Progress{std::string(text), fraction});
  link_.redraw.request();
  return {};
}

}  // namespace avrel
