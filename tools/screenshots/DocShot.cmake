# Runs one screenshot tool in the doc-shot mode: a scratch program folder made
# from the build's, a 1600 x 1000 offscreen screen, no internet; the tool
# writes the "topic<N>.png" files it knows into OUT.
#   cmake -DTOOL=<exe> -DPROGRAM=<program folder> -DSCRATCH=<folder> -DOUT=<folder> [-DLSAN_SUPP=<file>] -P DocShot.cmake
# In a sanitizer build the leak check runs with the tests' suppressions.
foreach(_v TOOL PROGRAM SCRATCH OUT)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "DocShot.cmake: ${_v} fehlt")
  endif()
endforeach()

set(_lsan "")
if(DEFINED LSAN_SUPP AND EXISTS "${LSAN_SUPP}")
  set(_lsan "LSAN_OPTIONS=suppressions=${LSAN_SUPP}:print_suppressions=0")
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH} ${OUT})
# The data files only: a half-written help file of this build must not matter.
file(COPY ${PROGRAM}/Berichte ${PROGRAM}/Daten DESTINATION ${SCRATCH}
  PATTERN "*.mad" EXCLUDE PATTERN "*.bak" EXCLUDE)
file(WRITE ${SCRATCH}/bildschirm.json
  "{ \"screens\": [ { \"name\": \"Bildschirm\", \"x\": 0, \"y\": 0, \"width\": 1600, \"height\": 1000, \"logicalDpi\": 96 } ] }\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    VELMORA_DOC_SHOTS=1 VELMORA_HOME=${SCRATCH}
    VELMORA_MAKER_WWW=127.0.0.1:9 VELMORA_VERBAND_WWW=127.0.0.1:9
    XDG_CACHE_HOME=${SCRATCH}/cache XDG_CONFIG_HOME=${SCRATCH}/config XDG_DATA_HOME=${SCRATCH}/share
    "QT_QPA_PLATFORM=offscreen:configfile=${SCRATCH}/bildschirm.json"
    ${_lsan} ASAN_OPTIONS=detect_odr_violation=0
    ${TOOL} ${OUT}
  RESULT_VARIABLE _rc
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  TIMEOUT 120)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} endete mit ${_rc}\n${_out}\n${_err}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
