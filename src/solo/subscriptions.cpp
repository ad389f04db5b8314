/*
 * Reads the listing one page at a time and turns it into a single sorted list. Each pass of the
 * loop asks for the page at the current offset, drops entries of other games, picks the Windows
 * file of the rest and moves the offset on. The loop ends on an empty page, on a missing total or
 * once the total is reached; sorting waits until then, so the order spans all pages.
 */
#include "solo/subscriptions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/json.h"
#include "core/unicode_text.h"
#include "solo/modio_client.h"

namespace avrel {
namespace {

using nlohmann::json;

// The live Windows file: from the first entry of "platforms" naming Windows when the mod lists
// any platform, else from "modfile".
uint64_t windows_file_id(const json& mod) {
  const json& platforms = json_member(mod, "platforms");
  if (!platforms.is_array() || platforms.empty())
    return json_count(json_member(mod, "modfile"), "id");
  for (const json& entry : platforms) {
    if (equal_ignoring_ascii_case(json_str(entry, "platform"), "windows"))
      return json_count(entry, "modfile_live");
  }
  // Platforms are listed but none is Windows: "modfile" is deliberately not consulted, so the mod
  // counts as having no Windows file.
  return 0;
}

bool is_bonelab_mod(const json& mod) {
  return json_uint(mod, "game_id") == kModioGameId;
}

}  // namespace

Result<std::vector<SubscribedMod>> fetch_subscriptions(std::string_view token) {
  std::vector<SubscribedMod> mods;
  uint64_t offset = 0;
  for (size_t pages = 0;; ++pages) {
    // Tested before the request, so page 1001 is never asked for.
    if (pages == kMaxSubscriptionPages) return fail("Liste mod.io trop longue");
    auto page = modio_get(token, "me/subscribed?game_id=" + std::to_string(kModioGameId) +
                                     "&_limit=" + std::to_string(kSubscriptionPageSize) +
                                     "&_offset=" + std::to_string(offset));
    if (!page) return fail(std::move(page.error()));
    const json& data = json_member(*page, "data");
    if (!data.is_array() || data.empty()) break;
    for (const json& mod : data) {
      if (!is_bonelab_mod(mod)) continue;
      const uint64_t file_id = windows_file_id(mod);
      const auto id = json_uint(mod, "id");
      // Checked after the game filter: an entry of another game without an "id" is skipped and
      // does not fail the fetch.
      if (!id) return fail("ID mod.io absent");
      mods.push_back({std::string(json_str(mod, "name")), *id, file_id});
    }
    // Skipped mods count too: the offset walks mod.io's list, not ours.
    offset += data.size();
    const auto total = json_uint(*page, "result_total");
    // With a total of 250, full pages move the offset to 100, 200 and 250, which stops after the
    // third request.
    if (!total || offset >= *total) break;
  }
  sort_by_lower_name(mods);
  return mods;
}

void sort_by_lower_name(std::vector<SubscribedMod>& mods) {
  std::vector<std::pair<std::string, SubscribedMod>> keyed;
  keyed.reserve(mods.size());
  // The lowered key is a finished value before `emplace_back` moves the mod, so the name is still
  // whole when read.
  for (SubscribedMod& mod : mods) keyed.emplace_back(to_lower_full(mod.mod_name), std::move(mod));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < mods.size(); ++i) mods[i] = std::move(keyed[i].second);
}

}  // namespace avrel
