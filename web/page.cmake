# The browser program: app/web_main.cpp on the game libraries, linked into build-web/ as
# dogwork.js + dogwork.wasm + dogwork.data (the assets and the font), beside the page from web/.
set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
add_executable(dogwork-web ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
target_compile_options(dogwork-web PRIVATE ${DOGWORK_WARNINGS})
target_link_libraries(dogwork-web PRIVATE dwgame)
set_target_properties(dogwork-web PROPERTIES OUTPUT_NAME dogwork SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(dogwork-web PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS,addRunDependency,removeRunDependency
  -lidbfs.js
  # SDL's Web Audio output calls two helpers of emscripten's runtime from its inline script; their
  # names start with "$", which the build's shell would expand, so they are listed in a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_audio_helpers.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${web_font}@${web_font}")
# Clang warns about a few things GCC does not (the desktop build's -Werror is GCC's); those two
# kinds never mean a fault in the browser build alone.
foreach(lib dwengine dwgame dogwork-web)
  target_compile_options(${lib} PRIVATE -Wno-unused-private-field -Wno-unused-const-variable)
endforeach()
# The page and its script are copied as they are.
foreach(page_file index.html page.js)
  add_custom_command(TARGET dogwork-web POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${page_file} ${CMAKE_BINARY_DIR}/${page_file})
endforeach()
# A changed asset must repack the data file.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET dogwork-web APPEND PROPERTY LINK_DEPENDS ${web_assets} ${CMAKE_SOURCE_DIR}/web/sdl_audio_helpers.json)
