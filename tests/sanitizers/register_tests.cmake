# Writes OUTPUT: one test of the outer build for each test of the nested build
# BUILD_DIR that carries LABEL, named PREFIX<test>, and for the setup and
# cleanup tests of the fixtures those need. Each runs its one test through the
# nested build's ctest, with the sanitizers' options ENVIRONMENT (entries
# separated by "|"); fixtures become fixtures of the outer build, so each
# setup runs once, before the tests that need it, as in the nested build.
# cmake -DCTEST=... -DBUILD_DIR=... -DLABEL=... -DPREFIX=... -DENVIRONMENT=... -DOUTPUT=... -P register_tests.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only=json-v1
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list the tests of ${BUILD_DIR}")
endif()
string(REPLACE "|" ";" environment "${ENVIRONMENT}")

# A nested test keeps its own time limit; the outer one only catches a hang
# of the nested ctest itself.
set(default_timeout 1500)
set(outer_margin 300)

# The value of `property` in the JSON record of a test, as a list; "" without it.
function(test_property test property out)
  set(value "")
  string(JSON count ERROR_VARIABLE error LENGTH "${test}" properties)
  if(NOT error AND count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON name GET "${test}" properties ${i} name)
      if(name STREQUAL property)
        string(JSON type TYPE "${test}" properties ${i} value)
        if(type STREQUAL "ARRAY")
          string(JSON n LENGTH "${test}" properties ${i} value)
          math(EXPR n_last "${n} - 1")
          foreach(j RANGE ${n_last})
            string(JSON item GET "${test}" properties ${i} value ${j})
            list(APPEND value "${item}")
          endforeach()
        else()
          string(JSON value GET "${test}" properties ${i} value)
        endif()
      endif()
    endforeach()
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Every test of the nested build, by its index, and what of it matters here.
set(indices "")
string(JSON count LENGTH "${listing}" tests)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON test GET "${listing}" tests ${i})
  string(JSON test_${i}_name GET "${test}" name)
  list(APPEND indices ${i})
  foreach(property LABELS FIXTURES_REQUIRED FIXTURES_SETUP FIXTURES_CLEANUP TIMEOUT RESOURCE_LOCK PROCESSORS
                   RUN_SERIAL)
    test_property("${test}" ${property} test_${i}_${property})
  endforeach()
endforeach()

# The labelled tests, and the setup and cleanup tests of every fixture they
# need, needed in turn by those.
set(selected "")
set(fixtures "")
foreach(i IN LISTS indices)
  if(LABEL IN_LIST test_${i}_LABELS)
    list(APPEND selected ${i})
    list(APPEND fixtures ${test_${i}_FIXTURES_REQUIRED})
  endif()
endforeach()
set(done_fixtures "")
while(fixtures)
  list(POP_FRONT fixtures fixture)
  if(fixture IN_LIST done_fixtures)
    continue()
  endif()
  list(APPEND done_fixtures "${fixture}")
  foreach(i IN LISTS indices)
    if(fixture IN_LIST test_${i}_FIXTURES_SETUP OR fixture IN_LIST test_${i}_FIXTURES_CLEANUP)
      list(APPEND selected ${i})
      list(APPEND fixtures ${test_${i}_FIXTURES_REQUIRED})
    endif()
  endforeach()
endwhile()
list(REMOVE_DUPLICATES selected)

set(script "")
foreach(i IN LISTS selected)
  set(name "${test_${i}_name}")
  set(outer "${PREFIX}${name}")
  string(REGEX REPLACE "([][.*+?^$|(){}\\\\])" "\\\\\\1" pattern "${name}")
  string(APPEND script "add_test([==[${outer}]==] \"${CMAKE_COMMAND}\" -E env")
  foreach(entry IN LISTS environment)
    string(APPEND script " [==[${entry}]==]")
  endforeach()
  # The fixtures are the outer build's to run: none are added here.
  string(APPEND script
    " \"${CTEST}\" --test-dir \"${BUILD_DIR}\" --output-on-failure --no-tests=error"
    " --fixture-exclude-any [==[.*]==] -R [==[^${pattern}$]==])\n")
  string(REGEX REPLACE "[.].*$" "" timeout "${test_${i}_TIMEOUT}")  # whole seconds
  if(NOT timeout)
    set(timeout ${default_timeout})
  endif()
  math(EXPR timeout "${timeout} + ${outer_margin}")
  string(APPEND script "set_tests_properties([==[${outer}]==] PROPERTIES TIMEOUT ${timeout})\n")
  foreach(property FIXTURES_REQUIRED FIXTURES_SETUP FIXTURES_CLEANUP)
    set(prefixed "")
    foreach(fixture IN LISTS test_${i}_${property})
      list(APPEND prefixed "${PREFIX}${fixture}")
    endforeach()
    if(prefixed)
      string(APPEND script "set_tests_properties([==[${outer}]==] PROPERTIES ${property} [==[${prefixed}]==])\n")
    endif()
  endforeach()
  # What the scheduler must know to run it alongside the other tests.
  foreach(property RESOURCE_LOCK PROCESSORS RUN_SERIAL)
    if(NOT "${test_${i}_${property}}" STREQUAL "")
      string(APPEND script
        "set_tests_properties([==[${outer}]==] PROPERTIES ${property} [==[${test_${i}_${property}}]==])\n")
    endif()
  endforeach()
endforeach()
file(WRITE ${OUTPUT} "${script}")
list(LENGTH selected registered)
message(STATUS "${registered} tests of ${BUILD_DIR} registered (labelled ${LABEL}, and their fixtures)")
