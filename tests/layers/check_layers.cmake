# Fails when a folder under src/ includes a header of a higher layer. Every library compiles with
# the one include root src/, so a reversed include would build and only show later as a link cycle.
#
# Layers, lowest first: the header-only base (core/error.h, core/ascii.h), platform, core, api,
# setup, solo, ui, main. Also:
# - only src/platform/ includes its implementation folders (platform/posix/, platform/win32/);
# - the window's state side, src/ui/ itself, includes neither ui/view/ nor ImGui, GLFW or GL;
# - on the drawing side only ui/view/window_backend.* includes GLFW, or ImGui's GLFW backend.
#
# cmake -DSOURCE_DIR=<the src folder> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR (${SOURCE_DIR}) is no folder")
endif()

set(layers base platform core api setup solo ui main)
set(base_headers core/error.h core/ascii.h)

# The rank of a path relative to src/ ("api/x.h"); -1 when it is none of our folders.
function(rank_of path out)
  if(path IN_LIST base_headers)
    set(${out} 0 PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/.*" "" top "${path}")
  if(top STREQUAL path)
    set(${out} -1 PARENT_SCOPE)  # no folder: a system or library header
    return()
  endif()
  list(FIND layers "${top}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(faults 0)
set(checked 0)
foreach(source IN LISTS sources)
  rank_of("${source}" own)
  if(own LESS 0)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  string(REGEX MATCH "^ui/[^/]+$" state_side "${source}")
  string(REGEX MATCH "^ui/view/window_backend\\.[^/]+$" window_backend "${source}")
  string(REGEX MATCH "^platform/" in_platform "${source}")
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(why "")
    rank_of("${header}" theirs)
    if(theirs GREATER own)
      list(GET layers ${own} low)
      list(GET layers ${theirs} high)
      set(why "${low} is below ${high}")
    elseif(header MATCHES "^platform/(posix|win32)/" AND NOT in_platform)
      set(why "only src/platform/ reaches its implementation")
    elseif(state_side AND header MATCHES "^ui/view/")
      set(why "the window's state side never includes its drawing side")
    elseif(state_side AND header MATCHES "(^|/)(imgui[^/]*|GLFW/.*|GL/.*|GLES[^/]*/.*)$")
      set(why "the window's state side never includes ImGui, GLFW or GL")
    elseif(header MATCHES "(^GLFW/|(^|/)imgui_impl_glfw\\.h$)" AND NOT window_backend
           AND NOT in_platform)
      set(why "only ui/view/window_backend.* knows GLFW")
    endif()
    if(why)
      string(STRIP "${line}" shown)
      message("src/${source}: ${shown}: ${why}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source found under ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers")
endif()
message("layers: ${checked} files, every include points down")
