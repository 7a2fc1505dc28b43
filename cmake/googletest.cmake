# GoogleTest from Debian's sources, built with this project's compiler, so the
# same test sources run natively and cross-built under Wine.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Every test gets a timeout, so a dialog that never appears fails fast.
set(KQ5_TEST_TIMEOUT 60)

# kq5_test(name SOURCES ... LIBS ...): a GoogleTest program whose tests are
# discovered when CTest runs (under Wine for the cross build).
function(kq5_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  kq5_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES TIMEOUT ${KQ5_TEST_TIMEOUT})
  target_compile_definitions(${name} PRIVATE KQ5_CORPUS_DIR="${KQ5_CORPUS_DIR}")
endfunction()
