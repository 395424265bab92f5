# Links with mold, else lld, when one is installed: linking the test executables is
# most of an incremental build, and both link several times faster than the default
# linker. ARCROLL_LINKER names one (or "default" for the compiler's own choice).
set(ARCROLL_LINKER "" CACHE STRING "Linker passed to -fuse-ld= (empty: mold, then lld, when installed)")
include(CheckLinkerFlag)
set(arcroll_linker_candidates ${ARCROLL_LINKER})
if(NOT ARCROLL_LINKER)
  set(arcroll_linker_candidates mold lld)
endif()
foreach(linker IN LISTS arcroll_linker_candidates)
  if(linker STREQUAL "default")
    break()
  endif()
  check_linker_flag(CXX -fuse-ld=${linker} ARCROLL_LINKER_${linker}_WORKS)
  if(ARCROLL_LINKER_${linker}_WORKS)
    # The link flags rather than the directory's link options: the song tools clear
    # those, and they should link fast too.
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -fuse-ld=${linker}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " -fuse-ld=${linker}")
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " -fuse-ld=${linker}")
    message(STATUS "Linking with ${linker}")
    break()
  elseif(ARCROLL_LINKER)
    message(FATAL_ERROR "ARCROLL_LINKER=${linker} does not link here")
  endif()
endforeach()
