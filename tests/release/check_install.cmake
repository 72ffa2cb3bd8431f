# Runs cmake --install on the build BUILD with HOME=WORK/home and ARGS (where
# <work> stands for WORK), and checks that it installs exactly the files
# EXPECTED (under WORK), each identical to the built plug-in at the same
# place of the list PLUGINS.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
string(REPLACE "<work>" "${WORK}" ARGS "${ARGS}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${WORK}/home" "${CMAKE_COMMAND}" --install "${BUILD}" ${ARGS}
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "cmake --install failed:\n${output}${errors}")
endif()

file(GLOB_RECURSE installed RELATIVE "${WORK}" "${WORK}/*")
list(SORT installed)
set(wanted ${EXPECTED})
list(SORT wanted)
if(NOT installed STREQUAL wanted)
  message(FATAL_ERROR "installed [${installed}] instead of [${EXPECTED}]:\n${output}")
endif()
foreach(expected plugin IN ZIP_LISTS EXPECTED PLUGINS)
  file(SHA256 "${WORK}/${expected}" copy)
  file(SHA256 "${plugin}" built)
  if(NOT copy STREQUAL built)
    message(FATAL_ERROR "${expected} is not the built plug-in ${plugin}")
  endif()
endforeach()
