# GoogleTest from Debian's sources, built with this project's compiler, so the
# same test sources run natively and cross-built under Wine.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Every test gets a timeout, so a dialog that never appears fails fast.
# ThreadSanitizer makes the coder's tests some ten times as slow.
if(KQ5_SANITIZE_THREAD)
  set(KQ5_TEST_TIMEOUT 300)
else()
  set(KQ5_TEST_TIMEOUT 60)
endif()

# kq5_test(name SOURCES ... LIBS ... [SCREEN filter] [SLOW filter] [BIG filter]
#          [PREFIX p]):
# a GoogleTest program whose tests are discovered when CTest runs (under Wine
# for the cross build).
# Each test runs in a process of its own with a temporary directory of its
# own (tests/support/test_main.cpp). The tests that match the SCREEN filter
# (a --gtest_filter pattern, "*" for all) show windows or take pictures: they
# hold the lock "screen", so that no other test's window covers theirs or
# takes their focus. The tests that match the SLOW filter take seconds each
# and carry the label "slow", which the fast subset leaves out. The tests that
# match the BIG filter write files of gigabytes: they carry "slow" and "big",
# which CI leaves out (run them with -L big), one at a time. PREFIX names
# the tests of a program that shares its test sources with another one.
function(kq5_test name)
  cmake_parse_arguments(T "" "SCREEN;SLOW;BIG;PREFIX" "SOURCES;LIBS" ${ARGN})
  kq5_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kq5_test_main)
  target_compile_definitions(${name} PRIVATE KQ5_CORPUS_DIR="${KQ5_CORPUS_DIR}")
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(T_PREFIX)
    list(APPEND discovery TEST_PREFIX ${T_PREFIX})
  endif()
  set(labels unit ${KQ5_PLATFORM_LABELS})
  if(T_SCREEN)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${T_SCREEN}" TEST_LIST ${name}_screen
      PROPERTIES TIMEOUT ${KQ5_TEST_TIMEOUT} RESOURCE_LOCK screen)
    kq5_label_discovered(${name}_screen ${labels})
  endif()
  if(T_SCREEN STREQUAL "*")
    return()
  endif()
  # The rest: the slow ones and the others, each left out of the other's run.
  set(left_out "${T_SCREEN}")
  if(T_SLOW)
    set(slow_filter "${T_SLOW}")
    if(T_SCREEN)
      string(APPEND slow_filter "-${T_SCREEN}")
    endif()
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${slow_filter}" TEST_LIST ${name}_slow
      PROPERTIES TIMEOUT ${KQ5_TEST_TIMEOUT})
    kq5_label_discovered(${name}_slow ${labels} slow)
    list(APPEND left_out "${T_SLOW}")
  endif()
  if(T_BIG)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${T_BIG}" TEST_LIST ${name}_big
      PROPERTIES TIMEOUT 3600 RESOURCE_LOCK big_disk)
    kq5_label_discovered(${name}_big ${labels} slow big)
    list(APPEND left_out "${T_BIG}")
  endif()
  set(rest "")
  if(left_out)
    list(JOIN left_out ":" left_out)
    set(rest TEST_FILTER "-${left_out}")
  endif()
  gtest_discover_tests(${name} ${discovery} ${rest} TEST_LIST ${name}_rest
    PROPERTIES TIMEOUT ${KQ5_TEST_TIMEOUT})
  kq5_label_discovered(${name}_rest ${labels})
endfunction()

# Labels the tests that a discovery lists in the variable list, once CTest
# has discovered them (GoogleTest's PROPERTIES would split a list of labels).
function(kq5_label_discovered list)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${list}_labels.cmake)
  file(WRITE ${file}
    "if(${list})\n  set_tests_properties(\${${list}} PROPERTIES LABELS \"${ARGN}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
