// Finding installed Steam apps, the active OpenXR runtime and the Visual C++ runtime. Only reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "platform/registry.h"

namespace avrel {

inline constexpr uint32_t kBonelabAppId = 1592190;
inline constexpr uint32_t kSteamVrAppId = 250820;
// The image name (without ".exe") of SteamVR's server process, which runs while SteamVR does.
inline constexpr std::string_view kSteamVrImageName = "vrserver";

// The only Steam links the program opens.
inline constexpr std::string_view kRunBonelabLink = "steam://rungameid/1592190";
inline constexpr std::string_view kInstallBonelabLink = "steam://install/1592190";
inline constexpr std::string_view kRunSteamVrLink = "steam://rungameid/250820";
inline constexpr std::string_view kInstallSteamVrLink = "steam://install/250820";

// The registry key of the active OpenXR runtime, under HKEY_LOCAL_MACHINE.
inline constexpr std::string_view kOpenXrKey = "SOFTWARE\\Khronos\\OpenXR\\1";

// The Visual C++ x64 runtime's key under HKEY_LOCAL_MACHINE: its DWORD "Installed" and its text
// "Version".
inline constexpr std::string_view kVcRuntimeKey =
    "SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64";

// Steam's list of its library folders, in "steamapps" of the Steam folder.
inline constexpr std::string_view kLibraryFoldersFile = "libraryfolders.vdf";
// The manifest of an installed app, in "steamapps" of its library: "appmanifest_{id}.acf".
std::string app_manifest_name(uint32_t app_id);

// The folder of an installed app, found through Steam's registry value and library files. Fails
// with the registry's own error when Steam is not registered, and with "{} est introuvable dans
// Steam" when no library holds a usable folder.
Result<std::filesystem::path> find_steam_app_dir(uint32_t app_id);

// The value of the quoted key on one line of a VDF file, with doubled backslashes made single.
std::optional<std::string> vdf_value(std::string_view line, std::string_view key);

// Appends every "path" value of "libraryfolders.vdf", in line order. Empty and relative values are
// skipped: they would name folders relative to wherever the program runs.
void library_paths_from_vdf(std::vector<std::filesystem::path>& libraries, std::string_view text);

// The folder text with every "/" made the given separator: Windows wants backslashes only.
std::string with_separator(std::string text, char separator);

// The "ActiveRuntime" text of the given key, nothing when it is missing or not text. The key is
// closed in every case.
std::optional<std::string> read_active_runtime(platform::RegistryKey key);

// Whether a runtime path, already lower-cased, names SteamVR's runtime.
bool contains_steamvr(std::string_view text);

// Whether the Visual C++ x64 runtime is registered as installed, at version 14.44.35211 or later.
bool vc_runtime_installed();

}  // namespace avrel
