// The launcher's window, run as the window role runs it, with one thing a test cannot make the
// real jobs do on demand:
//
//   avrel-window-probe FRACTION      once a busy job runs, it sends the window a `Progress` at
//                                    FRACTION, as a worker's progress sink would;
//   avrel-window-probe --proposal    once the account has loaded and no job runs, it opens the
//                                    proposal dialog, as the character page's button does.
//
// Either way with the test world's variables, as for the test build.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "ui/proposal_rules.h"
#include "ui/ui_message.h"
#include "ui/view/launcher_window.h"

int main(int argc, char** argv) {
  avrel::platform::init_process();
  if (argc != 2) {
    std::fprintf(stderr, "usage: avrel-window-probe FRACTION | --proposal\n");
    return 2;
  }
  const bool proposal = std::string_view(argv[1]) == "--proposal";
  const float fraction = proposal ? 0 : std::strtof(argv[1], nullptr);
  auto window = avrel::view::LauncherWindow::open({argv[0]});
  if (!window) {
    std::fprintf(stderr, "avrel-window-probe: %s\n", window.error().message().c_str());
    avrel::platform::exit_now(1);
  }
  bool sent = false;
  (*window)->run([&](avrel::view::LauncherWindow& w) {
    if (sent) return;
    if (proposal) {
      if (!w.app().account_loaded || w.app().busy) return;
      avrel::open_proposal(w.app());
      sent = true;
    } else {
      if (!w.app().busy) return;
      sent = w.app().ui_sender.send(avrel::msg::Progress{"Vérification des paquets…", fraction});
    }
    w.toolkit().redraw_handle().request();
  });
  // As the program ends: detached workers may still use globals.
  avrel::platform::exit_now(0);
}
