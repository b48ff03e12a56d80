# Writes the site's service worker (sw.js) from sw.js.in: the list of the
# site's files it keeps, and the site's version, which is the program's
# version and a hash of every one of those files (and of the worker's own
# text), so that any change to the site is a new version. No times: the same
# files give the same sw.js.
# Usage: cmake -DSITE_DIR=... -DFILES=a,b,... -DTEMPLATE=sw.js.in -DPROGRAM_VERSION=... -P site-version.cmake
string(REPLACE "," ";" files "${FILES}")
list(SORT files)
file(SHA256 ${TEMPLATE} digest)
set(listing "sw.js.in ${digest}\n")
set(SITE_FILES "'./'")
foreach(name IN LISTS files)
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND listing "${name} ${digest}\n")
  string(APPEND SITE_FILES ", '${name}'")
endforeach()
string(SHA256 digest "${listing}")
string(SUBSTRING ${digest} 0 12 digest)
# As build metadata after the program's version: 1.0.0+<hash>, 1.0.0+dirty.<hash>.
if(PROGRAM_VERSION MATCHES "\\+")
  set(SITE_VERSION "${PROGRAM_VERSION}.${digest}")
else()
  set(SITE_VERSION "${PROGRAM_VERSION}+${digest}")
endif()
configure_file(${TEMPLATE} ${SITE_DIR}/sw.js @ONLY)

# A file the site no longer has (its source was removed) goes too, so the
# folder, which the release copies whole, holds the site and nothing else.
file(GLOB present RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
foreach(name IN LISTS present)
  list(FIND files "${name}" listed)
  if(listed EQUAL -1 AND NOT name STREQUAL "sw.js")
    file(REMOVE_RECURSE ${SITE_DIR}/${name})
  endif()
endforeach()
