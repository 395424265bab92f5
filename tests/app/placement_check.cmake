# The window's place between launches: a first launch saves where its window was; a
# launch that finds a saved place (here a smaller window, fullscreen) opens it so and
# saves it back unchanged.  -DARCROLL=exe -DDATA=dir
file(REMOVE_RECURSE ${DATA})
set(run ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ${ARCROLL} --frames 10 --data-dir ${DATA})
execute_process(COMMAND ${run} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${DATA}/window.json)
  message(FATAL_ERROR "the first launch saved no window placement (${status}):\n${err}")
endif()
file(READ ${DATA}/window.json first)
string(JSON width GET "${first}" width)
string(JSON height GET "${first}" height)
string(JSON fullscreen GET "${first}" fullscreen)
# The first window keeps the portrait aspect, shrunk to its display when it must be.
math(EXPR aspect_times_1000 "${width} * 1000 / ${height}")
if(aspect_times_1000 LESS 455 OR aspect_times_1000 GREATER 468 OR NOT fullscreen STREQUAL "OFF")
  message(FATAL_ERROR "the first window is not portrait and windowed: ${first}")
endif()

file(WRITE ${DATA}/window.json "{\"x\":0,\"y\":0,\"width\":300,\"height\":650,\"fullscreen\":true}\n")
execute_process(COMMAND ${run} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
file(READ ${DATA}/window.json second)
string(JSON width GET "${second}" width)
string(JSON height GET "${second}" height)
string(JSON fullscreen GET "${second}" fullscreen)
if(NOT status EQUAL 0 OR NOT width EQUAL 300 OR NOT height EQUAL 650 OR NOT fullscreen STREQUAL "ON")
  message(FATAL_ERROR "the saved placement was not reopened and kept (${status}): ${second}\n${err}")
endif()
