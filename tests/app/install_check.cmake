# Installs the build into PREFIX, checks the installed layout, then runs the installed
# executable headless from its own assets (found under PREFIX/share, not the build's).
# -DBUILD_DIR=dir -DPREFIX=dir -DDATA=dir
file(REMOVE_RECURSE ${PREFIX} ${DATA})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${err}")
endif()
foreach(f bin/arcroll share/applications/arcroll.desktop share/icons/hicolor/scalable/apps/arcroll.svg
          share/arcroll/assets/settings.json share/doc/Arcroll/LICENSE share/doc/Arcroll/THIRD_PARTY_NOTICES.md)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${PREFIX}/${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/arcroll.desktop entry)
if(NOT entry MATCHES "\nExec=arcroll\n" OR NOT entry MATCHES "\nIcon=arcroll\n")
  message(FATAL_ERROR "the desktop entry does not start arcroll with its icon:\n${entry}")
endif()
execute_process(COMMAND ${PREFIX}/bin/arcroll --headless --play 1002 --autoplay --exit-after-run --data-dir ${DATA}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "\"song\":1002,.*\"isEnd\":true")
  message(FATAL_ERROR "the installed arcroll did not play song 1002 (${status}):\n${out}\n${err}")
endif()
file(READ ${DATA}/arcroll.log log)
if(NOT log MATCHES "assets in ${PREFIX}/share/arcroll/assets\n")
  message(FATAL_ERROR "the installed arcroll did not read its installed assets:\n${log}")
endif()
