# Project-wide options and compiler settings.

if(CMAKE_CROSSCOMPILING)
  set(_vorel_native OFF)
else()
  set(_vorel_native ON)
endif()

option(VOREL_BUILD_TESTS "Build the tests and benchmarks" ${_vorel_native})

find_program(VOREL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(_vorel_native AND VOREL_MINGW_CXX)
  set(_vorel_windows_default ON)
else()
  set(_vorel_windows_default OFF)
endif()
option(VOREL_BUILD_WINDOWS "Also cross-build the Windows binaries (mingw-w64) into <build>/windows"
       ${_vorel_windows_default})

include(VorelCompilerCache)

# Dear ImGui is compiled from Debian's imgui source package, unpacked by scripts/setup.
set(VOREL_IMGUI_DIR "/usr/local/src/vorel-deps/imgui" CACHE PATH "Dear ImGui source tree")
set(VOREL_FONT_DIR "/usr/share/fonts/truetype/roboto/unhinted" CACHE PATH "Roboto Condensed faces")

# Every target of several files compiles as one unity build: its files are
# included into one translation unit, which parses the standard library,
# GoogleTest, JSON and our headers once rather than once per file (two thirds
# of a test file's compile time, and most of a library file's; one batch per
# target was the fastest of the batch sizes measured, README "Tests"). The
# files of a target therefore share their namespaces: names in anonymous
# namespaces must be distinct across a target's files. -DCMAKE_UNITY_BUILD=OFF
# compiles file by file (the nested builds and the fuzzers too), which shows a
# file that lacks an include or a name of its own.
set(CMAKE_UNITY_BUILD ON CACHE BOOL "Compile each target of several files as one unity build")
set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)

# What each nested build of this tree (the Windows cross build, the sanitizer
# builds) is configured with beside its own settings.
set(VOREL_NESTED_BUILD_ARGS
  -DVOREL_IMGUI_DIR=${VOREL_IMGUI_DIR}
  -DVOREL_FONT_DIR=${VOREL_FONT_DIR}
  -DVOREL_CCACHE=${VOREL_CCACHE}
  -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
  -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  -DCMAKE_UNITY_BUILD=${CMAKE_UNITY_BUILD})

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Every target: warnings on, and floating point exactly as written (no
# contraction into fused multiply-adds) so Linux and Windows builds agree.
# Notes on how vector arguments are passed (-Wpsabi) are off: vector
# types never cross a function boundary here that is not always inlined.
add_compile_options(
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  -Wno-psabi
  $<$<COMPILE_LANGUAGE:CXX>:-ffp-contract=off>
  $<$<COMPILE_LANGUAGE:C>:-ffp-contract=off>)

# Sanitizers for every target of this build: "address,undefined" or "thread";
# empty for none. A sanitizer finding ends the program with an error.
set(VOREL_SANITIZE "" CACHE STRING "Sanitizers for every target (address,undefined or thread)")
if(VOREL_SANITIZE)
  add_compile_options(-fsanitize=${VOREL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VOREL_SANITIZE})
endif()

# Nested builds of this tree with sanitizers, whose labelled tests become
# tests of this build (tests/sanitizers).
option(VOREL_SANITIZER_BUILDS
       "Also build with ASan+UBSan and with TSan (<build>/asan, <build>/tsan) for the tests labelled memory and threads"
       ${_vorel_native})

if(WIN32)
  # The DLL and the host need no DLL beyond the system's.
  add_link_options(-static-libgcc -static-libstdc++ -static)
endif()
