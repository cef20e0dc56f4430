# ---- Install and packaging ----------------------------------------------------------------
# `cmake --install` puts the program, the simulator and the S-record converter in bin/ and the
# manual page in share/man; with the FLTK host also the desktop entry and the program icon in
# the hicolor theme, so the program appears in the desktop's menu. `cpack -G DEB` packs the same
# tree. Included from the top-level CMakeLists.txt after every target is defined.
if(WIN32)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS zelmon zelmon-sim zelmon-srec2bin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zelmon.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(ZELMON_GUI STREQUAL "fltk")
  # The icon files are rendered at build time from the drawing the program uses for its windows,
  # so there is one icon and no image files in the tree. The sizes are the ones launchers and
  # menus ask the theme for.
  find_package(PNG REQUIRED)
  add_executable(zelmon-icon-png ${CMAKE_SOURCE_DIR}/tools/icon_png.cpp
                                 ${CMAKE_SOURCE_DIR}/src/resources/program_icon.cpp)
  target_include_directories(zelmon-icon-png PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(zelmon-icon-png PRIVATE PNG::PNG)

  set(ZELMON_ICON_SIZES 16 22 24 32 48 64 128 256)
  set(icon_root ${CMAKE_BINARY_DIR}/icons/hicolor)
  set(icon_files)
  foreach(size IN LISTS ZELMON_ICON_SIZES)
    list(APPEND icon_files ${icon_root}/${size}x${size}/apps/zelmon.png)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_files}
    COMMAND zelmon-icon-png ${icon_root} ${ZELMON_ICON_SIZES}
    DEPENDS zelmon-icon-png
    COMMENT "Rendering the program icon for the desktop"
    VERBATIM)
  add_custom_target(zelmon_icons ALL DEPENDS ${icon_files})

  install(DIRECTORY ${icon_root} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/zelmon.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

# The .deb: its dependencies are the runtime libraries dpkg-shlibdeps finds behind the installed
# programs, plus the fonts the FLTK host draws its dialogs with, which no library names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelmon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZELMon developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "operator tool for the Halvorn GNSS-disciplined rubidium clock")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ZELMon talks to one Halvorn clock over one serial line: it identifies the clock, runs\n\
one dialog per clock command, updates the clock's firmware from the image built into the\n\
program and configures the clock's GNSS receiver. It runs on the desktop or from the\n\
command line (jobs and operator scripts), and carries a simulated clock (--simulate).")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(ZELMON_GUI STREQUAL "fltk")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
