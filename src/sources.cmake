# The program's sources by where they run, for the desktop build
# (CMakeLists.txt) and the browser build (web/browser_build.cmake). Every
# build takes the shared sources and one face of the platform layer.

# The demo, its frame, the bitmap loader, the OpenGL 1.1 layer and the frame
# stage the capture and the page draw on: code every build runs. A new folder
# of such code under src/ joins this list.
file(GLOB_RECURSE ROZEVA_PROGRAM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/demo/*.cpp ${CMAKE_SOURCE_DIR}/src/frame/*.cpp
  ${CMAKE_SOURCE_DIR}/src/image/*.cpp ${CMAKE_SOURCE_DIR}/src/gl/*.cpp
  ${CMAKE_SOURCE_DIR}/src/stage/*.cpp)
# How the programs' GL calls reach a renderer: through gl_calls.cpp to
# libGL or the layer as chosen at run time, or straight to the layer under
# the real gl* names (ROZEVA_GL_DIRECT). A build takes one of the two.
set(ROZEVA_GL_ROUTED_CALLS ${CMAKE_SOURCE_DIR}/src/gl/gl_calls.cpp)
set(ROZEVA_GL_REAL_NAMES ${CMAKE_SOURCE_DIR}/src/gl/real_gl_names.cpp)
list(REMOVE_ITEM ROZEVA_PROGRAM_SOURCES ${ROZEVA_GL_ROUTED_CALLS} ${ROZEVA_GL_REAL_NAMES})

# The platform layer: the code at the top of each folder serves both faces;
# each folder's desktop/ and browser/ hold its two faces.
file(GLOB ROZEVA_PLATFORM_SHARED_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*/*.cpp)
file(GLOB ROZEVA_DESKTOP_FACE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*/desktop/*.cpp)
file(GLOB ROZEVA_BROWSER_FACE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*/browser/*.cpp)

# The offline renderer's parts (a desktop program; its entry is main.cpp)
# and the page's program (with its entry).
file(GLOB ROZEVA_CAPTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/capture/*.cpp)
list(REMOVE_ITEM ROZEVA_CAPTURE_SOURCES ${CMAKE_SOURCE_DIR}/src/capture/main.cpp)
file(GLOB ROZEVA_PAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/browser/*.cpp)

# The desktop's program and the browser's: the shared sources and one face,
# in the order of their paths.
set(ROZEVA_DESKTOP_SOURCES ${ROZEVA_PROGRAM_SOURCES} ${ROZEVA_PLATFORM_SHARED_SOURCES}
    ${ROZEVA_DESKTOP_FACE_SOURCES})
list(SORT ROZEVA_DESKTOP_SOURCES)
set(ROZEVA_BROWSER_SOURCES ${ROZEVA_PROGRAM_SOURCES} ${ROZEVA_PLATFORM_SHARED_SOURCES}
    ${ROZEVA_BROWSER_FACE_SOURCES} ${ROZEVA_PAGE_SOURCES} ${ROZEVA_GL_REAL_NAMES})
list(SORT ROZEVA_BROWSER_SOURCES)
