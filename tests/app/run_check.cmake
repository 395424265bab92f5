# Runs `arcroll ARGS...` in an environment changed by ENV (arguments of `cmake -E env`,
# such as --unset=DISPLAY or NAME=VALUE), then checks its exit status (EXPECT_STATUS,
# default 0), that standard error matches ERR_PATTERN and, when given, that it does
# not match ERR_FORBIDDEN; OUT_PATTERN checks standard output the same way.
# -DARCROLL=exe -DARGS=a;b;c [-DENV=...] [-DEXPECT_STATUS=n] [-DERR_PATTERN=re] [-DERR_FORBIDDEN=re] [-DOUT_PATTERN=re]
if(NOT DEFINED EXPECT_STATUS)
  set(EXPECT_STATUS 0)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENV} ${ARCROLL} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL EXPECT_STATUS)
  message(FATAL_ERROR "arcroll exited with ${status}, not ${EXPECT_STATUS}:\n${err}")
endif()
if(DEFINED ERR_PATTERN AND NOT err MATCHES "${ERR_PATTERN}")
  message(FATAL_ERROR "standard error does not match \"${ERR_PATTERN}\":\n${err}")
endif()
if(DEFINED ERR_FORBIDDEN AND err MATCHES "${ERR_FORBIDDEN}")
  message(FATAL_ERROR "standard error matches \"${ERR_FORBIDDEN}\":\n${err}")
endif()
if(DEFINED OUT_PATTERN AND NOT out MATCHES "${OUT_PATTERN}")
  message(FATAL_ERROR "standard output does not match \"${OUT_PATTERN}\":\n${out}")
endif()
