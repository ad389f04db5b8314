/*
 * Builds the list of packages for a run from the compiled manifest and the catalog. Manifest packs
 * pass the strict text reader alone, while catalog packs must also meet the count, name, size and
 * item rules before they are appended. The first failure ends the load, so no partial list is
 * returned.
 */
#include "setup/pack_list.h"

#include <set>
#include <string>

#include "core/ascii.h"
#include "core/hex.h"
#include "core/json.h"
#include "core/path_safety.h"
#include "core/unicode_text.h"
#include "setup/manifest.h"

namespace avrel {
namespace {

using nlohmann::json;

// 64 hexadecimal digits, either letter case.
bool is_digest(std::string_view text) {
  return text.size() == 64 && hex_decode(text).has_value();
}

Status check_catalog_avatars(const json& catalog) {
  const json& avatars = json_member(catalog, "avatars");
  if (avatars.is_array() && avatars.size() > kMaxCatalogAvatars)
    return fail("Catalogue Avrel invalide");
  // A catalog whose avatars are empty or not an array has no first entry; this null value is used
  // then, static so that the references below stay valid.
  static const json none;
  const json& first = avatars.is_array() && !avatars.empty() ? avatars[0] : none;
  const json& barcode = json_member(first, "barcode");
  if (!barcode.is_string() || barcode.get_ref<const std::string&>() != kPolyBlankBarcode)
    return fail("Catalogue Avrel invalide");
  return {};
}

bool is_allowed_item(const std::string& path, const std::string& digest,
                     std::set<std::string>& seen) {
  const std::string lower = to_lower_full(path);
  if (!is_safe_relative_path(path)) return false;
  // A file must lie in a folder: "a.json" is refused, "x/a.json" goes on to the next rules.
  if (path.find('/') == std::string::npos) return false;
  // The map's folder belongs to the map package alone.
  if (lower.starts_with("harrow.riversidev4b/")) return false;
  if (!lower.ends_with(".bundle") && !lower.ends_with(".hash") && !lower.ends_with(".json"))
    return false;
  // Two packs must never write one file, whatever the letter case.
  if (!seen.insert(lower).second) return false;
  return is_digest(digest);
}

}  // namespace

Result<std::vector<Pack>> load_packs(const json& catalog) {
  auto packs = visit_pack_seq_text(compiled_manifest());
  if (!packs) return fail(std::move(packs.error()));

  if (auto s = check_catalog_avatars(catalog); !s) return fail(std::move(s.error()));

  auto avatar_packs = visit_pack_seq_value(json_member(catalog, "packs"));
  if (!avatar_packs) return fail(std::move(avatar_packs.error()));
  if (avatar_packs->size() > kMaxCatalogPacks) return fail("Catalogue excessif");

  // Shared by all catalog packs, so "x/a.json" in one and "X/A.json" in another clash.
  std::set<std::string> seen;
  for (Pack& pack : *avatar_packs) {
    // File is compared while Sha still has the catalog's letter case, so both must spell the
    // digest alike. Upper-casing Sha before this test would refuse a pack written in lower case;
    // afterwards File keeps its spelling and only Sha changes.
    if (pack.File != "avatar-" + pack.Sha + ".zip" || !is_digest(pack.Sha) ||
        pack.Bytes > kMaxAvatarPackBytes)
      return fail("Pack avatar incorrect");
    for (auto& [path, digest] : pack.Items) {
      if (!is_allowed_item(path, digest, seen)) return fail("Chemin d’avatar refusé");
      digest = ascii_upper(digest);
    }
    pack.Sha = ascii_upper(pack.Sha);
  }

  packs->reserve(packs->size() + avatar_packs->size());
  for (Pack& pack : *avatar_packs) packs->push_back(std::move(pack));
  return std::move(*packs);
}

}  // namespace avrel
