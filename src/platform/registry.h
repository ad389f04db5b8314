// Reading the Windows registry. Keys are opened for reading only; nothing here writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "platform/native_handle.h"

namespace avrel::platform {

enum class RegistryHive { current_user, local_machine };

// An open registry key; closed when it goes out of scope.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(RegistryKey&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey();

  bool is_open() const { return handle_ != kNoHandle; }
  void close();

  // A string, expandable string (not expanded) or multi-string value (inner separators become line
  // feeds), as UTF-8 without trailing NULs. A missing value or one of another type is the
  // system's error.
  Result<std::string> text_value(std::string_view name) const;
  // A DWORD value; a missing value or one of another type is the system's error.
  Result<uint32_t> dword_value(std::string_view name) const;

 private:
  friend struct NativeAccess;
  explicit RegistryKey(NativeHandle handle) : handle_(handle) {}
  NativeHandle handle_ = kNoHandle;
};

// Opens a key such as "Software\Valve\Steam" for reading. A missing key is the system's error.
Result<RegistryKey> open_registry_key(RegistryHive hive, std::string_view path);

}  // namespace avrel::platform
