# Helpers shared by every module's CMakeLists.txt.
#
#   pelinor_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [INCLUDE_ROOT <dir>])
#     A static library. Its headers are included relative to INCLUDE_ROOT (default: the parent
#     of the module folder, so platform/base/Value.h is "base/Value.h"; the app's own folders keep
#     their "src/" prefix, so src/net/ServerManager.h is "src/net/ServerManager.h" and never
#     collides with the platform module of the same name).
#   pelinor_test(<target> SOURCES ... [DEPS ...] [SHARDS n])
#     A GoogleTest executable run by CTest as one test. Tests run with the repository root as
#     PELINOR_SOURCE_DIR and the build folder as PELINOR_BINARY_DIR in their environment, and, in
#     a sanitized build, the sanitizer options and suppressions (scripts/sanitizers/). Their main
#     (tests/TestMain.cpp) stretches real-time waits on a slow build or a busy machine.
#
# Build time. Every library and test program is a unity build: CMake compiles its .cpp files in
# batches of PELINOR_UNITY_BATCH_SIZE, each batch one translation unit, so the standard headers
# are parsed once per batch instead of once per file. On top of that, all libraries share one
# precompiled header (pelinor_pch) and all test programs another (pelinor_test_pch); a target
# only reuses them, it never builds its own.
#
# The unity rule, for whoever adds a .cpp file: two .cpp files of one library may land in the
# same translation unit, so names at file scope must not clash across the files of a library.
#   - Name anonymous-namespace helpers and file-static functions, constants and types after the
#     file (`kPlayerFadeSeconds`, not `kFadeSeconds`), or put them in a namespace named after
#     the file (`namespace { namespace alert_view { ... } }`).
#   - No `using namespace` at file scope in a .cpp that shares its names with others; no
#     #define that outlives the file (#undef it at the end).
#   - When a file cannot follow the rule (it includes a C header whose macros leak, say), take it
#     out of the batch: set_source_files_properties(X.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
#     in the module's CMakeLists.txt, with a comment saying why.
# -DPELINOR_UNITY_BUILD=OFF builds file by file, to check that each .cpp includes what it uses.

