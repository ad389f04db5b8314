# The backend's three hosts and the outside hosts the program talks to. Placeholders until the
# server's real names are known; every use in the code goes through the generated header
# "config/hosts.h" (target avrel_hosts).
set(AVREL_API_HOST "api.avrel.invalid" CACHE STRING "Backend API host")
set(AVREL_CONTENT_HOST "content.avrel.invalid" CACHE STRING "Backend content host")
set(AVREL_SIGNIN_HOST "auth.avrel.invalid" CACHE STRING "Backend sign-in host")
set(AVREL_DISCORD_PICTURE_HOST "cdn.discordapp.com" CACHE STRING "Discord's picture host")
set(AVREL_MODIO_API_HOST "g-3809.modapi.io" CACHE STRING "Host of mod.io's API endpoint for BONELAB")
set(AVREL_MODIO_SITE_HOST "mod.io" CACHE STRING "Host of the mod.io website")

# A host name goes into URLs and C++ literals as it stands, so only plain DNS names are accepted.
foreach(var AVREL_API_HOST AVREL_CONTENT_HOST AVREL_SIGNIN_HOST AVREL_DISCORD_PICTURE_HOST
    AVREL_MODIO_API_HOST AVREL_MODIO_SITE_HOST)
  if(NOT ${var} MATCHES "^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$")
    message(FATAL_ERROR "${var} is not a host name: \"${${var}}\"")
  endif()
endforeach()

set(AVREL_CONFIG_DIR ${PROJECT_BINARY_DIR}/config)
file(CONFIGURE OUTPUT ${AVREL_CONFIG_DIR}/config/hosts.h CONTENT [=[
// Generated from cmake/hosts.cmake; edit the CMake settings, not this file.
#pragma once

#include <string_view>

namespace avrel {

constexpr std::string_view api_host() { return "@AVREL_API_HOST@"; }
constexpr std::string_view content_host() { return "@AVREL_CONTENT_HOST@"; }
constexpr std::string_view signin_host() { return "@AVREL_SIGNIN_HOST@"; }
constexpr std::string_view discord_picture_host() { return "@AVREL_DISCORD_PICTURE_HOST@"; }
constexpr std::string_view modio_api_host() { return "@AVREL_MODIO_API_HOST@"; }
constexpr std::string_view modio_site_host() { return "@AVREL_MODIO_SITE_HOST@"; }

}  // namespace avrel
]=] @ONLY)

add_library(avrel_hosts INTERFACE)
target_include_directories(avrel_hosts INTERFACE ${AVREL_CONFIG_DIR})
