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

function(vorel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  if(ARG_LABELS)
    vorel_label_gtests(${name} LABELS ${ARG_LABELS})
  endif()
endfunction()
