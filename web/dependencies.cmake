# The browser build's libraries, under the same target names the desktop build finds, so the engine
# and game targets are defined once for both. scripts/build-web builds the prefix (DOGWORK_WEB_PREFIX):
# Box2D, Bullet, SDL2 and SQLite compiled with emscripten, plus links to the header-only packages.
if(NOT DOGWORK_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DDOGWORK_WEB_PREFIX (use scripts/build-web)")
endif()
set(web_include "${DOGWORK_WEB_PREFIX}/include")
set(web_lib "${DOGWORK_WEB_PREFIX}/lib")

# Interface targets that stand for what the desktop build finds with find_package / pkg-config.
function(dw_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}")
    set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${arg_INCLUDES}")
  endif()
  if(arg_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${arg_LIBS}")
  endif()
  if(arg_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
  endif()
endfunction()

# Headers only (the prefix's host/ folder links to the Debian packages' headers; /usr/include itself
# must never be on the path, its C library headers would replace emscripten's).
dw_web_library(glm::glm INCLUDES "${DOGWORK_WEB_PREFIX}/host")
dw_web_library(nlohmann_json::nlohmann_json INCLUDES "${DOGWORK_WEB_PREFIX}/host")
dw_web_library(fmt::fmt INCLUDES "${DOGWORK_WEB_PREFIX}/host" DEFINES FMT_HEADER_ONLY=1)
set(STB_INCLUDE_DIR "${DOGWORK_WEB_PREFIX}/host/stb")
# Compiled into the prefix.
dw_web_library(SQLite::SQLite3 INCLUDES "${web_include}" LIBS "${web_lib}/libsqlite3.a")
dw_web_library(box2d::box2d INCLUDES "${web_include}" LIBS "${web_lib}/libbox2d.a")
dw_web_library(SDL2::SDL2 INCLUDES "${web_include};${web_include}/SDL2" LIBS "${web_lib}/libSDL2.a")
set(BULLET_INCLUDE_DIRS "${web_include}/bullet")
set(BULLET_LIBRARIES "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
# OpenGL ES 3.0 is WebGL2, provided by emscripten itself.
dw_web_library(PkgConfig::GLESV2)
dw_web_library(PkgConfig::EGL)

# Exceptions are off by default in emscripten; the engine catches parse errors. WebAssembly's own
# exceptions (every current browser has them) make a smaller and faster program than emscripten's
# JavaScript ones (scripts/build-web gives emcc a cache to build their runtime libraries into).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
