# ---- The Windows delivery -----------------------------------------------------------------
# `cpack -G ZIP` and `cpack -G NSIS` (Debian's makensis) pack one flat folder: both programs,
# stripped, the operator's guide for Windows as README.txt, the licence and the notices, every
# text with CRLF line ends. The installer is a 64-bit one: it installs into Program Files with
# a Start menu folder and an uninstaller, shows the licence, and runs without a window with /S.
# Included from cmake/install.cmake in the Windows build.

# The texts, with Windows line ends; each is made again when its source changes.
set(ZELMON_WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/windows-texts)
function(zelmon_crlf_text source output)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${output} "${text}")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in
               ${ZELMON_WINDOWS_TEXTS}/README.txt @ONLY NEWLINE_STYLE CRLF)
zelmon_crlf_text(${CMAKE_SOURCE_DIR}/LICENSE ${ZELMON_WINDOWS_TEXTS}/LICENSE.txt)
zelmon_crlf_text(${CMAKE_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt
                 ${ZELMON_WINDOWS_TEXTS}/THIRD-PARTY-NOTICES.txt)
# The installer's licence page shows the licence and, after it, the notices.
file(READ ${ZELMON_WINDOWS_TEXTS}/LICENSE.txt licence_text)
file(READ ${ZELMON_WINDOWS_TEXTS}/THIRD-PARTY-NOTICES.txt notices_text)
file(WRITE ${ZELMON_WINDOWS_TEXTS}/licence-page.txt "${licence_text}\r\n\r\n${notices_text}")

install(TARGETS zelmon zelmon-cli RUNTIME DESTINATION .)
install(FILES ${ZELMON_WINDOWS_TEXTS}/README.txt ${ZELMON_WINDOWS_TEXTS}/LICENSE.txt
              ${ZELMON_WINDOWS_TEXTS}/THIRD-PARTY-NOTICES.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
# The values reach the installer's script as written here (quotes and spaces included).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME zelmon)
set(CPACK_PACKAGE_VENDOR "ZELMon developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "operator tool for the Halvorn GNSS-disciplined rubidium clock")
set(CPACK_PACKAGE_FILE_NAME zelmon-${PROJECT_VERSION}-windows-x86_64)
# The installer's own name says what it is; see windows_cpack_options.cmake.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/windows_cpack_options.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${ZELMON_WINDOWS_TEXTS}/licence-page.txt)

# One folder and one registry key whatever the version, so that a newer installer finds the
# older installation (and removes it first: silently under /S).
set(CPACK_PACKAGE_INSTALL_DIRECTORY ZELMon)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ZELMon)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_PACKAGE_NAME ZELMon)  # the installer's title and the Start menu folder
set(CPACK_NSIS_DISPLAY_NAME ZELMon)
set(CPACK_NSIS_INSTALLED_ICON_NAME zelmon.exe)
set(CPACK_NSIS_MUI_ICON ${ZELMON_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${ZELMON_ICON_FILE})
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit installer (Debian's makensis carries the amd64 stubs): it sees the 64-bit Program
# Files and registry as the programs do.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode")

# The Start menu folder. The programs start in the user's own folder: they write their record
# files (Mlog.txt, zellog.txt) into the folder they were started in, and Program Files is not
# writable for them. The shell expands %USERPROFILE% in a shortcut's folder as it starts it.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\ZELMon.lnk" "$INSTDIR\zelmon.exe"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\ZELMon with a simulated clock.lnk" "$INSTDIR\zelmon.exe" "--simulate"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\ZELMon guide.lnk" "$INSTDIR\README.txt"
  SetOutPath "$INSTDIR"
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete "$SMPROGRAMS\$MUI_TEMP\ZELMon.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\ZELMon with a simulated clock.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\ZELMon guide.lnk"
]])
include(CPack)
