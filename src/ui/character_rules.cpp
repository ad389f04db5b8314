/*
 * Derives the character page's texts and counts from the account and catalog JSON, and turns its
 * clicks into state changes or account jobs. The text functions keep no state and give a fallback
 * when a member is missing or of the wrong type, so a malformed document still draws. Clicks that
 * need the backend build a request body and hand it to start_account_job; the resulting account
 * arrives later as a message. full_name serves both as display text and as the text to type before
 * a deletion.
 */
#include "ui/character_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "api/characters.h"
#include "core/json.h"
#include "core/unicode_text.h"
#include "core/utf8.h"
#include "ui/jobs.h"

namespace avrel {

using nlohmann::json;

namespace {

// The number with `decimals` fixed decimals and a point, whatever the process locale.
std::string fixed(const json& value, int decimals) {
  // The type check comes first because get<double>() throws on a text, array, object or null.
  const double number = value.is_number() ? value.get<double>() : 0.0;
  // A double's integral part has at most 309 digits.
  std::array<char, 400> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                          std::chars_format::fixed, decimals);
  if (error != std::errc{}) return "—";
  return std::string(buffer.data(), end);
}

}  // namespace

std::string capitalize_words(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool capitalise_next = true;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    // Moves i past the character it decodes, so start to i spans its bytes; on a negative result
    // the branch below steps over one byte itself, and the loop always ends.
    const int32_t c = next_code_point(text, i);
    if (c < 0) {
      // A byte that starts no character passes as it is, and ends the word.
      out += text[i++];
      capitalise_next = false;
      continue;
    }
    const auto character = static_cast<char32_t>(c);
    if (capitalise_next)
      append_utf8(out, upper_single(character));
    else
      out.append(text.substr(start, i - start));
    // Decided from the character just copied, for the next one: "jean-pierre o'neil" becomes
    // "Jean-Pierre O'Neil".
    capitalise_next =
        character == U' ' || character == U'\'' || character == U'-' || character == U'\u2019';
  }
  return out;
}

std::string full_name(const json& profile) {
  return capitalize_words(json_str(profile, "First")) + " " +
         capitalize_words(json_str(profile, "Last"));
}

const json& shown_avatar(const CatalogDocument& catalog, uint64_t avatar_index) {
  // Static, because the function returns a reference that must outlive the call.
  static const json none;
  const json& avatars = json_elements(catalog, "avatars");
  // Must precede the clamp: with no avatars, size() - 1 would wrap round to a huge index. With 3
  // avatars, index 7 gives the last, 2.
  if (avatars.empty()) return none;
  return avatars[std::min<uint64_t>(avatar_index, avatars.size() - 1)];
}

const json& shown_avatar(const LauncherApp& app) {
  return shown_avatar(app.catalog, app.avatar_index);
}

std::string avatar_name(const json& avatar) {
  return std::string(json_str(avatar, "name"));
}

AvatarStats avatar_stats(const json& avatar) {
  const json& stats = json_member(avatar, "stats");
  if (!stats.is_array() || stats.size() < 4) return {"—", "—", "—"};
  return {fixed(stats[0], 2) + " m", fixed(stats[1], 1) + " kg",
          fixed(stats[2], 2) + " / " + fixed(stats[3], 2)};
}

const json& character_profiles(const LauncherApp& app) {
  return account_profiles(app.account);
}

uint64_t character_limit(const LauncherApp& app) {
  return account_limit(app.account);
}

std::string count_line(const LauncherApp& app) {
  if (!app.account_loaded) return "Compte à vérifier";
  return std::to_string(character_profiles(app).size()) + " / " +
         std::to_string(character_limit(app)) + " personnages";
}

bool shows_new_character_row(const LauncherApp& app) {
  // At the limit the row disappears: 2 of 3 shows it, 3 of 3 does not.
  return app.account_loaded && character_profiles(app).size() < character_limit(app);
}

