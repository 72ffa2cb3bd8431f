# A compiler cache when the machine has one (scripts/setup installs ccache):
# every build of this tree, the nested ones and the fuzzers included, compiles
# through it. A launcher given to CMake (variable or environment) is kept.
option(VOREL_CCACHE "Compile through ccache when it is installed" ON)
if(VOREL_CCACHE)
  find_program(VOREL_CCACHE_PROGRAM ccache)
  if(VOREL_CCACHE_PROGRAM)
    foreach(lang C CXX)
      if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
        set(CMAKE_${lang}_COMPILER_LAUNCHER ${VOREL_CCACHE_PROGRAM})
      endif()
    endforeach()
  endif()
endif()
