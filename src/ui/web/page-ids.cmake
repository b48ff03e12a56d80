# Writes the page (index.html) from index.html.in with each control's element
# named by the dialog's own identifier (f1007 for IDC_MORSE_TEXT, u1007 for
# its unit), read from ControlIds.h, so the page and the core share one table.
# Usage: cmake -DIDS=ControlIds.h -DTEMPLATE=index.html.in -DOUT=index.html -P page-ids.cmake
file(STRINGS ${IDS} defines REGEX "^#define IDC_[A-Z0-9_]+ [0-9]+$")
foreach(line IN LISTS defines)
  string(REGEX MATCH "^#define (IDC_[A-Z0-9_]+) ([0-9]+)$" matched "${line}")
  set(${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
configure_file(${TEMPLATE} ${OUT} @ONLY)
# A name the table does not have would leave an element without its number.
file(READ ${OUT} page)
if(page MATCHES "@IDC_[A-Z0-9_]*@")
  message(FATAL_ERROR "${TEMPLATE}: ${CMAKE_MATCH_0} is not in ${IDS}")
endif()
