// Waiting for what another thread or process brings about, for a bounded real time.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace avrel::test {

inline bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// Whether the folder holds no retired key waiting for revocation.
inline bool no_retired_keys(const std::filesystem::path& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().starts_with("revoke-")) return false;
  return true;
}

}  // namespace avrel::test
