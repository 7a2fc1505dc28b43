# kqdec.exe is one 32-bit program for both DLLs and for the Linux tool. The
# builds other than win32 take it from the win32 build tree: they build it
# there (configuring that tree with its preset first when it is not yet), so
# that every package carries the very stub that the win32 tests ran.
set(KQ5_WIN32_BUILD ${PROJECT_SOURCE_DIR}/build/win32
  CACHE PATH "The win32 build tree whose kqdec.exe the other builds take")
set(KQ5_STUB ${KQ5_WIN32_BUILD}/bin/kqdec.exe)

add_custom_command(OUTPUT ${KQ5_WIN32_BUILD}/CMakeCache.txt
  COMMAND ${CMAKE_COMMAND} --preset win32 -B ${KQ5_WIN32_BUILD}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Configuring ${KQ5_WIN32_BUILD} for kqdec.exe")
set(steps COMMAND ${CMAKE_COMMAND} --build ${KQ5_WIN32_BUILD} --target kqdec)
if(WIN32)
  # The Windows tests and the library find the stub beside the DLL.
  list(APPEND steps COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KQ5_STUB}
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kqdec.exe)
endif()
add_custom_target(kqdec ALL ${steps}
  DEPENDS ${KQ5_WIN32_BUILD}/CMakeCache.txt
  BYPRODUCTS ${KQ5_STUB}
  COMMENT "kqdec.exe from ${KQ5_WIN32_BUILD}")

# Installed where each build's programs find it: beside the DLL and kq5.exe
# on Windows, in share/kq5/ beside bin/ on Linux (kq5 looks there last).
if(WIN32)
  install(PROGRAMS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kqdec.exe DESTINATION bin)
else()
  install(PROGRAMS ${KQ5_STUB} DESTINATION share/kq5)
endif()

if(WIN32)
  # The 32-bit half of the Windows zip, built in the win32 tree, whose
  # install CPack takes in (cmake --workflow --preset windows).
  add_custom_target(win32_parts
    COMMAND ${CMAKE_COMMAND} --build ${KQ5_WIN32_BUILD} --target KQ5 kq5 kqdec kq5_import_libraries
    DEPENDS ${KQ5_WIN32_BUILD}/CMakeCache.txt
    COMMENT "The 32-bit programs in ${KQ5_WIN32_BUILD}")
endif()
