# What "cmake --install" and CPack put where. On Linux the Debian layout of
# a game engine: brixa in games/, its manual page in section 6, the xboard
# plugin and logo (xboard -autoInstall lists the engine from them), the
# documentation with its copyright and changelog. On Windows a folder for
# a zip: brixa.exe with README, LICENSE, an example brixa.ini and the manual
# as text.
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
  install(FILES ${package_dir}/brixa.eng DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/xboard)
  install(FILES ${package_dir}/brixa.png DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/logos)
  install(FILES README.md docs/architecture.md ${package_dir}/copyright DESTINATION ${brixa_docdir})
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
    install(FILES ${staged}/brixa.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    install(FILES ${staged}/changelog.gz DESTINATION ${brixa_docdir})
  endif()
else()
  install(TARGETS brixa RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION . RENAME README.txt)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${package_dir}/brixa.ini DESTINATION .)
  if(GROFF_PROGRAM)
    add_custom_command(OUTPUT ${staged}/brixa.txt
      COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}
      COMMAND ${GROFF_PROGRAM} -man -Tascii -P-cbou ${CMAKE_SOURCE_DIR}/docs/brixa.6 > ${staged}/brixa.txt
      DEPENDS ${CMAKE_SOURCE_DIR}/docs/brixa.6 VERBATIM)
    add_custom_target(brixa_manual_text ALL DEPENDS ${staged}/brixa.txt)
    install(FILES ${staged}/brixa.txt DESTINATION .)
  endif()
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
evaluation, its own opening book, an optional external book file and
Nalimov endgame tablebases. A chess interface such as xboard starts it and
speaks the WinBoard (xboard) protocol or UCI with it; xboard lists it among
its engines once the package is installed.

The brixa command also runs a bench, EPD test suites, the annotation of
PGN games, and makes opening books and endgame tablebases.")
if(WIN32)
  set(CPACK_PACKAGE_FILE_NAME brixa-${BRIXA_VERSION}-windows-x86_64)
endif()
include(CPack)
