# The compiler holds the layers: src/ as a whole is on no include path. Each
# library and front end sees its own headers through a view, and the headers
# of the layers below only through the libraries it links, whose views
# propagate (tests/layers/check-includes.py holds the table of who may use
# whom; tests/layers/check-compiler.py checks that both agree).
#
# A view is a folder in the build tree, layers/<name>/<folder>/, with one
# symbolic link per header of src/<folder>. Only the folder's own headers,
# not its subfolders': the shell's view has no ui/qt/. Links rather than
# copies, so an edit to a header rebuilds whatever includes it.

# larkbeam_layer_view(<target> <folder>): <target> reaches the headers of
# src/<folder> as "<folder>/Name.h"; a library passes them on to what links it.
function(larkbeam_layer_view target folder)
  string(REPLACE "/" "-" name ${folder})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  set(view ${root}/${folder})
  # A new header runs the configuration again, which links it.
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  file(MAKE_DIRECTORY ${view})
  file(GLOB stale ${view}/*)
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    set(link ${view}/${file})
    list(REMOVE_ITEM stale ${link})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} points_to)
      if(points_to STREQUAL header)
        continue()
      endif()
    endif()
    file(CREATE_LINK ${header} ${link} SYMBOLIC)
  endforeach()
  # A header removed or renamed since the last run leaves no link behind.
  if(stale)
    file(REMOVE ${stale})
  endif()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
