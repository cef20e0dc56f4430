# ---- The Linux install and the Debian packages --------------------------------------------
# Two packages from one tree, as CPack DEB components:
#   zelmon-cli (component cli)  the command-line program zelmon-cli, built without FLTK and
#                               X11, with zelmon-sim and zelmon-srec2bin, their manual pages
#                               (zelmon-cli's holds the whole of zelmon(1) after its own head,
#                               since the jobs are the same) and bash completion;
#   zelmon (component desktop)  the desktop program, its manual page, desktop entry, AppStream
#                               entry, icons and bash completion; it depends on zelmon-cli.
# A build without the FLTK host (ZELMON_GUI=none) installs and packs zelmon-cli alone.
# Each package has /usr/share/doc/<package> with the machine-readable copyright file, the
# Debian changelog and the README; manual pages and the changelog are compressed as Debian
# does (gzip -9n: no name or time stamp, so the same input gives the same package).
# Included from cmake/install.cmake after every target is defined.
include(GNUInstallDirs)

set(ZELMON_PACKAGE_CONTACT "The ZELMon developers <zelmon-dev@zelmon.example>")
set(ZELMON_HOMEPAGE "https://zelmon.example/")
set(ZELMON_DESKTOP OFF)
if(ZELMON_GUI STREQUAL "fltk")
  set(ZELMON_DESKTOP ON)
endif()
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc)
set(man1_dir ${CMAKE_INSTALL_MANDIR}/man1)
set(completion_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)

# The changelog's newest entry names the version the packages carry.
file(STRINGS ${packaging}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^zelmon \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/debian/changelog does not begin with an entry for "
                  "${PROJECT_VERSION}: add one before packing")
endif()

# ---- Files compressed at build time -------------------------------------------------------
set(gz_dir ${CMAKE_BINARY_DIR}/packaging)
set(gz_files)
function(zelmon_gzip source name)
  add_custom_command(
    OUTPUT ${gz_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gz_dir}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${gz_dir}/${name}
    DEPENDS ${source}
    VERBATIM)
  set(gz_files ${gz_files} ${gz_dir}/${name} PARENT_SCOPE)
endfunction()
add_custom_command(
  OUTPUT ${gz_dir}/zelmon-cli.1
  COMMAND ${CMAKE_COMMAND} -DHEAD=${packaging}/zelmon-cli.1 -DMANUAL=${packaging}/zelmon.1
          -DOUTPUT=${gz_dir}/zelmon-cli.1 -P ${CMAKE_SOURCE_DIR}/cmake/cli_manual.cmake
  DEPENDS ${packaging}/zelmon-cli.1 ${packaging}/zelmon.1 ${CMAKE_SOURCE_DIR}/cmake/cli_manual.cmake
  VERBATIM)
zelmon_gzip(${gz_dir}/zelmon-cli.1 zelmon-cli.1.gz)
foreach(page zelmon zelmon-sim zelmon-srec2bin)
  zelmon_gzip(${packaging}/${page}.1 ${page}.1.gz)
endforeach()
zelmon_gzip(${packaging}/debian/changelog changelog.gz)
zelmon_gzip(${CMAKE_SOURCE_DIR}/README.md README.md.gz)
add_custom_target(zelmon_package_files ALL DEPENDS ${gz_files})

# ---- zelmon-cli ---------------------------------------------------------------------------
install(TARGETS zelmon-cli zelmon-sim zelmon-srec2bin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT cli)
install(FILES ${gz_dir}/zelmon-cli.1.gz ${gz_dir}/zelmon-sim.1.gz ${gz_dir}/zelmon-srec2bin.1.gz
        DESTINATION ${man1_dir} COMPONENT cli)
install(FILES ${packaging}/bash-completion/zelmon DESTINATION ${completion_dir}
        RENAME zelmon-cli COMPONENT cli)

# ---- zelmon (the desktop program) ---------------------------------------------------------
if(ZELMON_DESKTOP)
  install(TARGETS zelmon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
  install(FILES ${gz_dir}/zelmon.1.gz DESTINATION ${man1_dir} COMPONENT desktop)
  install(FILES ${packaging}/bash-completion/zelmon DESTINATION ${completion_dir}
          COMPONENT desktop)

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

  install(DIRECTORY ${icon_root} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT desktop)
  install(FILES ${packaging}/zelmon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT desktop)
  install(FILES ${packaging}/example.zelmon.zelmon.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)
endif()

# ---- What both packages carry -------------------------------------------------------------
set(ZELMON_COMPONENTS cli)
if(ZELMON_DESKTOP)
  list(APPEND ZELMON_COMPONENTS desktop)
endif()
foreach(component IN LISTS ZELMON_COMPONENTS)
  if(component STREQUAL "cli")
    set(package zelmon-cli)
    set(programs zelmon-cli zelmon-sim zelmon-srec2bin)
  else()
    set(package zelmon)
    set(programs zelmon)
  endif()
  install(FILES ${packaging}/debian/copyright ${gz_dir}/changelog.gz ${gz_dir}/README.md.gz
          DESTINATION ${doc_dir}/${package} COMPONENT ${component})
  # A stripped install (cpack, `cmake --install --strip`) also drops the sections that only
  # name the compilers (.comment) and the old note section, as Debian's own packages do.
  foreach(program IN LISTS programs)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                        RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"objcopy could not strip ${program}\")
        endif()
      endif()" COMPONENT ${component})
  endforeach()
endforeach()

# ---- The packages (cpack -G DEB) ----------------------------------------------------------
# Their dependencies are the runtime libraries dpkg-shlibdeps finds behind the installed
# programs; the desktop program adds zelmon-cli of the same version and the fonts it draws its
# dialogs with, which no library names.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZELMON_COMPONENTS})
set(CPACK_PACKAGE_NAME zelmon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZELMon developers")
set(CPACK_PACKAGE_CONTACT ${ZELMON_PACKAGE_CONTACT})
set(CPACK_PACKAGE_HOMEPAGE_URL ${ZELMON_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SOURCE zelmon)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME zelmon-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "operator tool for the Halvorn rubidium clock, command line
ZELMon talks to one Halvorn GNSS-disciplined rubidium clock over one serial
line. This package holds its command-line program, which needs no display:
zelmon-cli identifies clocks, updates their firmware from the image built into
the program, records the monitor values, configures the GNSS receiver and runs
operator scripts, on one clock or a rack of them at once. It carries a
simulated clock (--simulate, and zelmon-sim on a pseudo-terminal) and
zelmon-srec2bin, which brings a firmware image into the form a build embeds.")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME zelmon)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "zelmon-cli (= ${PROJECT_VERSION}), fonts-liberation2")
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION
    "operator tool for the Halvorn rubidium clock, desktop program
ZELMon talks to one Halvorn GNSS-disciplined rubidium clock over one serial
line: it identifies the clock, runs one dialog per clock command, updates the
clock's firmware from the image built into the program and configures the
clock's GNSS receiver. This package holds the desktop program; given a job,
zelmon runs it as zelmon-cli (in package zelmon-cli) does.")
include(CPack)
