# The daily popup and the key chests as a player meets them, one launch after
# another on one data folder, then the player's store read back with sqlite3.
#   -DARCROLL=<exe> -DDATA=<folder> -DSCENARIOS=<folder> -DFLOW=daily|keys [-DWINDOW=ON]
# In a window the offscreen video driver stands in for a screen. The next day is
# a launch under faketime, the system clock moved one day on.
cmake_minimum_required(VERSION 3.20)

if(WINDOW)
  set(mode_args)
  set(ENV{SDL_VIDEODRIVER} offscreen)
else()
  set(mode_args --headless)
endif()

function(launch out_log)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(log "${out}${err}")
  if(NOT status EQUAL 0 OR NOT log MATCHES "scenario passed")
    message(FATAL_ERROR "launch failed (${status}): ${ARGN}\n${log}")
  endif()
  set(${out_log} "${log}" PARENT_SCOPE)
endfunction()

function(stored key out_value)
  execute_process(COMMAND sqlite3 ${DATA}/prefs.db "SELECT value FROM prefs WHERE key = '${key}'"
    RESULT_VARIABLE status OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${key} from ${DATA}/prefs.db")
  endif()
  set(${out_value} "${value}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${DATA})

if(FLOW STREQUAL "daily")
  # First launch: the guide song, its results, the main screen offering day 1, left unclaimed.
  launch(log ${ARCROLL} ${mode_args} --autoplay --data-dir ${DATA} --script ${SCENARIOS}/daily_first_launch.txt)
  stored(diamond before)
  stored(DailyLoginDay claims)
  if(NOT claims STREQUAL "")
    message(FATAL_ERROR "the first launch claimed ${claims} days without a tap")
  endif()
  # The next day: the loading screen, the main screen offering day 1 again, claimed.
  set(ENV{FAKETIME_DONT_FAKE_MONOTONIC} 1)
  # Under AddressSanitizer the preloaded clock library comes before the sanitizer's runtime.
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:verify_asan_link_order=0")
  launch(log faketime -f +1d ${ARCROLL} ${mode_args} --data-dir ${DATA} --script ${SCENARIOS}/daily_next_day.txt)
  stored(diamond after)
  stored(DailyLoginDay claims)
  math(EXPR expected "${before} + 50")
  if(NOT claims EQUAL 1 OR NOT after EQUAL expected)
    message(FATAL_ERROR "day 1 claimed as ${claims} days, diamonds ${before} -> ${after} (expected ${expected})")
  endif()
  message(STATUS "daily: day 1 claimed on the next day, diamonds ${before} -> ${after}")
elseif(FLOW STREQUAL "keys")
  # Three runs of song 1002, a key each; the third results show opens the chests; three taps.
  launch(log ${ARCROLL} ${mode_args} --play 1002 --autoplay --data-dir ${DATA} --script ${SCENARIOS}/three_keys.txt)
  string(REGEX MATCHALL "KeyCollectLayer.Grant: type [0-9]+ value [0-9]+, diamonds [0-9]+" grants "${log}")
  list(LENGTH grants opened)
  stored(KetCount keys)
  stored(diamond diamonds)
  list(GET grants -1 last)
  string(REGEX REPLACE ".*diamonds ([0-9]+)$" "\\1" last_balance "${last}")
  if(NOT opened EQUAL 3 OR NOT keys EQUAL 0 OR NOT diamonds EQUAL last_balance)
    message(FATAL_ERROR "chests opened ${opened}, keys left ${keys}, diamonds stored ${diamonds} "
                        "against ${last_balance} after the last grant\n${grants}")
  endif()
  message(STATUS "keys: ${grants}; keys left ${keys}")
else()
  message(FATAL_ERROR "FLOW must be daily or keys")
endif()
