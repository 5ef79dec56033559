# The browser build (scripts/web runs it under emcmake): the libraries come from the sysroot that
# scripts/web builds from Debian's source packages, under the names the desktop build finds them by.
set(BONESIEGE_WEB_SYSROOT "" CACHE PATH "Libraries built by scripts/web")
if(NOT EXISTS "${BONESIEGE_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "BONESIEGE_WEB_SYSROOT does not hold the browser libraries; build them with scripts/web --deps")
endif()
set(sys ${BONESIEGE_WEB_SYSROOT})

# Debian's libc++ 13 keeps the coroutine names under std::experimental (engine/time/coroutine.hpp).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# SDL2's own headers must come before the SDL 1 headers emcc always puts on the path: -I, not -isystem.
include_directories(BEFORE ${sys}/include/SDL2)
include_directories(SYSTEM ${sys}/include)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${sys}/lib/libsqlite3.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
set(BULLET_INCLUDE_DIRS ${sys}/include/bullet)
set(BULLET_LIBRARIES ${sys}/lib/libBulletDynamics.a ${sys}/lib/libBulletCollision.a ${sys}/lib/libLinearMath.a)
add_library(PkgConfig::BS_GRAPHICS INTERFACE IMPORTED)
target_link_libraries(PkgConfig::BS_GRAPHICS INTERFACE ${sys}/lib/libSDL2.a ${sys}/lib/libfreetype.a
  ${sys}/lib/libpng16.a ${sys}/lib/libz.a)
target_include_directories(PkgConfig::BS_GRAPHICS INTERFACE ${sys}/include/freetype2)
# No FFmpeg in the browser: the intro keeps its stated length (engine/video/no_video_file.cpp).
add_library(PkgConfig::BS_VIDEO INTERFACE IMPORTED)

# One build, two programs over the same libraries: the page's game, and the headless game for node.
# The renderer is linked in both (WebGL2 entry points); only the page opens a context.
set(BONESIEGE_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# Node prints what the game writes and gives it the host's files and environment as they are.
set(BONESIEGE_WEB_NODE_LINK -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node_env.js")
set(BONESIEGE_WEB_PAGE_LINK -sENVIRONMENT=web -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ENV,addRunDependency,removeRunDependency
  # SDL2's browser audio resumes its AudioContext on the first gesture with these; a file, as the
  # names' "$" does not survive CMake's and the shell's quoting.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/page_library_funcs.json)
