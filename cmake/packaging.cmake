# The packages, made by CPack from the build's own install rules:
# - Linux: a Debian package of the kq5 tool, its man page and the stub
#   (/usr/bin, /usr/share/man/man1, /usr/share/kq5);
# - Windows: a zip. The win64 build's zip holds both builds: CPack installs
#   the win32 build tree (KQ5_WIN32_BUILD, built first) beside this one.
set(CPACK_PACKAGE_NAME kq5)
set(CPACK_PACKAGE_VERSION 0.07)
set(CPACK_PACKAGE_VENDOR "KQ5 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "KQ5 archiver: create, extract, list and test KQ5 archives")
set(CPACK_PACKAGE_CONTACT "KQ5 developers <kq5@localhost>")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  install(FILES packaging/INSTALL.txt DESTINATION .)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME kq5-0.07-windows)
    set(CPACK_INSTALL_CMAKE_PROJECTS
      "${KQ5_WIN32_BUILD};KQ5;ALL;/" "${CMAKE_BINARY_DIR};KQ5;ALL;/")
  else()
    set(CPACK_PACKAGE_FILE_NAME kq5-0.07-win32)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The libraries kq5 links, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
