# The browser build: WebAssembly and WebGL 2 through the machine's emscripten, on the engine's GLES 3.0
# path. SDL2, SDL2_mixer, Bullet and SQLite are Debian's own sources built by scripts/web-deps into a prefix
# (BRAWL_WEB_DEPS); the header-only libraries are linked into the same prefix. `make web` sets both
# folders below.
set(BRAWL_WEB_DEPS "" CACHE PATH "The prefix scripts/web-deps built")
set(BRAWL_WEB_FONTCACHE "" CACHE PATH "The font atlas folder baked by the desktop's brawl_bake_font")
if(NOT BRAWL_WEB_DEPS OR NOT EXISTS "${BRAWL_WEB_DEPS}/.complete")
  message(FATAL_ERROR "BRAWL_WEB_DEPS must name the prefix that scripts/web-deps prints (use `make web`)")
endif()
if(NOT BRAWL_WEB_FONTCACHE OR NOT IS_DIRECTORY "${BRAWL_WEB_FONTCACHE}")
  message(FATAL_ERROR "BRAWL_WEB_FONTCACHE must name a folder the desktop's brawl_bake_font filled")
endif()

# No threads in the browser build: any static host serves it, with no cross-origin isolation headers.
add_library(Threads::Threads INTERFACE IMPORTED)

set(SDL2_DIR "${BRAWL_WEB_DEPS}/lib/cmake/SDL2")
find_package(SDL2 REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${SDL2_DIR}")
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()

# The mixer is SDL2_mixer's own source built into the same prefix (WAV and OGG only).
add_library(PkgConfig::SDL2_MIXER STATIC IMPORTED)
set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES
  IMPORTED_LOCATION "${BRAWL_WEB_DEPS}/lib/libSDL2_mixer.a"
  INTERFACE_INCLUDE_DIRECTORIES "${BRAWL_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES SDL2::SDL2)

# WebGL 2 is the GLES 3.0 API; emscripten's GL library is linked by the flags below.
add_library(OpenGL::OpenGL INTERFACE IMPORTED)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${BRAWL_WEB_DEPS}/lib/libsqlite3.a"
                                                 INTERFACE_INCLUDE_DIRECTORIES "${BRAWL_WEB_DEPS}/include")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${BRAWL_WEB_DEPS}/include/bullet")
foreach(lib BulletSoftBody BulletDynamics BulletCollision LinearMath)
  target_link_libraries(PkgConfig::BULLET INTERFACE "${BRAWL_WEB_DEPS}/lib/lib${lib}.a")
endforeach()

set(STB_INCLUDE_DIRS "${BRAWL_WEB_DEPS}/include/stb")
foreach(target nlohmann_json::nlohmann_json glm::glm PkgConfig::STB)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} INTERFACE "${BRAWL_WEB_DEPS}/include")
endforeach()

# Exceptions are caught (about twenty try blocks) with the wasm proposal, smaller and faster than
# JavaScript's; every object and the link take the same flag.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# This libc++ has only the Coroutines TS header (platform/async/Coroutine.h), which clang 14 warns of.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The page (web/index.html) beside brawl.js and brawl.wasm, and the files the game reads packed into
# brawl.data: the designer data, the font and its atlas baked on the build host. Linked to .js, not
# .html: this emscripten's own page step fails, and the page is ours anyway.
function(brawl_web_page target)
  set(font /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS
    # SDL's audio for the browser calls these from emscripten's own JavaScript library, which links
    # only what is asked for (an emscripten port of SDL would ask for them itself).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${BRAWL_SOURCE_DIR}/web/library-funcs.json"
    -sENVIRONMENT=web
    "SHELL:--pre-js ${BRAWL_SOURCE_DIR}/web/brawl-pre.js"
    # SHELL: keeps each flag with its value (CMake folds repeated link options into one).
    "SHELL:--preload-file ${BRAWL_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${BRAWL_WEB_FONTCACHE}@/fontcache"
    "SHELL:--preload-file ${font}@${font}")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # brawl.data is packed by the link, which therefore follows every packed file too.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${BRAWL_SOURCE_DIR}/assets/*" "${BRAWL_WEB_FONTCACHE}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${BRAWL_SOURCE_DIR}/web/brawl-pre.js" ${packed})
  add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy "${BRAWL_SOURCE_DIR}/web/index.html" "${CMAKE_CURRENT_BINARY_DIR}/index.html"
    DEPENDS "${BRAWL_SOURCE_DIR}/web/index.html"
    COMMENT "Copying the page beside brawl.js")
  add_custom_target(${target}_page DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/index.html")
  add_dependencies(${target} ${target}_page)
endfunction()
