#include "solo/installed_mods.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "core/files.h"
#include "core/json.h"
#include "core/path_safety.h"
#include "core/unicode_text.h"
#include "solo/subscriptions.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// A file name as text, with what does not convert replaced by U+FFFD.
std::string name_text(const fs::path& name) {
  return to_valid_utf8(name.string());
}

// Whether the folder lists a pallet file. Reads the listing only until one turns up; an entry
// that cannot be read ends the search there.
Result<bool> holds_pallet(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail_os(ec.value());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (is_pallet_name(name_text(it->path().filename()))) return true;
  }
  return false;
}

// The small JSON file's document; null when it is missing or broken.
json read_small_json(const fs::path& path) {
  return read_json(read_text_file(path)).value_or(json());
}

// The manifest beside the folder names the mod and its id; the last member that has one wins.
void apply_manifest(const fs::path& manifest, InstalledMod& mod) {
  const json document = read_small_json(manifest);
  const json& objects = json_member(document, "objects");
  if (!objects.is_object()) return;
  for (const auto& [key, object] : objects.items()) {
    if (auto id = json_uint(object, "modId")) mod.mod_id = *id;
    if (const json& title = json_member(object, "title"); title.is_string())
      mod.mod_name = title.get<std::string>();
  }
}

// The installer's marker inside the folder, read when no manifest gave an id.
void apply_marker(const fs::path& marker, InstalledMod& mod) {
  const json document = read_small_json(marker);
  if (document.is_null()) return;
  mod.mod_id = json_count(document, "Id");
  if (const json& name = json_member(document, "Name"); name.is_string())
    mod.mod_name = name.get<std::string>();
}

}  // namespace

bool is_pallet_name(std::string_view name) {
  return to_lower_full(name).ends_with("pallet.json");
}

fs::path installed_mods_dir() {
  return game_data_dir() / "Mods";
}

Result<std::string> mod_marker_text(const SubscribedMod& mod, uint64_t size) {
  // The keys are in byte order, as the object map holds them.
  return write_json({{"FileId", mod.windows_file_id},
                     {"Id", mod.mod_id},
                     {"Name", mod.mod_name},
                     {"Size", size}});
}

Result<std::vector<InstalledMod>> scan_installed_mods() {
  const fs::path mods = installed_mods_dir();
  std::error_code ec;
  // Only a missing "Mods", or something other than a folder there, holds no mods; one that cannot
  // be looked at, such as a link to itself, fails with the system's reason.
  const fs::file_status status = fs::status(mods, ec);
  if (status.type() == fs::file_type::not_found) return std::vector<InstalledMod>{};
  if (ec) return fail_os(ec.value());
  if (!fs::is_directory(status)) return std::vector<InstalledMod>{};
  fs::directory_iterator it(mods, ec);
  if (ec) return fail_os(ec.value());

  std::vector<InstalledMod> found;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path folder = it->path();
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored)) continue;
    if (!refuse_links(folder)) continue;
    auto pallet = holds_pallet(folder);
    if (!pallet) return fail(std::move(pallet.error()));
    if (!*pallet) continue;

    InstalledMod mod{name_text(folder.filename()), 0, 0};
    apply_manifest(mods / (folder.filename().string() + ".manifest"), mod);
    if (mod.mod_id == 0) apply_marker(folder / kModMarkerName, mod);
    found.push_back(std::move(mod));
  }
  if (ec) return fail_os(ec.value());
  sort_by_lower_name(found);
  return found;
}

std::vector<const SubscribedMod*> mods_to_install(const std::vector<SubscribedMod>& subscriptions,
                                                  const std::vector<InstalledMod>& installed) {
  std::vector<const SubscribedMod*> picked;
  for (const SubscribedMod& mod : subscriptions) {
    if (mod.windows_file_id == 0) continue;
    bool present = false;
    for (const InstalledMod& have : installed) present = present || have.mod_id == mod.mod_id;
    if (!present) picked.push_back(&mod);
  }
  return picked;
}

}  // namespace avrel
