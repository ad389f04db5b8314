// The platform's own handle of an open object, as the handle classes keep it privately: a file
// descriptor here; a HANDLE or an HKEY on Windows, which fit the same integer. Only the platform's
// implementation makes a handle object from one or reads it back, through NativeAccess.
#pragma once

#include <cstdint>
#include <utility>

namespace avrel::platform {

using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// A friend of every handle class; used by src/platform/ alone.
struct NativeAccess {
  template <class Object, class... Rest>
  static Object adopt(NativeHandle handle, Rest&&... rest) {
    return Object(handle, std::forward<Rest>(rest)...);
  }
  template <class Object>
  static NativeHandle get(const Object& object) {
    return object.handle_;
  }
};

}  // namespace avrel::platform
