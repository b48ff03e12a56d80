# The project's version, kept once in project(... VERSION ...) and handed to
# every program: a generated Version.h (target larkbeam_version) for the code,
# and a version resource for the Windows executables.
#
# LARKBEAM_VERSION_SUFFIX marks a build that is not a release (scripts/package
# sets "+dirty" for a tree with uncommitted changes), so such a build is never
# mistaken for the release of the same number.
set(LARKBEAM_VERSION_SUFFIX "" CACHE STRING "Appended to the version, e.g. +dirty")
if(NOT LARKBEAM_VERSION_SUFFIX MATCHES "^(\\+[0-9A-Za-z.]+)?$")
  # The suffix ends up in a Debian version and a file name: keep it to those characters.
  message(FATAL_ERROR "LARKBEAM_VERSION_SUFFIX must be empty or '+' followed by letters, digits and dots")
endif()
set(LARKBEAM_VERSION "${PROJECT_VERSION}${LARKBEAM_VERSION_SUFFIX}")

set(LARKBEAM_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${LARKBEAM_GENERATED_DIR}/Version.h @ONLY)

# Link this to reach "Version.h" (LARKBEAM_VERSION_STRING and friends).
add_library(larkbeam_version INTERFACE)
target_include_directories(larkbeam_version INTERFACE ${LARKBEAM_GENERATED_DIR})

# Gives a Windows executable a version resource: product name, version and
# DESCRIPTION show in the file's properties. No-op elsewhere.
function(larkbeam_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(LARKBEAM_FILE_DESCRIPTION "${description}")
  set(LARKBEAM_ORIGINAL_FILENAME "$<TARGET_FILE_NAME:${target}>")
  set(LARKBEAM_INTERNAL_NAME "${target}")
  if(LARKBEAM_VERSION_SUFFIX)
    set(LARKBEAM_FILE_FLAGS "VS_FF_PRERELEASE")
  else()
    set(LARKBEAM_FILE_FLAGS "0")
  endif()
  set(rc_in ${LARKBEAM_GENERATED_DIR}/${target}-version.rc.in)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc_in} @ONLY)
  # The file name is known only at generation time.
  file(GENERATE OUTPUT ${LARKBEAM_GENERATED_DIR}/${target}-version.rc INPUT ${rc_in})
  target_sources(${target} PRIVATE ${LARKBEAM_GENERATED_DIR}/${target}-version.rc)
endfunction()
