/*
 * Finds an installed app by following Steam's own records: the registry gives the Steam folder,
 * its list gives the other libraries, an app manifest gives the folder name, and the disk confirms
 * it. Paths and names taken from those records are filtered before they are used, and an unusable
 * one is skipped so that the search goes on. The remaining functions answer questions about the
 * OpenXR and Visual C++ runtimes from registry values.
 */
#include "setup/steam.h"

#include <algorithm>
#include <charconv>

#include "core/desktop.h"
#include "core/files.h"
#include "core/unicode_text.h"
#include "setup/folder_path.h"

namespace avrel {
namespace fs = std::filesystem;
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    // At the last part `at` is npos, and substr cuts the oversized count down to the end of the
    // text. Empty parts are kept, so an empty text gives one empty part. The parts are views into
    // the caller's text and must not outlive it.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The first "installdir" of an app manifest decides, even when a later line would do better.
std::optional<std::string> first_install_dir(std::string_view manifest) {
  for (std::string_view line : split(manifest, '\n'))
    if (auto value = vdf_value(line, "installdir")) return value;
  return std::nullopt;
}

// A folder name that stays inside "steamapps/common" and is not "common" itself. A NUL would end
// the name early for the system, so that "SteamVR\0junk" named the folder SteamVR.
bool is_plain_install_dir(std::string_view dir) {
  // The explicit length keeps the NUL in the set; built from the literal alone, the view would
  // stop before it.
  constexpr std::string_view kRefused("/\\:\0", 4);
  return !dir.empty() && dir != "." && dir.find_first_of(kRefused) == std::string_view::npos &&
         dir.find("..") == std::string_view::npos;
}

bool is_usable_library(const fs::path& library) {
  return !library.empty() && library.is_absolute() &&
         library.native().find('\0') == std::string::npos;
}

}  // namespace

std::string app_manifest_name(uint32_t app_id) {
  return "appmanifest_" + std::to_string(app_id) + ".acf";
}

std::optional<std::string> vdf_value(std::string_view line, std::string_view key) {
  line = trim_white_space(line);
  const std::string quoted = "\"" + std::string(key) + "\"";
  // The closing quote is part of the match, so the key "path" does not accept a line that starts
  // with "pathname".
  if (!line.starts_with(quoted)) return std::nullopt;
  std::string_view rest = trim_white_space(line.substr(quoted.size()));
  while (rest.starts_with('"')) rest.remove_prefix(1);
  while (rest.ends_with('"')) rest.remove_suffix(1);
  std::string value;
  // Copies the first backslash of a pair and steps over the second: D:\\Games in the file becomes
  // D:\Games. A single backslash stays as it is.
  for (size_t i = 0; i < rest.size(); ++i) {
    value += rest[i];
    if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == '\\') ++i;
  }
  return value;
}

void library_paths_from_vdf(std::vector<fs::path>& libraries, std::string_view text) {
  for (std::string_view line : split(text, '\n')) {
    auto value = vdf_value(line, "path");
    if (!value) continue;
    fs::path library(*value);
    if (is_usable_library(library)) libraries.push_back(std::move(library));
  }
}

std::string with_separator(std::string text, char separator) {
  std::replace(text.begin(), text.end(), '/', separator);
  return text;
}

Result<fs::path> find_steam_app_dir(uint32_t app_id) {
  auto key =
      platform::open_registry_key(platform::RegistryHive::current_user, "Software\\Valve\\Steam");
  if (!key) return fail(std::move(key.error()));
  auto steam_path = key->text_value("SteamPath");
  if (!steam_path) return fail(std::move(steam_path.error()));
  key->close();

  std::vector<fs::path> libraries;
  const fs::path steam_dir(*steam_path);
  // A relative Steam folder would resolve against the working folder, so it holds no library.
  if (is_usable_library(steam_dir)) {
    // The Steam folder is a library itself and is searched first. If the list names it again, it
    // is merely tried twice.
    libraries.push_back(steam_dir);
    library_paths_from_vdf(libraries,
                           read_text_file(steam_dir / "steamapps" / kLibraryFoldersFile));
  }

  const std::string manifest_name = app_manifest_name(app_id);
  for (const fs::path& library : libraries) {
    const fs::path steamapps = join_path(library, "steamapps");
    const auto install_dir = first_install_dir(read_text_file(steamapps / manifest_name));
    if (!install_dir || !is_plain_install_dir(*install_dir)) continue;
    const fs::path candidate = join_path(join_path(steamapps, "common"), *install_dir);
    std::error_code ec;
    if (!fs::is_directory(candidate, ec)) continue;
    // A BONELAB folder without its executable does not count as installed, and the next library
    // gets its turn.
    if (app_id == kBonelabAppId && !fs::is_regular_file(candidate / kBonelabExe, ec)) continue;
    // The path may mix separators, since "SteamPath" can hold forward slashes and joining adds the
    // system's own.
    return fs::path(
        with_separator(candidate.string(), static_cast<char>(fs::path::preferred_separator)));
  }
  return fail(std::string(app_id == kBonelabAppId ? "BONELAB" : "SteamVR") +
              " est introuvable dans Steam");
}

std::optional<std::string> read_active_runtime(platform::RegistryKey key) {
  auto runtime = key.text_value("ActiveRuntime");
  key.close();
  if (!runtime) return std::nullopt;
  return std::move(*runtime);
}

bool contains_steamvr(std::string_view text) {
  return text.find("steamvr") != std::string_view::npos;
}

bool vc_runtime_installed() {
  auto key = platform::open_registry_key(platform::RegistryHive::local_machine, kVcRuntimeKey);
  if (!key) return false;
  // A missing version becomes an empty text, which yields no numbers below and so compares as too
  // old.
  const std::string version = key->text_value("Version").value_or("");
  const auto installed = key->dword_value("Installed");
  if (!installed || *installed != 1) return false;

  std::string_view rest = version;
  while (rest.starts_with('v')) rest.remove_prefix(1);
  std::vector<uint32_t> numbers;
  const auto pieces = split(rest, '.');
  // Only the first three parts count: "v14.44.35211.00" is compared as 14, 44, 35211.
  for (size_t i = 0; i < pieces.size() && i < 3; ++i) {
    const std::string_view piece = pieces[i];
    uint32_t n = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // A part must be a number to its last character, otherwise it is left out and not read as
    // zero.
    if (ec == std::errc() && end == piece.data() + piece.size() && !piece.empty())
      numbers.push_back(n);
  }
  static const std::vector<uint32_t> minimum = {14, 44, 35211};
  // Vectors compare element by element, the first difference deciding: 14.50.1 passes because 50
  // exceeds 44. A bare 14.44 is a shorter prefix of the minimum and therefore fails.
  return numbers >= minimum;
}

}  // namespace avrel
