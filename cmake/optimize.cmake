# BRIXA_OPTIMIZE: the engine compiled as one program at link time (-flto)
# and steered by a profile of where it spends its time (-fprofile-use).
#
# The profile comes from a training build of its own, a sub-build in
# pgo-training/ instrumented with -fprofile-generate, which runs
# "brixa bench" once. The counts of an object are named after its path
# inside its build folder, so the main build finds them under the same
# name. Code the bench never runs (perft, the protocols, the tablebases)
# is compiled as without a profile, not as cold code.
#
# brixa_optimize(target) gives a target these flags; the engine's
# libraries and the executable take them, and whatever links the libraries
# (the tests, the tools) gets the optimised engine.

set(BRIXA_PGO_STAGE "" CACHE STRING "Internal: 'generate' in the profile-training sub-build")
set(BRIXA_PGO_DIR "" CACHE PATH "Internal: where the training run writes its counts")
mark_as_advanced(BRIXA_PGO_STAGE BRIXA_PGO_DIR)

set(brixa_profile_compile)
set(brixa_profile_link)
if(BRIXA_PGO_STAGE STREQUAL "generate")
  set(brixa_profile_compile -fprofile-generate=${BRIXA_PGO_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  set(brixa_profile_link -fprofile-generate=${BRIXA_PGO_DIR})
elseif(BRIXA_OPTIMIZE)
  if(BRIXA_SANITIZE OR BRIXA_THREAD_SANITIZE)
    message(FATAL_ERROR "BRIXA_OPTIMIZE is for release builds, not with the sanitizers")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "BRIXA_OPTIMIZE needs GCC (its profile options)")
  endif()
  include(ExternalProject)
  set(training_dir ${CMAKE_BINARY_DIR}/pgo-training)
  set(training_exe ${training_dir}/brixa${CMAKE_EXECUTABLE_SUFFIX})
  set(profile_dir ${CMAKE_BINARY_DIR}/pgo-profile)
  set(profile_stamp ${CMAKE_BINARY_DIR}/pgo-profile.stamp)
  set(training_args -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DBRIXA_TESTS=OFF -DBRIXA_BENCH=OFF
                    -DBRIXA_OPTIMIZE=OFF -DBRIXA_PGO_STAGE=generate -DBRIXA_PGO_DIR=${profile_dir})
  if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND training_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
  endif()
  # The training build compiles with the same flags (a package's hardening
  # among them): a profile fits only the code it was counted on.
  list(APPEND training_args "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
                            "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}")
  # The sub-build is asked on every build; it does nothing when no source
  # changed, and the training run then stays as it was.
  ExternalProject_Add(brixa_training_build
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${training_dir}
    CMAKE_ARGS ${training_args}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${training_dir} --target brixa
    BUILD_ALWAYS ON
    # Its compile lines show as they come, not minutes later.
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON
    BUILD_BYPRODUCTS ${training_exe}
    INSTALL_COMMAND "")
  add_custom_command(OUTPUT ${profile_stamp}
    COMMAND ${CMAKE_COMMAND} -DEXE=${training_exe} -DPROFILE_DIR=${profile_dir}
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DLOG=${training_dir}/training.log
            -P ${CMAKE_SOURCE_DIR}/cmake/pgo-train.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${profile_stamp}
    DEPENDS ${training_exe} ${CMAKE_SOURCE_DIR}/cmake/pgo-train.cmake
    WORKING_DIRECTORY ${training_dir}
    COMMENT "Training run: brixa bench on the instrumented build"
    VERBATIM)
  add_custom_target(brixa_profile DEPENDS ${profile_stamp})
  add_dependencies(brixa_profile brixa_training_build)
  # Objects not linked into the training executable have no counts; a
  # source edited while the training ran no longer fits its counts, and is
  # compiled without them (the next build trains again).
  set(brixa_profile_compile -fprofile-use=${profile_dir} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                            -fprofile-partial-training -Wno-missing-profile -Wno-error=coverage-mismatch)
endif()

function(brixa_optimize target)
  if(NOT BRIXA_OPTIMIZE AND NOT BRIXA_PGO_STAGE STREQUAL "generate")
    return()
  endif()
  set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  target_compile_options(${target} PRIVATE ${brixa_profile_compile})
  target_link_options(${target} PRIVATE ${brixa_profile_link})
  if(BRIXA_OPTIMIZE AND NOT BRIXA_PGO_STAGE STREQUAL "generate")
    # Every object is compiled again when the training run gave new counts.
    add_dependencies(${target} brixa_profile)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS ${profile_stamp})
  endif()
endfunction()
