# Which sources belong to which platform. A source named *_posix.cpp or *_posix_test.cpp (or
# listed below) is built on POSIX systems only; one named *_win32.cpp or *_win32_test.cpp, or
# in a win32/ folder, on Windows only; everything else everywhere.
set(ZELMON_POSIX_ONLY_SOURCES
  src/cli/process/signal_shield.cpp
  src/cli/simulate/simulated_clock.cpp
  sim/pty_endpoint.cpp
  sim/line_server.cpp
  sim/simulator.cpp
  sim/main.cpp
  tests/support/child_process.cpp
  tests/support/pty_peer.cpp
  tests/support/scripted_peer.cpp
  tests/support/simulated_clock_link.cpp
  tests/unit/cli_signal_shield_test.cpp
  tests/unit/log_append_test.cpp
  tests/unit/batch_record_test.cpp
  tests/unit/port_choices_test.cpp)

# Removes from the list named `var` the sources of the other platform.
function(zelmon_platform_sources var)
  set(kept)
  foreach(source IN LISTS ${var})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(WIN32)
      if(relative MATCHES "_posix(_test)?\\.cpp$" OR relative IN_LIST ZELMON_POSIX_ONLY_SOURCES)
        continue()
      endif()
    elseif(relative MATCHES "_win32(_test)?\\.cpp$" OR relative MATCHES "/win32/")
      continue()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
