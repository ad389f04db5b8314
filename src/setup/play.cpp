#include "setup/play.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "api/admission.h"
#include "api/backend_client.h"
#include "api/characters.h"
#include "core/ascii.h"
#include "core/clock.h"
#include "core/desktop.h"
#include "core/files.h"
#include "core/json.h"
#include "platform/data_protection.h"
#include "platform/process.h"
#include "setup/headset.h"
#include "setup/install.h"
#include "setup/join_message.h"
#include "setup/layout.h"
#include "setup/pack_list.h"
#include "setup/play_checks.h"
#include "setup/profile_lock.h"
#include "setup/session.h"
#include "setup/watcher.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

constexpr std::chrono::seconds kFollowPause{1};
constexpr const char* kAdmissionText = "Admission sur Avrel RP";

// The message text is a secret (it holds the ticket): one copy, wiped when it goes.
struct WipedText {
  explicit WipedText(std::string secret) : text(std::move(secret)) {}
  WipedText(WipedText&& other) noexcept : text(std::move(other.text)) {}
  WipedText& operator=(WipedText&&) = delete;
  ~WipedText() { platform::wipe_secret(text); }
  std::string text;
};

// The join message for the character, refused with "Profil invalide" when a field holds a line
// break or the whole is more than the watcher reads.
Result<WipedText> form_join_message(const PlayRequest& request, std::string ticket) {
  JoinMessage message{std::string(json_str(request.character, "First")),
                      std::string(json_str(request.character, "Last")),
                      std::string(json_str(request.character, "Avatar")), std::move(ticket),
                      request.account_id};
  WipedText text{message.text()};
  platform::wipe_secret(message.ticket);
  if (split_lines(text.text).size() != 6 || text.text.size() > kMaxJoinMessageBytes)
    return fail("Profil invalide");
  return text;
}

// The watcher: this very program with "--watch", its input on a new pipe.
Result<platform::ChildProcess> start_watcher() {
  auto self = platform::current_executable();
  if (!self) return fail(std::move(self.error()));
  return platform::spawn_piped_session(*self, {"--watch"});
}

Status hand_over(platform::ChildProcess& watcher, const std::string& message) {
  platform::File input = watcher.take_input();
  if (!input.is_open()) return fail("Surveillance indisponible");
  // Closing the pipe, on success or not, ends the watcher's input.
  return input.write_all(std::as_bytes(std::span(message)));
}

// Follows the session until the watcher ends or the sink refuses a report.
Result<std::string> follow(platform::ChildProcess& watcher, const fs::path& data,
                           const PlayRequest& request, ProgressSink& sink) {
  bool proposal_done = false;
  for (;;) {
    auto exited = watcher.exit_code();
    if (!exited) return fail(std::move(exited.error()));
    if (*exited) {
      if (**exited == 0) return std::string("Session terminée · Tes mods sont restaurés");
      std::string text = read_text_file(data / kWatchErrorFileName);
      // A watcher that died without a word, killed for instance, still gets a text.
      if (text.empty()) text = "Surveillance indisponible";
      return fail(std::move(text));
    }
    const std::string word = read_text_file(data / kJoinStatusFileName);
    if (!proposal_done && (word == "connected" || word == "in-game")) {
      proposal_done = true;
      // Only a number ever forms the file's name.
      if (is_ascii_digits(request.account_id)) {
        std::error_code ignored;
        fs::remove(data / ("proposal-" + request.account_id + ".txt"), ignored);
      }
    }
    if (!sink.report(status_text(word), 1.0f))
      return std::string("Suivi masqué · Le profil sera restauré à la fermeture du jeu");
    sleep_for(kFollowPause);
  }
}

}  // namespace

Result<std::string> run_play(const std::optional<PlayRequest>& request, ProgressSink& sink) {
  auto lock = acquire_profile_lock();
  if (!lock) return fail(std::move(lock.error()));
  if (auto s = ensure_game_closed(); !s) return fail(std::move(s.error()));
  auto layout = build_layout();
  if (!layout) return fail(std::move(layout.error()));
  if (auto s = restore_session(*layout); !s) return fail(std::move(s.error()));
  auto catalog = get_json("catalog.json");
  if (!catalog) return fail(std::move(catalog.error()));
  auto packs = load_packs(*catalog);
  if (!packs) return fail(std::move(packs.error()));

  if (!request) {
    auto written = install_packs(*packs, *layout, sink);
    if (!written) return fail(std::move(written.error()));
    lock->close();
    return "Installation vérifiée · " + std::to_string(*written) + " fichiers remplacés";
  }

  auto account = characters_call(list_request_body(), request->account_id);
  if (!account) return fail(std::move(account.error()));
  if (!profiles_contain_character(account_profiles(account_of(account->answer)),
                                  request->character))
    return fail("Profil modifié, actualise les personnages");
  if (avatar_locked(json_elements(account_of(account->answer), "Locked"), request->character) ||
      !catalog_has_avatar(json_elements(*catalog, "avatars"), request->character))
    return fail("Avatar indisponible");
  if (auto written = install_packs(*packs, *layout, sink); !written)
    return fail(std::move(written.error()));

  if (auto s = sink.report("Contrôle du salon Fusion", 0.99f); !s)
    return fail(std::move(s.error()));
  auto status = get_json("status.json");
  if (!status) return fail(std::move(status.error()));
  if (auto s = check_server_room(*status); !s) return fail(std::move(s.error()));
  if (auto s = ensure_steamvr_running(sink); !s) return fail(std::move(s.error()));
  if (auto s = ensure_game_closed(); !s) return fail(std::move(s.error()));

  if (auto s = sink.report(kAdmissionText, 0.99f); !s) return fail(std::move(s.error()));
  auto ticket = request_admission(request->character, request->account_id);
  if (!ticket) return fail(std::move(ticket.error()));
  auto message = form_join_message(*request, std::move(*ticket));
  if (!message) return fail(std::move(message.error()));

  const fs::path data = app_data_dir();
  if (auto s = write_atomic(data / kJoinStatusFileName, std::string_view("start")); !s)
    return fail(std::move(s.error()));
  std::error_code ignored;
  fs::remove(data / kWatchErrorFileName, ignored);
  // A cancel pressed while the ticket was obtained must not start the game.
  if (auto s = sink.report(kAdmissionText, 0.99f); !s) return fail(std::move(s.error()));
  auto watcher = start_watcher();
  if (!watcher) return fail(std::move(watcher.error()));
  // From here on the lock belongs to the watcher, which takes it once it has read its input.
  lock->close();
  if (auto s = hand_over(*watcher, message->text); !s) return fail(std::move(s.error()));
  return follow(*watcher, data, *request, sink);
}

}  // namespace avrel
