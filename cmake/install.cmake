# What "cmake --install" and CPack put where. On Linux the Debian layout of
# a game engine: brixa in games/, its manual page in section 6, the xboard
# plugin and logo (xboard -autoInstall lists the engine from them), the
# documentation with its copyright and changelog. On Windows a folder for
# a zip: brixa.exe with a README of its own, LICENSE, an example brixa.ini
# and the manual as text, all with Windows line ends.
# The generated files are made with brixa itself, so that an install after
# any build of it (tools/run.sh builds only brixa) finds them.
include(GNUInstallDirs)

# The version is the product line's ("Brixa 4.03a" gives 4.03a).
file(STRINGS ${CMAKE_SOURCE_DIR}/engine/mode.cpp brixa_product_line REGEX "productName = \"Brixa ")
string(REGEX REPLACE ".*\"Brixa ([^\"]+)\".*" "\\1" BRIXA_VERSION "${brixa_product_line}")

set(package_dir ${CMAKE_SOURCE_DIR}/tools/package)
set(staged ${CMAKE_BINARY_DIR}/staged)
find_program(GZIP_PROGRAM gzip)
find_program(GROFF_PROGRAM groff)

if(NOT WIN32)
  # Debian wants the documentation under the package's own name.
  set(brixa_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/brixa)
  install(TARGETS brixa RUNTIME DESTINATION games)
  set(plugin_dir ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/xboard)
  install(FILES ${package_dir}/brixa.eng DESTINATION ${plugin_dir})
  # xboard adds a plugin only when its file is newer than the settings it
  # saved last: the installed file carries the time of the install (for the
  # package, its build), not the checkout's.
  install(CODE "file(TOUCH \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${plugin_dir}/brixa.eng\")")
  install(FILES ${package_dir}/brixa.png DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/logos)
  install(FILES README.md ${package_dir}/copyright DESTINATION ${brixa_docdir})
  # Where README's links find them.
  install(FILES docs/architecture.md DESTINATION ${brixa_docdir}/docs)
  file(GLOB brixa_pictures ${CMAKE_SOURCE_DIR}/docs/*.png)
  install(FILES ${brixa_pictures} DESTINATION ${brixa_docdir}/docs)
  # Compressed without a name or time stamp, so the package is the same on
  # every build.
  if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${staged}/brixa.6.gz ${staged}/changelog.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}
      COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/docs/brixa.6 > ${staged}/brixa.6.gz
      COMMAND ${GZIP_PROGRAM} -9nc ${package_dir}/changelog > ${staged}/changelog.gz
      DEPENDS ${CMAKE_SOURCE_DIR}/docs/brixa.6 ${package_dir}/changelog VERBATIM)
    add_custom_target(brixa_compressed_docs ALL DEPENDS ${staged}/brixa.6.gz ${staged}/changelog.gz)
    add_dependencies(brixa brixa_compressed_docs)
    install(FILES ${staged}/brixa.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    install(FILES ${staged}/changelog.gz DESTINATION ${brixa_docdir})
  endif()
else()
  install(TARGETS brixa RUNTIME DESTINATION .)
  # Notepad and the other Windows tools want CR LF line ends.
  set(crlf ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake)
  set(zip_texts)
  # Each source with its name in the zip.
  set(zip_sources ${package_dir}/windows-readme.txt ${CMAKE_SOURCE_DIR}/LICENSE ${package_dir}/brixa.ini)
  set(zip_names README.txt LICENSE.txt brixa.ini)
  foreach(source name IN ZIP_LISTS zip_sources zip_names)
    add_custom_command(OUTPUT ${staged}/${name}
      COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${staged}/${name} -P ${crlf}
      DEPENDS ${source} ${crlf} VERBATIM)
    list(APPEND zip_texts ${staged}/${name})
  endforeach()
  if(GROFF_PROGRAM)
    add_custom_command(OUTPUT ${staged}/brixa.txt
      COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}
      COMMAND ${GROFF_PROGRAM} -man -Tascii -P-cbou ${CMAKE_SOURCE_DIR}/docs/brixa.6 > ${staged}/brixa-lf.txt
      COMMAND ${CMAKE_COMMAND} -DIN=${staged}/brixa-lf.txt -DOUT=${staged}/brixa.txt -P ${crlf}
      DEPENDS ${CMAKE_SOURCE_DIR}/docs/brixa.6 ${crlf} VERBATIM)
    list(APPEND zip_texts ${staged}/brixa.txt)
  endif()
  add_custom_target(brixa_zip_texts ALL DEPENDS ${zip_texts})
  add_dependencies(brixa brixa_zip_texts)
  install(FILES ${zip_texts} DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME brixa)
set(CPACK_PACKAGE_VERSION ${BRIXA_VERSION})
set(CPACK_PACKAGE_VENDOR Varnhold)
set(CPACK_PACKAGE_CONTACT "Varnhold <brixa@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI interfaces")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_SOURCE_DIR}/build/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Brixa is a chess engine with a principal-variation search, a hand-written
evaluation, its own opening book, an optional external book file (its own
format or a Polyglot book), endgame tablebases of its own making (brixa
tbgen; plain, or in Brixa's own compressed container) and Syzygy tablebases
(through the Fathom library). A chess interface such as xboard starts it and
speaks the WinBoard (xboard) protocol or UCI with it; xboard lists it among
its engines once the package is installed.

The brixa command also runs a bench, EPD test suites, the annotation of
PGN games, and makes opening books and endgame tablebases.")
if(WIN32)
  set(CPACK_PACKAGE_FILE_NAME brixa-${BRIXA_VERSION}-windows-x86_64)
endif()
include(CPack)
