// The file-backed store behind the registry stand-in, and the writer with which the test world and
// the local stack fill it.
//
// A hive is a folder under "%SystemRoot%/registry" ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"), so
// that every process started with the same SystemRoot sees the same values. Each "\"-separated part
// of a key is one folder level. A value is a file in its key's folder: its type word ("REG_SZ",
// "REG_EXPAND_SZ", "REG_MULTI_SZ", "REG_DWORD" or any other), a line feed, then its data: the
// UTF-8 text exactly as stored (NULs included) or the DWORD in decimal. Key and value names match
// ignoring ASCII letter case, as in the registry; a value and a subkey cannot share a name.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/error.h"
#include "platform/registry.h"

namespace avrel::platform {

inline constexpr std::string_view kRegSz = "REG_SZ";
inline constexpr std::string_view kRegExpandSz = "REG_EXPAND_SZ";
inline constexpr std::string_view kRegMultiSz = "REG_MULTI_SZ";
inline constexpr std::string_view kRegDword = "REG_DWORD";

// The hive's folder; empty when SystemRoot is not set.
std::filesystem::path registry_hive_dir(RegistryHive hive);

// Creates the key as needed and writes one value, replacing an older one of that name.
Status write_registry_value(RegistryHive hive, std::string_view key, std::string_view name,
                            std::string_view type, std::string_view data);

}  // namespace avrel::platform
