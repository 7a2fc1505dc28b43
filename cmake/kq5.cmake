# Settings shared by every target of the project.

# Japanese texts are UTF-8 in the sources and Shift-JIS (code page 932) in the
# binaries, so that the library holds the exact bytes the system shows.
# (GCC only: clang, used for the fuzz target, knows no other execution
# character set than UTF-8.)
set(KQ5_COMPILE_OPTIONS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KQ5_COMPILE_OPTIONS -fexec-charset=CP932)
endif()

# CI builds turn the project's own warnings into errors (not those of the
# third-party sources, such as GoogleTest's, which take their own flags).
if(KQ5_WERROR)
  list(APPEND KQ5_COMPILE_OPTIONS -Werror)
endif()

if(KQ5_SANITIZE)
  list(APPEND KQ5_COMPILE_OPTIONS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KQ5_SANITIZE_THREAD)
  # The coder's parse workers and lanes; GoogleTest is built with it too, so
  # that its locks are seen.
  if(KQ5_SANITIZE)
    message(FATAL_ERROR "KQ5_SANITIZE_THREAD and KQ5_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The shared test corpus beside the project (read in place, never copied).
# A checkout elsewhere than beside shared/ finds the workplace's copy.
set(corpus_default ${PROJECT_SOURCE_DIR}/../shared/corpus)
if(NOT EXISTS ${corpus_default} AND EXISTS /work/shared/corpus)
  set(corpus_default /work/shared/corpus)
endif()
set(KQ5_CORPUS_DIR ${corpus_default} CACHE PATH "Compression test corpus")
if(NOT EXISTS ${KQ5_CORPUS_DIR}/canterbury)
  message(WARNING "No test corpus at ${KQ5_CORPUS_DIR}: set KQ5_CORPUS_DIR")
endif()

if(WIN32)
  # Both DLLs stand in one folder: the 64-bit one carries "64" in its name.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KQ5_DLL_NAME KQ5_64.DLL)
    set(KQ5_WINEARCH win64)
  else()
    set(KQ5_DLL_NAME KQ5.DLL)
    set(KQ5_WINEARCH win32)
  endif()
  # The programs that load the library by its file name (tests, hosts).
  add_compile_definitions(KQ5_DLL_NAME="${KQ5_DLL_NAME}")
endif()

if(CMAKE_CROSSCOMPILING)
  # Cross-built programs run under Wine through a wrapper that carries the
  # Wine settings and the prefix inside this build tree (wine-env.sh, which
  # scripts/wine-session.sh reads too).
  configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-env.sh.in ${CMAKE_BINARY_DIR}/wine-env.sh @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

if(WIN32)
  # Everything links the C and C++ runtimes statically: the DLL and the
  # programs import only system DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501)
endif()

# A static library of the project: its sources, the project's warnings and
# code page, and the include root src/.
function(kq5_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${KQ5_COMPILE_OPTIONS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

function(kq5_executable name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${KQ5_COMPILE_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()

# CTest labels: "unit" for the GoogleTest programs' tests (cmake/googletest.cmake),
# "tool" for the scripts that drive a program end to end, "slow" for those of
# either that take seconds, and "wine" beside them for every test of a cross
# build, which runs under Wine.
if(CMAKE_CROSSCOMPILING)
  set(KQ5_PLATFORM_LABELS wine)
else()
  set(KQ5_PLATFORM_LABELS "")
endif()

# Labels every test added so far in the calling directory with kind (and
# wine in a cross build); those of them named after SLOW get "slow" too.
function(kq5_label_tests kind)
  cmake_parse_arguments(L "" "" "SLOW" ${ARGN})
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    set_property(TEST ${test} APPEND PROPERTY LABELS ${kind} ${KQ5_PLATFORM_LABELS})
  endforeach()
  foreach(test ${L_SLOW})
    if(test IN_LIST tests)
      set_property(TEST ${test} APPEND PROPERTY LABELS slow)
    endif()
  endforeach()
endfunction()
