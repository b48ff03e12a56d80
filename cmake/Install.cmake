# Where the Linux programs and their documentation go on `cmake --install`
# (scripts/package installs with the prefix /usr and packages the result).
# larkbeam-config installs itself, with its .desktop file and icon, from
# src/ui/qt.
include(GNUInstallDirs)

install(TARGETS larkbeam larkbeam-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion/larkbeam
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/larkbeam)

# Man pages are generated from each program's own --help at build time, so a
# new subcommand or option shows up without editing a page by hand.
option(LARKBEAM_MAN_PAGES "Generate man pages with help2man" OFF)
if(LARKBEAM_MAN_PAGES)
  find_program(HELP2MAN help2man REQUIRED)
  set(man_pages)
  foreach(program larkbeam larkbeam-sim larkbeam-config)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_SOURCE_DIR}/packaging/man/generate $<TARGET_FILE:${program}>
              ${CMAKE_SOURCE_DIR}/packaging/man/${program}.h2m ${page}
      DEPENDS ${program} ${CMAKE_SOURCE_DIR}/packaging/man/generate
              ${CMAKE_SOURCE_DIR}/packaging/man/${program}.h2m
      COMMENT "Generating the man page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
