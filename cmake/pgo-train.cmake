# The training run of BRIXA_OPTIMIZE: the instrumented brixa searches the
# bench; its counts land in PROFILE_DIR. Old counts are removed first: the
# run would add to them, and those of an older build no longer fit.
file(REMOVE_RECURSE ${PROFILE_DIR})
execute_process(COMMAND ${EMULATOR} ${EXE} bench
                OUTPUT_FILE ${LOG} ERROR_FILE ${LOG}.err RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The training run failed (${result}); its output is in ${LOG}")
endif()
