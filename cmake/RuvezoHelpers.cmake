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
      TMPDIR=${CMAKE_BINARY_DIR}/tmp
      RUVEZO_PLUGIN_DIR=${RUVEZO_OUTPUT_DIR} ${T_ENV})
  # Through an env launcher rather than the ENVIRONMENT property, which test discovery splits
  # so that only the first variable would be set.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()

# ruvezo_add_bench(NAME SOURCES... LIBS libs...)
function(ruvezo_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# ruvezo_add_fuzz_target(NAME name SOURCES... LIBS libs... CORPUS dir)
# SOURCES define LLVMFuzzerTestOneInput. Every test build gets the test executable
# <name>_replay, which feeds each file of CORPUS through it; with RUVEZO_FUZZ (clang) the
# libFuzzer binary <name> is built too, and tools/fuzz.sh runs it on a copy of CORPUS.
function(ruvezo_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_NAME OR NOT F_SOURCES OR NOT F_CORPUS)
    message(FATAL_ERROR "ruvezo_add_fuzz_target needs NAME, SOURCES and CORPUS")
  endif()
  get_filename_component(corpus ${F_CORPUS} ABSOLUTE)
  if(BUILD_TESTING)
    add_executable(${F_NAME}_replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tools/fuzz/ReplayCorpus.cpp)
    target_link_libraries(${F_NAME}_replay PRIVATE ${F_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${F_NAME}_replay PRIVATE RUVEZO_FUZZ_CORPUS="${corpus}")
    set_target_properties(${F_NAME}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                      ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${F_NAME}_replay TEST_PREFIX "${F_NAME}." DISCOVERY_TIMEOUT 60
                         DISCOVERY_MODE PRE_TEST)
  endif()
  if(RUVEZO_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY RUVEZO_FUZZ_TARGETS "${F_NAME}\t${corpus}")
  endif()
endfunction()

if(RUVEZO_SANITIZE OR RUVEZO_FUZZ)
  # Everything is instrumented, the libraries and the tools run during the build included, and
  # the first error ends the process, so a test cannot pass over one.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(RUVEZO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "RUVEZO_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage everywhere, so the fuzzer sees inside the libraries it drives.
  add_compile_options(-fsanitize=fuzzer-no-link)
  # tools/fuzz.sh reads this list: one line per target, its name and its corpus, tab-separated.
  function(_ruvezo_write_fuzz_manifest)
    get_property(targets GLOBAL PROPERTY RUVEZO_FUZZ_TARGETS)
    list(JOIN targets "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${text}\n")
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _ruvezo_write_fuzz_manifest)
endif()

include(ResourceDll)
include(ProgramResources)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xdg-runtime)
# Each build's tests keep their scratch files apart from another build's running beside it.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tmp)
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
