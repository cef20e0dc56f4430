# Writes OUTPUT, zelmon-cli's manual page: HEAD (its name, synopsis and description) followed
# by every section of MANUAL (zelmon.1) from OPTIONS on. Run at build time.
file(READ ${HEAD} head)
file(READ ${MANUAL} manual)
string(FIND "${manual}" "\n.SH OPTIONS\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${MANUAL} has no OPTIONS section")
endif()
math(EXPR at "${at} + 1")
string(SUBSTRING "${manual}" ${at} -1 body)
file(WRITE ${OUTPUT} "${head}${body}")
