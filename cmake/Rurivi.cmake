# Shared build helpers: where things are staged, how tests are declared.

# The runnable tree: stage/bin, stage/bin/SDK, stage/Organization, stage/Language, ...
set(RURIVI_STAGE ${CMAKE_BINARY_DIR}/stage)
set(RURIVI_STAGE_BIN ${RURIVI_STAGE}/bin)
set(RURIVI_STAGE_SDK ${RURIVI_STAGE}/bin/SDK)
file(MAKE_DIRECTORY ${RURIVI_STAGE_BIN} ${RURIVI_STAGE_SDK} ${RURIVI_STAGE}/Organization)

# Everything the runnable tree holds and nothing else (no tests, benches or fuzzers): what scripts/run.sh
# builds, so that a first start does not wait for the test programs.
if(NOT TARGET rurivi_run_tree)
  add_custom_target(rurivi_run_tree)
endif()

# Programs and libTessela go to stage/bin.
function(rurivi_stage_bin target)
  add_dependencies(rurivi_run_tree ${target})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${RURIVI_STAGE_BIN}
    LIBRARY_OUTPUT_DIRECTORY ${RURIVI_STAGE_BIN}
    BUILD_RPATH "$ORIGIN;$ORIGIN/SDK")
endfunction()

# Vendor libraries (device access, play wrapper, closed-library stand-ins) go to stage/bin/SDK;
# each finds its neighbours in its own folder first.
function(rurivi_stage_sdk target)
  add_dependencies(rurivi_run_tree ${target})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${RURIVI_STAGE_SDK}
    BUILD_RPATH "$ORIGIN")
endfunction()

# A program that runs the client's code from a folder of its own, with the staged SDK folder beside it,
# as the client finds its libraries there.
function(rurivi_client_program_folder target folder)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${RURIVI_STAGE_BIN}/SDK ${folder}/SDK SYMBOLIC)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
endfunction()

# rurivi_add_gtest(NAME name SOURCES ... LIBS ... [XVFB] [SANITIZE] [ENV k=v ...] [TIMEOUT s])
# A GoogleTest program run by ctest. XVFB runs it under an X server of its own (scripts/xvfb-test.sh); others get the offscreen Qt platform.
# SANITIZE marks the concurrency tests that scripts/test.sh runs again in a ThreadSanitizer build
# (label "sanitize"; the target rurivi_sanitize_tests builds just those).
if(NOT TARGET rurivi_sanitize_tests)
  add_custom_target(rurivi_sanitize_tests)
endif()
function(rurivi_add_gtest)
  cmake_parse_arguments(T "XVFB;SANITIZE" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} $<TARGET_OBJECTS:rurivi_failure_recap>)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  set_target_properties(${T_NAME} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${RURIVI_STAGE_BIN};${RURIVI_STAGE_SDK}")
  if(T_XVFB)
    add_test(NAME ${T_NAME} COMMAND ${CMAKE_SOURCE_DIR}/scripts/xvfb-test.sh -screen 0 1920x1080x24 -- $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RURIVI_STAGE=${RURIVI_STAGE};RURIVI_SOURCE=${CMAKE_SOURCE_DIR};${T_ENV}")
  if(T_XVFB)
    set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;RURIVI_STAGE=${RURIVI_STAGE};RURIVI_SOURCE=${CMAKE_SOURCE_DIR};${T_ENV}")
  endif()
  if(T_SANITIZE)
    set_tests_properties(${T_NAME} PROPERTIES LABELS sanitize)
    add_dependencies(rurivi_sanitize_tests ${T_NAME})
  endif()
endfunction()
