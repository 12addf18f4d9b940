# The SAN differential check as one ctest entry: install the reference SAN
# library with npm into the build's scratch folder, write a fixture of random
# legal games with it, and read every move back with our SAN reader.
#
# Variables: NODE, NPM, SCRATCH, SCRIPT, CHECKER, GAMES, SEED.
set(fixture ${SCRATCH}/san_fixture.txt)
if(NOT EXISTS ${SCRATCH}/node_modules/chess.js/package.json)
  file(MAKE_DIRECTORY ${SCRATCH})
  execute_process(COMMAND ${NPM} install --no-audit --no-fund --no-save --prefix ${SCRATCH} chess.js@1.4.0
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "npm could not install chess.js (${result})")
  endif()
endif()
execute_process(COMMAND ${NODE} ${SCRIPT} ${SCRATCH}/node_modules ${fixture} ${GAMES} ${SEED}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fixture could not be written (${result})")
endif()
execute_process(COMMAND ${CHECKER} ${fixture} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "SAN differential check failed")
endif()
