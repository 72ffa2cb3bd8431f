# vorel_add_gtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest executable whose cases are registered with CTest one by one,
# each carrying the labels.
#
# vorel_label_gtests(<name> LABELS <labels...> [MATCHING <regex>])
# Puts the labels on every case discovered in the GoogleTest executable <name>
# (only those whose names match <regex>, if given), and builds <name> for them.
#
# vorel_label_targets(<labels> <targets...>)
# The targets that tests carrying the labels run: a sanitizer build builds only
# what its label's tests need (the custom targets vorel_memory_tests and
# vorel_threads_tests).
#
# vorel_add_gtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#                 [PREFIX <prefix>] [FILTER <gtest filter>])
# A GoogleTest executable whose cases become tests, named <prefix><Suite.Case>;
# FILTER registers only the cases it matches (a negative filter "-Suite.Case"
# leaves cases out).
#
# vorel_add_wine_gtest(<name> SOURCES <files...> LIBS <targets...> DEPENDS <targets...>
#                      [DEFINITIONS <definitions...>] [PLUGIN <path>] [PREFIX <prefix>])
# A GoogleTest executable that runs the Windows build under Wine (only when
# VOREL_WINE_TESTS is set). It is told WINE, WINESERVER, WINE_PREFIX and the
# Windows host and plug-in (vorel.dll, or PLUGIN); its cases, named
# <prefix><Suite.Case>, need the shared prefix (fixture
# vorel_wine, set up by the host tests) and take turns in the one Wine session
# (lock wine_session).
#
# The labels: `memory` runs the test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, `threads` under ThreadSanitizer
# (tests/sanitizers).
find_package(GTest REQUIRED)
include(GoogleTest)

foreach(label memory threads)
  add_custom_target(vorel_${label}_tests)
endforeach()

function(vorel_label_targets labels)
  foreach(label IN LISTS labels)
    add_dependencies(vorel_${label}_tests ${ARGN})
  endforeach()
endfunction()

function(vorel_label_gtests name)
  cmake_parse_arguments(ARG "" "MATCHING" "LABELS" ${ARGN})
  vorel_label_targets("${ARG_LABELS}" ${name})
  # After discovery, from the list of cases it leaves: a list-valued property
  # does not survive the discovery's own script.
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${file}
    "set(labelled \"\")\n"
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  if(test MATCHES [==[${ARG_MATCHING}]==])\n"
    "    list(APPEND labelled \"\${test}\")\n"
    "  endif()\n"
    "endforeach()\n"
    "if(labelled)\n"
    "  set_tests_properties(\${labelled} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# The Windows build can be run here: the cross build is on, and Wine is installed.
find_program(VOREL_WINE wine)
find_program(VOREL_WINESERVER wineserver)
if(VOREL_BUILD_WINDOWS AND VOREL_WINE AND VOREL_WINESERVER)
  set(VOREL_WINE_TESTS ON)
  set(VOREL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
else()
  set(VOREL_WINE_TESTS OFF)
endif()

function(vorel_add_wine_gtest name)
  cmake_parse_arguments(ARG "" "PLUGIN;PREFIX" "SOURCES;LIBS;DEPENDS;DEFINITIONS" ${ARGN})
  if(NOT ARG_PLUGIN)
    set(ARG_PLUGIN ${VOREL_WINDOWS_DIR}/vorel.dll)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  add_dependencies(${name} vorel_windows ${ARG_DEPENDS})
  target_compile_definitions(${name} PRIVATE
    WINE="${VOREL_WINE}"
    WINESERVER="${VOREL_WINESERVER}"
    WINE_PREFIX="${VOREL_WINE_PREFIX}"
    WINDOWS_HOST_EXE="${VOREL_WINDOWS_DIR}/tools/host/vorel-host.exe"
    WINDOWS_PLUGIN="${ARG_PLUGIN}"
    ${ARG_DEFINITIONS})
  # Every Wine program of the prefix joins its one session (one wineserver,
  # one desktop process on the display of the run that started it, one
  # foreground window for all): the Wine tests take turns, and each run ends
  # the session before its display goes (host_test::wine_command). Together
  # they take longer than any other test, so each one is started before the
  # plain tests (COST, for a first run without measured times) as soon as the
  # session is free.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_PREFIX}"
    PROPERTIES FIXTURES_REQUIRED vorel_wine RESOURCE_LOCK wine_session TIMEOUT 600 COST 1000)
endfunction()

function(vorel_add_gtest name)
  cmake_parse_arguments(ARG "" "FILTER;PREFIX" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(options "")
  if(ARG_FILTER)
    list(APPEND options TEST_FILTER ${ARG_FILTER})
  endif()
  if(ARG_PREFIX)
    list(APPEND options TEST_PREFIX ${ARG_PREFIX})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${options} PROPERTIES TIMEOUT 600)
  if(ARG_LABELS)
    vorel_label_gtests(${name} LABELS ${ARG_LABELS})
  endif()
endfunction()
