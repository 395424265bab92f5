# Runs `arcroll ARGS... --screenshot SHOT`, then checks its exit status (0 unless
# EXPECT_STATUS says), that its log matches LOG_PATTERN and, when it succeeded, that
# it left a PNG of the default portrait size.
# -DARCROLL=exe -DSHOT=file -DARGS=a;b;c -DLOG_PATTERN=regex [-DEXPECT_STATUS=n]
if(NOT DEFINED EXPECT_STATUS)
  set(EXPECT_STATUS 0)
endif()
file(REMOVE ${SHOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ${ARCROLL} ${ARGS} --screenshot ${SHOT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL EXPECT_STATUS)
  message(FATAL_ERROR "arcroll exited with ${status}, not ${EXPECT_STATUS}:\n${err}")
endif()
if(NOT err MATCHES "${LOG_PATTERN}")
  message(FATAL_ERROR "the log does not match \"${LOG_PATTERN}\":\n${err}")
endif()
if(NOT EXPECT_STATUS EQUAL 0)
  return()
endif()
if(NOT EXISTS ${SHOT})
  message(FATAL_ERROR "no file at ${SHOT}")
endif()
file(READ ${SHOT} head LIMIT 24 HEX)
string(SUBSTRING "${head}" 0 16 magic)
string(SUBSTRING "${head}" 32 16 size)
if(NOT magic STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${SHOT} is not a PNG (${magic})")
endif()
# IHDR width and height, big-endian: 540 x 1170.
if(NOT size STREQUAL "0000021c00000492")
  message(FATAL_ERROR "${SHOT} is not 540 x 1170 (${size})")
endif()
