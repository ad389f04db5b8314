// The descriptor that the handle objects hold here, for the posix implementation alone.
#pragma once

#include "platform/native_handle.h"

namespace avrel::platform {

inline int descriptor(NativeHandle handle) {
  return static_cast<int>(handle);
}

}  // namespace avrel::platform
