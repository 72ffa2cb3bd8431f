# The Windows binaries (vorel.dll, vorel-host.exe) are built from the same
# sources by a nested cross build, so one configure of the Linux tree builds
# and tests both.
include(ExternalProject)
set(VOREL_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(vorel_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VOREL_WINDOWS_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DVOREL_BUILD_TESTS=OFF
    -DVOREL_BUILD_WINDOWS=OFF
    ${VOREL_NESTED_BUILD_ARGS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
