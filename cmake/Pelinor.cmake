# Helpers shared by every module's CMakeLists.txt.
#
#   pelinor_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [INCLUDE_ROOT <dir>])
#     A static library. Its headers are included relative to INCLUDE_ROOT (default: the parent
#     of the module folder, so platform/base/Value.h is "base/Value.h"; the app's own folders keep
#     their "src/" prefix, so src/net/ServerManager.h is "src/net/ServerManager.h" and never
#     collides with the platform module of the same name).
#   pelinor_test(<target> SOURCES ... [DEPS ...])
#     A GoogleTest executable run by CTest as one test. Tests run with the repository root as
#     PELINOR_SOURCE_DIR and the build folder as PELINOR_BINARY_DIR in their environment.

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
endfunction()

function(pelinor_test target)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest GTest::gtest_main
                                          Threads::Threads)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "PELINOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};PELINOR_BINARY_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 600)
endfunction()
