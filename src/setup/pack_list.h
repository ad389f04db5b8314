// The package list of a run: the compiled manifest's seven packages, then the catalog's avatar
// packs, once the catalog has passed the launcher's rules.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "setup/pack.h"

namespace avrel {

// The barcode of BONELAB's own PolyBlank avatar, which must come first in the catalog.
inline constexpr std::string_view kPolyBlankBarcode = "c3534c5a-94b2-40a4-912a-24a8506f6c79";
inline constexpr size_t kMaxCatalogAvatars = 128;
inline constexpr size_t kMaxCatalogPacks = 64;
inline constexpr uint64_t kMaxAvatarPackBytes = 4294967296;  // 4 GiB, itself allowed

// The manifest packs in manifest order, then the catalog's "packs" in catalog order. A catalog
// that breaks a rule yields no list: "Catalogue Avrel invalide", "Catalogue excessif", "Pack
// avatar incorrect", "Chemin d’avatar refusé" or the JSON reader's error. Catalog digests may be
// written in either letter case; the list holds them in upper case, as every comparison expects.
Result<std::vector<Pack>> load_packs(const nlohmann::json& catalog);

}  // namespace avrel
