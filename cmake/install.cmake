# ---- Install and packaging ----------------------------------------------------------------
# `cmake --install` puts the program, the simulator and the S-record converter in bin/ and the
# manual page in share/man; with the FLTK host also the desktop entry and the program icon in
# the hicolor theme, so the program appears in the desktop's menu. `cpack -G DEB` packs the same
# tree. Included from the top-level CMakeLists.txt after every target is defined.
if(WIN32)
  if(ZELMON_GUI STREQUAL "win32")
    include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
  endif()
  return()
endif()
include(GNUInstallDirs)
# The Linux install and its two Debian packages: cmake/debian_package.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
