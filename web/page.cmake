# The browser program: app/web_main.cpp on the game libraries, linked into build-web/ as
# dogwork.js + dogwork.wasm + dogwork.data (the assets and the font), beside the page from web/.
set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# The page ships the font cut down to the letters, punctuation and symbols of Western European text,
# without hinting (the engine's rasteriser ignores it): about 50 KB in place of 760 KB. fonttools'
# pyftsubset comes from Debian; without it the whole font is shipped.
find_program(PYFTSUBSET pyftsubset)
if(PYFTSUBSET)
  set(web_font_file ${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf)
  add_custom_command(OUTPUT ${web_font_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
    COMMAND ${PYFTSUBSET} ${web_font} --output-file=${web_font_file} --no-hinting --no-recalc-timestamp
      "--layout-features=*" "--unicodes=U+0020-007E,U+00A0-017F,U+2010-205E,U+20A0-20BF,U+2122,U+2190-2193,U+25A0-25FF,U+2605,U+2606,U+2713,U+2714,U+2717,U+FFFD"
    DEPENDS ${web_font})
  add_custom_target(dogwork-font DEPENDS ${web_font_file})
else()
  message(STATUS "pyftsubset not found (Debian package fonttools): the browser build ships the whole font")
  set(web_font_file ${web_font})
endif()
add_executable(dogwork-web ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
target_compile_options(dogwork-web PRIVATE ${DOGWORK_WARNINGS})
target_link_libraries(dogwork-web PRIVATE dwgame)
set_target_properties(dogwork-web PROPERTIES OUTPUT_NAME dogwork SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(dogwork-web PRIVATE
  # WebGL 2 as it is: every vertex array lives in a buffer, so the emulation of client-side arrays
  # (FULL_ES3) would only cost time in each draw; no extension is used, so none is switched on at
  # start (that asked the browser for each of some thirty, ~70 ms before the first frame); GL errors
  # are not read, so they are not tracked.
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0 -sGL_TRACK_ERRORS=0
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS,addRunDependency,removeRunDependency
  -lidbfs.js
  # SDL's Web Audio output calls two helpers of emscripten's runtime from its inline script; their
  # names start with "$", which the build's shell would expand, so they are listed in a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_audio_helpers.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${web_font_file}@${web_font}")
# Clang warns about a few things GCC does not (the desktop build's -Werror is GCC's); those two
# kinds never mean a fault in the browser build alone.
foreach(lib dwengine dwgame dogwork-web)
  target_compile_options(${lib} PRIVATE -Wno-unused-private-field -Wno-unused-const-variable)
endforeach()
# The page, its script and the app manifest are copied as they are, whenever they change
# (scripts/build-web adds the icons, the service worker and the compressed copies).
set(page_copies)
foreach(page_file index.html page.js manifest.webmanifest)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page_file} ${CMAKE_BINARY_DIR}/${page_file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${page_file})
  list(APPEND page_copies ${CMAKE_BINARY_DIR}/${page_file})
endforeach()
add_custom_target(dogwork-page DEPENDS ${page_copies})
add_dependencies(dogwork-web dogwork-page)
if(TARGET dogwork-font)
  add_dependencies(dogwork-web dogwork-font)
endif()
# A changed asset must repack the data file.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET dogwork-web APPEND PROPERTY LINK_DEPENDS ${web_assets} ${web_font_file}
  ${CMAKE_SOURCE_DIR}/web/sdl_audio_helpers.json)
