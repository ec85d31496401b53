# What `cmake --install` puts where (GNU layout under the prefix), and the
# Debian package CPack makes of the same files. The programs find their data
# at ../share/rozeva next to themselves, so the prefix can be anything.

include(GNUInstallDirs)

set(ROZEVA_APP_ID org.rozeva.RoZeva)
# Where the screenshots in docs/screenshots are published; software centres
# show the one the metainfo names. Set it when packaging for a real site.
set(ROZEVA_SCREENSHOT_BASE_URL "https://rozeva.invalid/screenshots"
    CACHE STRING "Web folder holding the screenshots the AppStream metainfo names")

install(TARGETS rozeva rozeva-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The demo starts it from ../libexec/rozeva next to itself.
install(TARGETS rozeva-display-watch RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/rozeva)

# The six textures and the module, named as the programs open them.
install(FILES
  ${CMAKE_SOURCE_DIR}/assets/di03.bmp ${CMAKE_SOURCE_DIR}/assets/de04.bmp
  ${CMAKE_SOURCE_DIR}/assets/ze05.bmp ${CMAKE_SOURCE_DIR}/assets/re07.bmp
  ${CMAKE_SOURCE_DIR}/assets/va08.bmp ${CMAKE_SOURCE_DIR}/assets/du09.bmp
  ${CMAKE_SOURCE_DIR}/assets/ru-rudad.it
  DESTINATION ${CMAKE_INSTALL_DATADIR}/rozeva)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/rozeva.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${ROZEVA_APP_ID}.desktop)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/rozeva.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rozeva.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${ROZEVA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ROZEVA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/rozeva.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/rozeva-capture.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# `make package`: rozeva_VERSION_amd64.deb, its Depends worked out from the
# binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rozeva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ro Zeva developers <rozeva@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running real-time 3-D demo with tracker music")
set(CPACK_PACKAGE_DESCRIPTION
  "A setup dialog, then an OpenGL window that plays a tracker module and\n\
draws a textured cube, formations of cubes and extruded 3-D text under a\n\
circling light. rozeva-capture renders the same demo offline to a video.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The capture writes MP4 through ffmpeg when it is there, PNG frames else.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
# The condensed heavy face the 3-D text is drawn in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-extra)
set(CPACK_STRIP_FILES ON)
include(CPack)
