# GoogleTest from Debian's sources, built with this project's compiler, so the
# same test sources run natively and cross-built under Wine.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Every test gets a timeout, so a dialog that never appears fails fast.
set(KQ5_TEST_TIMEOUT 60)

# kq5_test(name SOURCES ... LIBS ... [SCREEN filter] [PREFIX p]): a GoogleTest
# program whose tests are discovered when CTest runs (under Wine for the cross
# build).
# Each test runs in a process of its own with a temporary directory of its
# own (tests/support/test_main.cpp). The tests that match the SCREEN filter
# (a --gtest_filter pattern, "*" for all) show windows or take pictures: they
# hold the lock "screen", so that no other test's window covers theirs or
# takes their focus. PREFIX names the tests of a program that shares its
# test sources with another one.
function(kq5_test name)
  cmake_parse_arguments(T "" "SCREEN;PREFIX" "SOURCES;LIBS" ${ARGN})
  kq5_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kq5_test_main)
  target_compile_definitions(${name} PRIVATE KQ5_CORPUS_DIR="${KQ5_CORPUS_DIR}")
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(T_PREFIX)
    list(APPEND discovery TEST_PREFIX ${T_PREFIX})
  endif()
  if(T_SCREEN)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${T_SCREEN}"
      PROPERTIES TIMEOUT ${KQ5_TEST_TIMEOUT} RESOURCE_LOCK screen)
  endif()
  if(NOT T_SCREEN STREQUAL "*")
    set(rest "")
    if(T_SCREEN)
      set(rest TEST_FILTER "-${T_SCREEN}")
    endif()
    gtest_discover_tests(${name} ${discovery} ${rest} PROPERTIES TIMEOUT ${KQ5_TEST_TIMEOUT})
  endif()
endfunction()
