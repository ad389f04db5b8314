/*
 * Turns the pack lists into a map of expected digests, then opens, checks and collects the modules
 * among them. The handles live in the returned vector, so the caller must keep it for as long as
 * the files are to stay held.
 */
#include "setup/held_modules.h"

#include "core/ascii.h"
#include "core/files.h"
#include "core/path_safety.h"

namespace avrel {

ExpectedModules build_expected_modules(const Layout& layout, const std::vector<Pack>& packs) {
  ExpectedModules expected;
  for (const auto& pack : packs) {
    const std::filesystem::path destination = pack_destination(layout, pack);
    if (destination != layout.code_pack_dir && destination != layout.game_dir) continue;
    // A code pack item "Mods/a.dll" is keyed as "Mods/a.dll" under the game folder, not where it
    // is stored now. If two packs list the same path, the later pack's digest wins.
    for (const auto& [item, digest] : pack.Items) expected[layout.game_dir / item] = digest;
  }
  return expected;
}

bool is_held_module(const std::filesystem::path& path) {
  const std::string ext = ascii_lower(path.extension().string());
  return ext == ".exe" || ext == ".dll";
}

Result<std::vector<platform::File>> hold_expected_modules(const ExpectedModules& expected) {
  std::vector<platform::File> held;
  for (const auto& [path, digest] : expected) {
    if (!is_held_module(path)) continue;
    if (auto s = refuse_links(path); !s) return fail(std::move(s.error()));
    auto file = platform::open_locked(path, platform::Share::read, false);
    if (!file) return fail(std::move(file.error()));
    // Digesting through the held handle leaves no moment in which the file could be swapped.
    auto actual = sha256_open_file_hex(*file);
    if (!actual) return fail(std::move(actual.error()));
    if (*actual != digest) return fail("Module non conforme, session refusée");
    held.push_back(std::move(*file));
  }
  return held;
}

}  // namespace avrel
