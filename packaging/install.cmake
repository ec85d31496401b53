# What `cmake --install` puts where (GNU layout under the prefix, the programs
# in games/ as Debian places a game's), and the Debian package CPack makes of
# the same files. The programs find their data at ../share/rozeva next to
# themselves, so the prefix can be anything.

include(GNUInstallDirs)

set(ROZEVA_APP_ID org.rozeva.RoZeva)
set(ROZEVA_INSTALL_GAMESDIR games CACHE STRING "Folder under the prefix for the two programs")
# Software centres show the screenshots the metainfo names. The project has
# no web site of its own, so by default it names none; whoever publishes
# docs/screenshots sets the web folder here and the metainfo lists two.
set(ROZEVA_SCREENSHOT_BASE_URL ""
    CACHE STRING "Web folder holding docs/screenshots; empty: the metainfo names no screenshot")
# The project's home page for software centres; empty (there is none): the
# metainfo names none and the package tells lintian why AppStream 1.0 warns.
set(ROZEVA_HOMEPAGE_URL "" CACHE STRING "The project's home page; empty: the metainfo names none")
# The package's Maintainer and the signature of its changelog. Empty: Debian's
# DEBFULLNAME and DEBEMAIL, else the checkout's git identity.
set(ROZEVA_PACKAGE_MAINTAINER ""
    CACHE STRING "Maintainer of the Debian package, 'Name <address>'")

install(TARGETS rozeva rozeva-capture RUNTIME DESTINATION ${ROZEVA_INSTALL_GAMESDIR})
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
set(ROZEVA_SCREENSHOTS "")
if(ROZEVA_SCREENSHOT_BASE_URL)
  string(CONCAT ROZEVA_SCREENSHOTS
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The tumbling cube</caption>\n"
    "      <image>${ROZEVA_SCREENSHOT_BASE_URL}/order-04-tumbling-cube.png</image>\n"
    "    </screenshot>\n"
    "    <screenshot>\n"
    "      <caption>The setup dialog</caption>\n"
    "      <image>${ROZEVA_SCREENSHOT_BASE_URL}/setup-dialog.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
set(ROZEVA_HOMEPAGE "")
if(ROZEVA_HOMEPAGE_URL)
  set(ROZEVA_HOMEPAGE "  <url type=\"homepage\">${ROZEVA_HOMEPAGE_URL}</url>\n")
else()
  # Only AppStream 1.0 (Debian 13) warns of it; the lintian of a release
  # with an older one does not know the tag and refuses its override.
  execute_process(COMMAND appstreamcli --version OUTPUT_VARIABLE appstream_version ERROR_QUIET)
  string(REGEX MATCH "[0-9]+\\.[0-9.]+" appstream_version "${appstream_version}")
  if(appstream_version VERSION_GREATER_EQUAL 1.0)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME rozeva)
  endif()
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/rozeva.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${ROZEVA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ROZEVA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The maintainer: as set, else as a Debian packager's environment names them,
# else as the checkout's commits do.
set(ROZEVA_MAINTAINER "${ROZEVA_PACKAGE_MAINTAINER}")
if(NOT ROZEVA_MAINTAINER AND DEFINED ENV{DEBEMAIL})
  if("$ENV{DEBEMAIL}" MATCHES "<")
    set(ROZEVA_MAINTAINER "$ENV{DEBEMAIL}")
  elseif(DEFINED ENV{DEBFULLNAME})
    set(ROZEVA_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(ROZEVA_MAINTAINER "The Ro Zeva developers <$ENV{DEBEMAIL}>")
  endif()
endif()
if(NOT ROZEVA_MAINTAINER)
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} config user.name
    OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} config user.email
    OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_name AND git_email)
    set(ROZEVA_MAINTAINER "${git_name} <${git_email}>")
  endif()
endif()
if(NOT ROZEVA_MAINTAINER)
  # No address to sign with: lintian refuses this host, so a package made
  # with it shows at once that ROZEVA_PACKAGE_MAINTAINER was not set.
  set(ROZEVA_MAINTAINER "The Ro Zeva developers <rozeva@localhost>")
  message(STATUS "Package maintainer: none found; set ROZEVA_PACKAGE_MAINTAINER before `make package`")
endif()

# Documents and manual pages go in compressed, as Debian has them: gzip -9
# without a name or time stamp, so every build makes the same bytes.
execute_process(COMMAND date -u -R -d "${ROZEVA_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE ROZEVA_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(compressed_docs)
foreach(doc packaging/rozeva.6 packaging/rozeva-capture.6 ${CMAKE_BINARY_DIR}/packaging/changelog)
  get_filename_component(name ${doc} NAME)
  get_filename_component(source ${doc} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${name}.gz
    COMMAND gzip -9 -n -c ${source} > ${CMAKE_BINARY_DIR}/packaging/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_BINARY_DIR}/packaging/rozeva.6.gz ${CMAKE_BINARY_DIR}/packaging/rozeva-capture.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/rozeva)

# `make package`: rozeva_VERSION_amd64.deb, its Depends worked out from the
# binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rozeva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ROZEVA_MAINTAINER}")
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
