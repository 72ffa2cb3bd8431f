# Runs scripts/deb-src-entries and checks its exit status and what it prints.
#   cmake -DSCRIPT=<deb-src-entries> -DSTATUS=<exit status> -DEXPECTED=<file, or empty for no output>
#         "-DARGS=<codename;files...>" -P expect_entries.cmake
execute_process(COMMAND ${SCRIPT} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status} instead of ${STATUS}; stderr:\n${errors}")
endif()
set(expected "")
if(EXPECTED)
  file(READ "${EXPECTED}" expected)
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "printed:\n${output}\ninstead of:\n${expected}")
endif()
if(STATUS EQUAL 2 AND NOT errors MATCHES "no package source for")
  message(FATAL_ERROR "no message on stderr, got: ${errors}")
endif()
