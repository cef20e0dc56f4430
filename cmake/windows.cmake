# Settings of the Windows build (the cross build with cmake/mingw-w64-x86_64.cmake, or MinGW-w64
# on Windows). Included by the top-level CMakeLists.txt before any target is defined.

# The Win32 API in its ANSI form, as the program uses it, for Windows 7 and later.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)

# CLI11 is header-only; the cross compiler does not look into the build machine's include
# folder (and must not: the rest of it is Linux's), so its headers are reached through a link
# of their own.
if(CMAKE_CROSSCOMPILING)
  find_path(ZELMON_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
            NO_DEFAULT_PATH)
  if(NOT ZELMON_CLI11_DIR)
    message(FATAL_ERROR "CLI11 (libcli11-dev) is needed for the command line")
  endif()
  set(ZELMON_CLI11_INCLUDE ${ZELMON_GENERATED}/cli11)
  file(MAKE_DIRECTORY ${ZELMON_CLI11_INCLUDE})
  file(CREATE_LINK ${ZELMON_CLI11_DIR}/CLI ${ZELMON_CLI11_INCLUDE}/CLI SYMBOLIC)
  include_directories(SYSTEM ${ZELMON_CLI11_INCLUDE})
endif()

# The multimedia timer (timeBeginPeriod) for 1 ms waits while the port is open; Winsock for the
# network ports of terminal servers.
link_libraries(winmm ws2_32)
# The device lists (SetupAPI) and the registry, for the COM ports present.
link_libraries(setupapi advapi32)

