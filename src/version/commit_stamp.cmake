# Writes OUTPUT, a C++ source that defines the commit the sources were built from, only when
# it would differ from what OUTPUT holds. Run at build time by the zelmon_commit_stamp target.
#   COMMIT      the commit to name; when empty, git is asked (GIT, SOURCE_DIR)
# The commit is git's 12-digit abbreviation, with "-modified" when tracked files differ from
# it; empty when the sources are not a git checkout.
set(commit "${COMMIT}")
if(commit STREQUAL "" AND GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit RESULT_VARIABLE failed ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    set(commit "")
  else()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} diff-index --quiet HEAD --
                    RESULT_VARIABLE modified ERROR_QUIET)
    if(modified)
      string(APPEND commit "-modified")
    endif()
  endif()
endif()
# Only characters a commit name has: the value ends up in a C++ string literal.
string(REGEX REPLACE "[^0-9A-Za-z._+-]" "" commit "${commit}")
set(text "// The commit this build was made from. Generated at build time: do not edit.
#include \"version/version.h\"

namespace version {

const char* build_commit() { return \"${commit}\"; }

}  // namespace version
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
