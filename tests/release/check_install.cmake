# Runs cmake --install on the build BUILD with HOME=WORK/home and ARGS (where
# <work> stands for WORK), and checks that it installs exactly one file,
# WORK/EXPECTED, identical to the built plug-in PLUGIN.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
string(REPLACE "<work>" "${WORK}" ARGS "${ARGS}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${WORK}/home" "${CMAKE_COMMAND}" --install "${BUILD}" ${ARGS}
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "cmake --install failed:\n${output}${errors}")
endif()

file(GLOB_RECURSE installed RELATIVE "${WORK}" "${WORK}/*")
if(NOT installed STREQUAL EXPECTED)
  message(FATAL_ERROR "installed [${installed}] instead of ${EXPECTED}:\n${output}")
endif()
file(SHA256 "${WORK}/${EXPECTED}" copy)
file(SHA256 "${PLUGIN}" built)
if(NOT copy STREQUAL built)
  message(FATAL_ERROR "${EXPECTED} is not the built plug-in ${PLUGIN}")
endif()
