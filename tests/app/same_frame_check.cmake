# Runs `arcroll ARGS... --data-dir DIR/run<i>` RUNS times, each from a fresh data folder,
# and checks that every run logs the line matching PATTERN (its first group: a frame
# number) on the same frame.
# -DARCROLL=exe -DDIR=folder -DARGS=a;b;c -DPATTERN=regex -DRUNS=n
set(first "")
foreach(i RANGE 1 ${RUNS})
  file(REMOVE_RECURSE ${DIR}/run${i})
  execute_process(COMMAND ${ARCROLL} ${ARGS} --data-dir ${DIR}/run${i}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${i} exited with ${status}:\n${err}")
  endif()
  if(NOT err MATCHES "${PATTERN}")
    message(FATAL_ERROR "run ${i} logged no line matching \"${PATTERN}\":\n${err}")
  endif()
  set(frame ${CMAKE_MATCH_1})
  message(STATUS "run ${i}: frame ${frame}")
  if(first STREQUAL "")
    set(first ${frame})
  elseif(NOT frame STREQUAL first)
    message(FATAL_ERROR "run ${i} reached it on frame ${frame}, run 1 on frame ${first}")
  endif()
endforeach()
