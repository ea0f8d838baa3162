# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it:
# PREFIX/bin/kv6c and kv6d, their manual pages in PREFIX/share/man/man1 (kv6c(1), kv6d(1) and
# one kv6c-COMMAND(1) per command, every docs/*.1), the shipped files that
# `kv6c --init` copies in PREFIX/share/kv6 (found beside bin/ at run time, so any prefix
# works), and the guide in PREFIX/share/doc/kv6.
include(GNUInstallDirs)
install(TARGETS kv6c kv6d RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB KV6_MANUAL_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.1)
install(FILES ${KV6_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kv6
        PATTERN ".*" EXCLUDE)
# The guide with the pictures it shows, so that its links work where it is installed; the
# README beside it links to docs/GUIDE.md and docs/kv6c.1, so the guide, its pictures and the
# manual pages' sources are there too.
set(KV6_GUIDE_FILES ${PROJECT_SOURCE_DIR}/docs/GUIDE.md ${PROJECT_SOURCE_DIR}/docs/house-gantt.png
                    ${PROJECT_SOURCE_DIR}/docs/house-page.png ${PROJECT_SOURCE_DIR}/docs/house-baseline.png)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${KV6_GUIDE_FILES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${KV6_GUIDE_FILES} ${KV6_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_PACKAGE_NAME kv6)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "single-user project-management package for an 80x25 text screen")
set(CPACK_PACKAGE_CONTACT "kv6 maintainers <kv6@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
find_program(KV6_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KV6_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libncursesw6, libtinfo6")
endif()
include(CPack)
