# The SAN differential check as one ctest entry: write a fixture of random
# legal games with the reference SAN library (chess.js, in MODULES), and read
# every move back with our SAN reader.
#
# Variables: NODE, MODULES, SCRATCH, SCRIPT, CHECKER, GAMES, SEED.
set(fixture ${SCRATCH}/san_fixture.txt)
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${NODE} ${SCRIPT} ${MODULES} ${fixture} ${GAMES} ${SEED}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fixture could not be written (${result})")
endif()
execute_process(COMMAND ${CHECKER} ${fixture} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "SAN differential check failed")
endif()
