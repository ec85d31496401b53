# The demo for a web browser: the same sources as the desktop program with
# each platform folder's browser face in place of its desktop face, drawn
# through our OpenGL 1.1 layer on WebGL 1, linked with the libraries that
# scripts/build-web-deps.sh builds (ROZEVA_WEB_DEPS), and staged with the
# page and the data files as a static site in ROZEVA_SITE_DIR.

set(ROZEVA_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH
    "where make web-deps installed libopenmpt, FreeType and the GLU tessellator")
set(ROZEVA_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "the static site's folder")
set(ROZEVA_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-BoldOblique.ttf" CACHE
    FILEPATH "the face the page ships for the demo's text")

# The browser's sources (src/sources.cmake): each platform folder's browser
# face, the page's program, and the GL calls straight to the layer.
add_executable(rozeva ${ROZEVA_BROWSER_SOURCES})
target_include_directories(rozeva PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(rozeva SYSTEM PRIVATE ${ROZEVA_WEB_DEPS}/include ${ROZEVA_WEB_DEPS}/include/freetype2)
target_compile_definitions(rozeva PRIVATE ROZEVA_GL_DIRECT ROZEVA_VERSION="${PROJECT_VERSION}")
# Exceptions are caught where a thread cannot start or a path cannot be read.
target_compile_options(rozeva PRIVATE -fexceptions -O2)
target_link_libraries(rozeva PRIVATE
  ${ROZEVA_WEB_DEPS}/lib/libopenmpt.a ${ROZEVA_WEB_DEPS}/lib/libfreetype.a ${ROZEVA_WEB_DEPS}/lib/libglu_tess.a)
target_link_options(rozeva PRIVATE
  -O2 -fexceptions
  # The dialog, the message boxes and each presented frame give control
  # back to the browser and resume where they were.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=1 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','callMain'])

set(BROWSER_DATA ${CMAKE_SOURCE_DIR}/assets/di03.bmp ${CMAKE_SOURCE_DIR}/assets/de04.bmp
    ${CMAKE_SOURCE_DIR}/assets/ze05.bmp ${CMAKE_SOURCE_DIR}/assets/re07.bmp
    ${CMAKE_SOURCE_DIR}/assets/va08.bmp ${CMAKE_SOURCE_DIR}/assets/du09.bmp
    ${CMAKE_SOURCE_DIR}/assets/ru-rudad.it ${ROZEVA_FONT_FILE})
set(BROWSER_DATA_NAMES "")
foreach(file ${BROWSER_DATA})
  get_filename_component(name ${file} NAME)
  list(APPEND BROWSER_DATA_NAMES "\"${name}\"")
endforeach()
list(JOIN BROWSER_DATA_NAMES ", " BROWSER_DATA_JSON)
file(WRITE ${CMAKE_BINARY_DIR}/files.json "[${BROWSER_DATA_JSON}]\n")

add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ROZEVA_SITE_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
          ${CMAKE_SOURCE_DIR}/web/page.css ${CMAKE_SOURCE_DIR}/web/page.js ${ROZEVA_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE_DIR:rozeva>/rozeva.js
          $<TARGET_FILE_DIR:rozeva>/rozeva.wasm ${ROZEVA_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${BROWSER_DATA} ${CMAKE_BINARY_DIR}/files.json
          ${ROZEVA_SITE_DIR}/data
  DEPENDS rozeva ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.css
          ${CMAKE_SOURCE_DIR}/web/page.js
  COMMENT "Staging the site in ${ROZEVA_SITE_DIR}")
