# SPDX-License-Identifier: MIT
# Small helpers shared by every folder.

# ruvezo_add_test(NAME SOURCES... LIBS libs... [ENV VAR=value...])
# One GoogleTest executable, discovered by CTest. Window tests run offscreen with the silent
# sound backend unless their own ENV says otherwise.
function(ruvezo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env QT_QPA_PLATFORM=offscreen RUVEZO_SOUND=silent XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime
      RUVEZO_PLUGIN_DIR=${RUVEZO_OUTPUT_DIR} ${T_ENV})
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${env}" DISCOVERY_TIMEOUT 60
                       DISCOVERY_MODE PRE_TEST)
endfunction()

# ruvezo_add_bench(NAME SOURCES... LIBS libs...)
function(ruvezo_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xdg-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