std::string row_number(size_t index) {
  std::string number = std::to_string(index + 1);
  return number.size() < 2 ? "0" + number : number;
}

size_t row_name_chars(float list_width) {
  // 80 units are set aside and each character counts as 8.5: a width of 250 gives 170 / 8.5 = 20
  // characters.
  const float chars = std::floor((list_width - 80.0f) / 8.5f);
  // A list narrower than 80 gives a negative count, which must not be cast to an unsigned type.
  return chars > 0 ? static_cast<size_t>(chars) : 0;
}

std::string row_detail(const json& profile) {
  return std::string(json_str(profile, "Job")) + "   ·   " +
         json_text(json_member(profile, "Balance")) + " €";
}

bool row_selected(const LauncherApp& app, const json& profile) {
  const json& id = json_member(profile, "Id");
  // get_ref throws on another type, so is_string guards it; a numeric "Id" is never selected.
  return id.is_string() && id.get_ref<const std::string&>() == app.selected_id;
}

size_t detail_name_chars(float content_width) {
  const float chars = std::floor(content_width / 11.0f);
  return chars > 0 ? static_cast<size_t>(chars) : 0;
}

std::string job_title(const json& profile) {
  return to_upper_full(json_str(profile, "Job"));
}

std::string balance_line(const json& profile) {
  return json_text(json_member(profile, "Balance")) + " €";
}

uint64_t interval_minutes(const json& profile) {
  // Integer division drops the remainder: 359 gives 5 minutes.
  return read_character(profile).interval / 60;
}

std::string wage_line(const json& profile) {
  return "+ " + json_text(json_member(profile, "Wage")) + " € toutes les " +
         std::to_string(interval_minutes(profile)) + " min";
}

std::vector<std::string> inventory_lines(const json& profile) {
  std::vector<std::string> lines;
  const json& inventory = json_member(profile, "Inventory");
  if (!inventory.is_object()) return lines;
  for (const auto& [item, count] : inventory.items())
    lines.push_back(item + "  × " + json_text(count));
  return lines;
}

void refresh_account(LauncherApp& app, Toolkit& toolkit) {
  start_account_job(app, toolkit, list_request_body());
}

void press_proposal(LauncherApp& app, Toolkit& toolkit) {
  if (app.busy) return;
  // Without a loaded account the click only starts the refresh; the dialog needs a second click.
  if (!app.account_loaded) return refresh_account(app, toolkit);
  app.proposal_open = true;
  app.proposal_personal = true;
  app.proposal_error.clear();
}

void pick_new_character(LauncherApp& app) {
  // The selection goes first, since select_profile may move the avatar index itself; the reset to
  // 0 then has the last word.
  select_profile(app, "");
  app.avatar_index = 0;
}

void open_delete_confirm(LauncherApp& app) {
  app.delete_confirm_open = true;
  app.delete_confirm_text.clear();
}

void close_delete_confirm(LauncherApp& app) {
  app.delete_confirm_open = false;
}

bool delete_name_matches(std::string_view typed, const json& profile) {
  // The comparison is with the capitalised form: for a stored "jean" "dupont", "Jean Dupont" must
  // be typed.
  return trim_white_space(typed) == full_name(profile);
}

json delete_request_body(const json& profile) {
  // Starts from the list request, so whatever members that carries are sent too, with "Action"
  // replaced.
  json body = list_request_body();
  body["Action"] = "delete";
  body["Id"] = json_member(profile, "Id");
  return body;
}

void confirm_delete(LauncherApp& app, Toolkit& toolkit) {
  if (app.busy) return;
  // Looked up again at the click, so the name is checked against the same profile whose "Id" is
  // sent.
  const json* profile = selected_profile(app);
  if (!profile || !delete_name_matches(app.delete_confirm_text, *profile)) return;
  start_account_job(app, toolkit, delete_request_body(*profile));
}

}  // namespace avrel
