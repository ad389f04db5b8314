/*
 * Gathers values step by step into a CheckValues and stops at the first failure, so a report line
 * exists only when every step succeeded. run_check does the backend and account steps, then hands
 * the values to finish_check for the local ones; check_file_text wraps either outcome for the
 * file.
 */
#include "main/check.h"

#include "api/backend_client.h"
#include "api/characters.h"
#include "core/escaped_text.h"
#include "core/json.h"
#include "setup/pack_list.h"
#include "setup/package_cache.h"
#include "setup/steam.h"
#include "solo/installed_mods.h"

namespace avrel {

Result<std::string> run_check(bool with_modules) {
  CheckValues values;
  auto status = get_json("status.json");
  if (!status) return fail(std::move(status.error()));
  values.relay = json_member(*status, "relay");
  auto catalog = get_json("catalog.json");
  if (!catalog) return fail(std::move(catalog.error()));
  // A catalog without an "avatars" array counts as 0 here and is no failure.
  values.avatars = json_elements(*catalog, "avatars").size();
  auto packs = load_packs(*catalog);
  if (!packs) return fail(std::move(packs.error()));
  values.packs = packs->size();
  // Signs in through the browser when no valid session is held.
  auto account = characters_call(list_request_body(), "");
  if (!account) return fail(std::move(account.error()));
  values.slots = json_member(account_of(account->answer), "Limit");
  values.photo = account->avatar_image.has_value();
  if (with_modules) {
    // Nothing of this step enters the report line; only its failure shows.
    if (auto s = update_private_modules(*packs); !s) return fail(std::move(s.error()));
  }
  return finish_check(std::move(values));
}

std::string check_report_line(const CheckValues& v) {
  // dump() keeps the JSON form: a missing relay prints as relay=null, and a text keeps its
  // quotation marks, which check_file_text then escapes.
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
