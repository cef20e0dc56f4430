# The test framework for the Windows tests, built from Debian's googletest sources with the
# cross compiler. Defines GTest::gtest and GTest::gtest_main as find_package(GTest) would.
set(ZELMON_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "Sources of the test framework for the Windows tests (Debian package googletest)")
if(NOT EXISTS ${ZELMON_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "The Windows tests need the googletest sources in "
                      "${ZELMON_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# The framework is not ours: our warning flags do not apply to it.
get_directory_property(zelmon_saved_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${ZELMON_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zelmon_saved_compile_options}")
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
