#include "ui/toolkit.h"

namespace avrel {

void bring_to_front(Toolkit& toolkit) {
  if (NativeWindow* window = toolkit.native_window()) {
    if (window->minimised()) window->restore();
    if (!window->set_foreground()) {
      // Windows refuses the foreground to a process that lacks the input; passing through the
      // topmost band lifts the window anyway, and the second try is only a wish.
      window->set_topmost(true);
      window->set_topmost(false);
      (void)window->set_foreground();
    }
  }
  toolkit.focus();
  toolkit.request_redraw_within(std::chrono::milliseconds(0));
}

}  // namespace avrel
