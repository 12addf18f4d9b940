# Syzygy tables are read through the Fathom library: Debian's libfathom-dev
# on Linux; for Windows its source package (fetched by
# tools/install-deps.sh --windows) compiled here with mingw-w64. Without
# either, Brixa builds and says that it cannot read Syzygy tables.
set(BRIXA_FATHOM_SOURCE "${CMAKE_SOURCE_DIR}/build/deps/fathom" CACHE PATH
    "Fathom's source tree (with src/tbprobe.c) for builds without the system library")

set(BRIXA_SYZYGY_FOUND OFF)
if(WIN32)
  if(EXISTS "${BRIXA_FATHOM_SOURCE}/src/tbprobe.c")
    enable_language(C)
    add_library(brixa_fathom STATIC "${BRIXA_FATHOM_SOURCE}/src/tbprobe.c")
    target_include_directories(brixa_fathom PUBLIC "${BRIXA_FATHOM_SOURCE}/src")
    # The same switches as Debian's build; the library's own notes go to
    # standard error, never into a protocol's output.
    target_compile_definitions(brixa_fathom PRIVATE TB_NO_THREADS TB_NO_HW_POP_COUNT)
    target_compile_options(brixa_fathom PRIVATE -std=gnu99 -w
                           "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/fathom_quiet.h")
    target_link_libraries(brixa_core PUBLIC brixa_fathom)
    set(BRIXA_SYZYGY_FOUND ON)
  endif()
else()
  find_path(FATHOM_INCLUDE_DIR tbprobe.h)
  find_library(FATHOM_LIBRARY fathom)
  if(FATHOM_INCLUDE_DIR AND FATHOM_LIBRARY)
    target_include_directories(brixa_core PUBLIC ${FATHOM_INCLUDE_DIR})
    target_link_libraries(brixa_core PUBLIC ${FATHOM_LIBRARY})
    set(BRIXA_SYZYGY_FOUND ON)
  endif()
endif()

if(BRIXA_SYZYGY_FOUND)
  target_compile_definitions(brixa_core PUBLIC BRIXA_SYZYGY)
else()
  message(STATUS "Fathom not found: this build cannot read Syzygy tables "
                 "(tools/install-deps.sh installs libfathom-dev, or --windows fetches its source)")
endif()