option(PELINOR_UNITY_BUILD "Compile each target's sources in batches" ON)
# Larger batches did not build faster here. Clean sanitized builds on three cores, the machine
# busy with other work, took 769 s (load 13) and 1445 s (load 19) with batches of 8, 922 s
# (load 16) with 16 and 1008 s (load 15) with 32: the shared precompiled headers already save
# most of what larger batches would, and the load outweighs the batch size. The sanitized tree
# also builds with 16 and 32.
set(PELINOR_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")
option(PELINOR_PRECOMPILED_HEADERS "Share precompiled standard and platform headers" ON)

# The headers nearly every file of this tree includes, directly or through base/Value.h.
set(PELINOR_PCH_HEADERS
  <algorithm> <atomic> <chrono> <cstdint> <functional> <map> <memory> <mutex> <optional>
  <set> <string> <string_view> <unordered_map> <utility> <variant> <vector>
  "${CMAKE_SOURCE_DIR}/platform/base/Value.h")

# The two shared precompiled headers, built once each in a tiny library of their own. Every
# target compiles with the same global flags, so the compiler accepts the shared header for all.
function(_pelinor_make_pch target)
  set(stub ${CMAKE_BINARY_DIR}/${target}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// Holds the shared precompiled header; no code of its own.\n")
  endif()
  add_library(${target} STATIC ${stub})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform)
  target_precompile_headers(${target} PRIVATE ${ARGN})
  # Without its headers' modification times in it, the same header built in another checkout is
  # the same file, so the compiler cache can reuse what was compiled against it.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

function(_pelinor_speed_up target pch)
  if(PELINOR_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${PELINOR_UNITY_BATCH_SIZE})
    # GCC warns when a class in a non-main file derives from an anonymous-namespace type, as it
    # would in a header; in a batch every .cpp is such a file, so the warning says nothing there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  endif()
  if(PELINOR_PRECOMPILED_HEADERS)
    if(NOT TARGET ${pch})
      if(pch STREQUAL "pelinor_test_pch")
        _pelinor_make_pch(${pch} ${PELINOR_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
        target_link_libraries(${pch} PRIVATE GTest::gmock GTest::gtest)
      else()
        _pelinor_make_pch(${pch} ${PELINOR_PCH_HEADERS})
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

function(pelinor_library target)
  cmake_parse_arguments(L "" "INCLUDE_ROOT" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT L_INCLUDE_ROOT)
    get_filename_component(L_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    if(L_INCLUDE_ROOT STREQUAL "${CMAKE_SOURCE_DIR}/src")
      set(L_INCLUDE_ROOT ${CMAKE_SOURCE_DIR})
    endif()
  endif()
  add_library(${target} STATIC ${L_SOURCES})
  target_include_directories(${target} PUBLIC ${L_INCLUDE_ROOT})
  target_link_libraries(${target} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  _pelinor_speed_up(${target} pelinor_pch)
endfunction()

# The limits only catch a test that hangs; no test measures its own speed. A machine busy with
# other work may take ten times a quiet one's time, so they lie far above it; four times further
# under ThreadSanitizer, which runs the suite several times slower.
if(PELINOR_SANITIZE MATCHES "thread")
  set(PELINOR_TIMEOUT_SCALE 8)
else()
  set(PELINOR_TIMEOUT_SCALE 2)
endif()
# pelinor_timeout(<out> <seconds>): a test's time limit in this build.
function(pelinor_timeout out seconds)
  math(EXPR scaled "${seconds} * ${PELINOR_TIMEOUT_SCALE}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# AddressSanitizer's options for tests. Freed memory is not handed back to the system while a test
# runs: giving it back cost a quarter of a test program's system time (page-table flushes on every thread,
# and faulting the same pages in again), and finds nothing.
set(PELINOR_ASAN_OPTIONS_NO_LEAKS
    "detect_leaks=0:check_initialization_order=1:strict_init_order=1:allocator_release_to_os_interval_ms=-1")
string(REPLACE "detect_leaks=0" "detect_leaks=1" PELINOR_ASAN_OPTIONS "${PELINOR_ASAN_OPTIONS_NO_LEAKS}")

# The environment every test runs in: where the sources and the build are, and the sanitizer
# options and suppressions of this build (so a plain `ctest` checks as scripts/test does). Tests
# added with add_test (scenarios that run the app) take it too.
function(pelinor_test_environment out)
  # Apps a test starts with a sandbox of their own keep its keys in the build, not in the home.
  set(env "PELINOR_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "PELINOR_BINARY_DIR=${CMAKE_BINARY_DIR}"
          "PELINOR_KEYS=${CMAKE_BINARY_DIR}/test-keys")
  set(supp ${CMAKE_SOURCE_DIR}/scripts/sanitizers)
  if(PELINOR_SANITIZE MATCHES "address")
    list(APPEND env "ASAN_OPTIONS=${PELINOR_ASAN_OPTIONS}"
                    "LSAN_OPTIONS=suppressions=${supp}/lsan.supp:print_suppressions=0")
  endif()
  if(PELINOR_SANITIZE MATCHES "undefined")
    list(APPEND env "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endif()
  if(PELINOR_SANITIZE MATCHES "thread")
    list(APPEND env "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${supp}/tsan.supp"
                    "PELINOR_TEST_TIME_FACTOR=4")
  endif()
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

# What runs each test program and scenario: under AddressSanitizer, a wrapper that runs it once
# more when nothing but the leak checker's own tracer crashed at its exit (a known, rare fault of
# the sanitizer runtime; scripts/sanitizers/rerun-on-tracer-crash says what counts as that).
if(PELINOR_SANITIZE MATCHES "address")
  set(PELINOR_TEST_RUNNER ${CMAKE_SOURCE_DIR}/scripts/sanitizers/rerun-on-tracer-crash)
else()
  set(PELINOR_TEST_RUNNER "")
endif()

# Tests that open the desktop window keep ASan's memory checks but not its leak check: SDL loads
# the X libraries with dlopen and unloads them when the window closes, so what those libraries
# keep for the process's life is reported with stacks that name no module and no suppression can
# match them.
function(pelinor_window_test_without_leak_checks test)
  if(PELINOR_SANITIZE MATCHES "address")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 "ASAN_OPTIONS=${PELINOR_ASAN_OPTIONS_NO_LEAKS}")
  endif()
endfunction()

# Tests that run the web engine (WebKitGTK): no leak check, as for the window tests (GTK, WebKit
# and their X connection keep what they load for the process's life), and the web engine's
# UndefinedBehaviorSanitizer suppressions (scripts/sanitizers/ubsan-web.supp says why).
function(pelinor_web_test test)
  pelinor_window_test_without_leak_checks(${test})
  if(PELINOR_SANITIZE MATCHES "undefined")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${CMAKE_SOURCE_DIR}/scripts/sanitizers/ubsan-web.supp")
  endif()
endfunction()

# SHARDS n splits a long program into n tests, each running every n-th of its test cases
# (googletest's own sharding), so ctest runs them side by side and each stays within the timeout.
function(pelinor_test target)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET pelinor_test_main)
    add_library(pelinor_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
    target_link_libraries(pelinor_test_main PUBLIC platform_base GTest::gtest)
  endif()
  add_executable(${target} ${T_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest pelinor_test_main
                                          Threads::Threads)
  _pelinor_speed_up(${target} pelinor_test_pch)
  pelinor_test_environment(env)
  pelinor_timeout(timeout 900)
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    add_test(NAME ${target} COMMAND ${PELINOR_TEST_RUNNER} $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}_${i} COMMAND ${PELINOR_TEST_RUNNER} $<TARGET_FILE:${target}>)
    set_tests_properties(${target}_${i} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT
                         "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
