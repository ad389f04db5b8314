// What the sign-in tests look for in the data folder once a retired key has been revoked.
#pragma once

#include <filesystem>

namespace avrel::test {

// Whether the folder holds no retired key waiting for revocation.
inline bool no_retired_keys(const std::filesystem::path& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().starts_with("revoke-")) return false;
  return true;
}

}  // namespace avrel::test
