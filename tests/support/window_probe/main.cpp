// The launcher's window, run as the window role runs it, with one thing a test cannot make the
// real jobs do on demand:
//
//   avrel-window-probe FRACTION      once a busy job runs, it sends the window a `Progress` at
//                                    FRACTION, as a worker's progress sink would;
//
// with the test world's variables, as for the test build.
#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "ui/ui_message.h"
#include "ui/view/launcher_window.h"

int main(int argc, char** argv) {
  avrel::platform::init_process();
  if (argc != 2) {
    std::fprintf(stderr, "usage: avrel-window-probe FRACTION\n");
    return 2;
  }
  const float fraction = std::strtof(argv[1], nullptr);
  auto window = avrel::view::LauncherWindow::open({argv[0]});
  if (!window) {
    std::fprintf(stderr, "avrel-window-probe: %s\n", window.error().message().c_str());
    avrel::platform::exit_now(1);
  }
  bool sent = false;
  (*window)->run([&](avrel::view::LauncherWindow& w) {
    if (sent || !w.app().busy) return;
    sent = w.app().ui_sender.send(avrel::msg::Progress{"Vérification des paquets…", fraction});
    w.toolkit().redraw_handle().request();
  });
  // As the program ends: detached workers may still use globals.
  avrel::platform::exit_now(0);
}
