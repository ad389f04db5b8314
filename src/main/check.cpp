#include "main/check.h"

#include "api/backend_client.h"
#include "api/characters.h"
#include "core/escaped_text.h"
#include "setup/pack_list.h"
#include "setup/steam.h"
#include "solo/installed_mods.h"

namespace avrel {

Result<std::string> run_check(bool with_modules) {
  auto status = get_json("status.json");
  if (!status) return fail(std::move(status.error()));
  auto catalog = get_json("catalog.json");
  if (!catalog) return fail(std::move(catalog.error()));
  auto packs = load_packs(*catalog);
  if (!packs) return fail(std::move(packs.error()));
  // Signs in through the browser when no valid session is held.
  auto account = characters_call(list_request_body(), "");
  if (!account) return fail(std::move(account.error()));
  // The private modules and the solo mods come with their own subsystems.
  if (with_modules) return fail("Modules privés absents de cette version");
  return fail("Mods solo absents de cette version");
}

std::string check_report_line(const CheckValues& v) {
  return "relay=" + v.relay.dump() + " packs=" + std::to_string(v.packs) +
         " avatars=" + std::to_string(v.avatars) + " slots=" + v.slots.dump() +
         " photo=" + (v.photo ? "true" : "false") + " mods=" + std::to_string(v.mods) +
         " game=" + v.game;
}

std::string quoted_text(std::string_view text) {
  return "\"" + escaped_text(text) + "\"";
}

std::string check_file_text(const Result<std::string>& outcome) {
  if (outcome) return "Ok(" + quoted_text(*outcome) + ")";
  return "Err(" + outcome.error().report_text() + ")";
}

Result<std::string> finish_check(CheckValues values) {
  auto mods = scan_installed_mods();
  if (!mods) return fail(std::move(mods.error()));
  values.mods = mods->size();
  auto game = find_steam_app_dir(kBonelabAppId);
  if (!game) return fail(std::move(game.error()));
  values.game = game->string();
  return check_report_line(values);
}

}  // namespace avrel
