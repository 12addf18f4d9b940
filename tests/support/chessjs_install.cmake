# Installs the chess.js library with npm into PREFIX unless it is there: the
# SAN differential check and the window's game referee both use it.
#
# Variables: NPM, PREFIX.
if(NOT EXISTS ${PREFIX}/node_modules/chess.js/package.json)
  file(MAKE_DIRECTORY ${PREFIX})
  execute_process(COMMAND ${NPM} install --no-audit --no-fund --no-save --prefix ${PREFIX} chess.js@1.4.0
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "npm could not install chess.js (${result})")
  endif()
endif()
