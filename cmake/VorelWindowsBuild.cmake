# The Windows binaries (vorel.dll, vorel-host.exe) are built from the same
# sources by a nested cross build, so one configure of the Linux tree builds
# and tests both.
include(ExternalProject)
set(VOREL_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
# Compiled with the Linux build's flags for the build type (the linux preset:
# line tables only, which leave the generated code as it is).
string(TOUPPER "${CMAKE_BUILD_TYPE}" _vorel_config)
ExternalProject_Add(vorel_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VOREL_WINDOWS_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DVOREL_BUILD_TESTS=OFF
    -DVOREL_BUILD_WINDOWS=OFF
    ${VOREL_NESTED_BUILD_ARGS}
  CMAKE_CACHE_ARGS
    -DCMAKE_C_FLAGS_${_vorel_config}:STRING=${CMAKE_C_FLAGS_${_vorel_config}}
    -DCMAKE_CXX_FLAGS_${_vorel_config}:STRING=${CMAKE_CXX_FLAGS_${_vorel_config}}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
