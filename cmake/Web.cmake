# The browser build (emscripten). Configured by tools/web-build:
#   emcmake cmake -S . -B build-web -DDF_WEB_DEPS=build-web/deps/prefix
# Bullet and SQLite come from DF_WEB_DEPS (built by tools/web-deps from Debian's source
# packages); glm, nlohmann-json and stb are Debian's headers, reached through the prefix's
# sysinc/ folder of links (never /usr/include itself, whose C library headers would win over
# emscripten's). Everything runs on one thread: no pthreads, so the site needs no cross-origin
# isolation and runs on any static host.

set(DF_WEB_DEPS "" CACHE PATH "Prefix of the browser build's libraries (tools/web-deps)")
if(NOT DF_WEB_DEPS OR NOT EXISTS "${DF_WEB_DEPS}/lib/libsqlite3.a")
  message(FATAL_ERROR "DF_WEB_DEPS must name the prefix tools/web-deps made (its lib/libsqlite3.a is missing)")
endif()

# The standard names libc++ 13 lacks (coroutines, bit_cast), and exceptions, which the engine's
# load errors use.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/web/compat")
# size_t is 32 bits here: hashes written for 64 bits narrow on purpose.
add_compile_options(-Wno-shorten-64-to-32)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${DF_WEB_DEPS}/sysinc")
target_compile_definitions(glm::glm INTERFACE GLM_FORCE_SILENT_WARNINGS)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${DF_WEB_DEPS}/sysinc")
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${DF_WEB_DEPS}/sysinc" "${DF_WEB_DEPS}/sysinc/stb")
target_link_libraries(PkgConfig::STB INTERFACE "${DF_WEB_DEPS}/lib/libstb.a")
# Sound: emscripten's own OpenAL (over Web Audio), headers in its sysroot.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${DF_WEB_DEPS}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${DF_WEB_DEPS}/include")
set(BULLET_INCLUDE_DIRS "${DF_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES "${DF_WEB_DEPS}/lib/libBulletDynamics.a" "${DF_WEB_DEPS}/lib/libBulletCollision.a"
  "${DF_WEB_DEPS}/lib/libLinearMath.a")

# The code that runs while data files are read (registering the classes and their field
# parsers, reading scenes, templates, levels and controllers, making and checking generated
# levels, the store and the command line) is compiled for size: it runs at start-up and at a
# level's start or end, never in a frame of play, and it is a third of the program. The frame's
# own code keeps -O3. A precompiled header is made for one level of optimisation, so these
# files go without it.
function(df_web_size_sources)
  file(GLOB_RECURSE registrations "${CMAKE_SOURCE_DIR}/src/*Registration.cpp")
  set(loaders
    engine/scene/SceneFile.cpp engine/scene/JsonFile.cpp engine/scene/Registry.cpp
    engine/scene/SceneBuilder.cpp engine/scene/json/TreeOnly.cpp
    engine/services/PathLayout.cpp engine/services/PathFile.cpp
    engine/input/ScriptedInput.cpp engine/anim/AnimJson.cpp engine/anim/AnimatorController.cpp
    engine/store/Store.cpp engine/store/StoreOpen.cpp engine/store/StoreWriter.cpp
    engine/store/WalFile.cpp engine/store/File.cpp engine/store/DataFolder.cpp
    engine/ui/Localization.cpp
    game/flow/LevelGenerator.cpp game/flow/LevelGeometry.cpp game/flow/SkinData.cpp
    app/CommandLine.cpp app/Demo.cpp app/PageQuery.cpp)
  set(files ${registrations})
  foreach(f ${loaders})
    if(NOT EXISTS "${CMAKE_SOURCE_DIR}/src/${f}")
      message(FATAL_ERROR "cmake/Web.cmake: src/${f}, compiled for size, is missing: update the list")
    endif()
    list(APPEND files "${CMAKE_SOURCE_DIR}/src/${f}")
  endforeach()
  set_source_files_properties(${files} PROPERTIES COMPILE_OPTIONS "-Os" SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The site's and the node program's targets, once the engine and game libraries exist.
function(df_web_targets)
  df_web_size_sources()
  file(GLOB gl_srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/gl/*.cpp")
  add_library(df_gl STATIC ${gl_srcs})
  target_link_libraries(df_gl PUBLIC df_engine PkgConfig::STB)

  # The app without its desktop parts: no loadable module (the browser's drawing is linked in).
  # Each program compiles the name of the asset folder it reads (packed into the site's .data
  # at /assets; the source tree's for node, which reads the real file system) itself.
  set(assets_dir_src "${CMAKE_SOURCE_DIR}/src/app/BuiltInAssets.cpp")
  file(GLOB_RECURSE app_srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/app/*.cpp")
  list(REMOVE_ITEM app_srcs "${CMAKE_SOURCE_DIR}/src/app/main.cpp" "${CMAKE_SOURCE_DIR}/src/app/BackendModule.cpp"
    "${assets_dir_src}")
  add_library(df_app STATIC ${app_srcs} "${CMAKE_SOURCE_DIR}/src/web/NoModule.cpp")
  target_link_libraries(df_app PUBLIC df_game df_engine)

  set(common_link -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)

  # The site: build-web/site/{index.html, dudeforge.js, .wasm, .data, manifest, icons}.
  set(site "${CMAKE_BINARY_DIR}/site")
  file(GLOB web_srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/web/*.cpp")
  list(REMOVE_ITEM web_srcs "${CMAKE_SOURCE_DIR}/src/web/NoModule.cpp")
  add_executable(dudeforge ${web_srcs} "${assets_dir_src}")
  target_link_libraries(dudeforge PRIVATE df_gl df_app df_game df_engine)
  target_compile_definitions(dudeforge PRIVATE DF_VERSION="${PROJECT_VERSION}" DF_ASSETS_DIR="/assets")
  set_target_properties(dudeforge PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
  # The assets as downloaded: JSON without its whitespace (tools/pack_assets.py), packed into
  # the site's .data, without what the browser never reads: the showcase scenes and the
  # desktop window's icons (the page has its own).
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(packed "${CMAKE_BINARY_DIR}/packed-assets")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/packed-assets.stamp"
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/pack_assets.py" "${CMAKE_SOURCE_DIR}/assets"
      "${packed}" --exclude showcase --exclude icons --png-only
    COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/packed-assets.stamp"
    DEPENDS ${asset_files} "${CMAKE_SOURCE_DIR}/tools/pack_assets.py"
    COMMENT "Assets for the site's download")
  add_custom_target(df_site_assets DEPENDS "${CMAKE_BINARY_DIR}/packed-assets.stamp")
  add_dependencies(dudeforge df_site_assets)
  target_link_options(dudeforge PRIVATE ${common_link}
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js -lhtml5.js
    -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,ccall] -sEXPORTED_FUNCTIONS=[_main,_DfWebStart,_DfWebSetVisible]
    "--preload-file" "${packed}@/assets")
  set_property(TARGET dudeforge APPEND PROPERTY LINK_DEPENDS "${CMAKE_BINARY_DIR}/packed-assets.stamp")
  # emscripten optimises the module before it drops the functions nothing calls any more
  # (wasm-metadce) and not after: one more pass of the same optimiser (binaryen's, which
  # emscripten brings), with the settings emscripten gives its own, takes 60 KB out.
  find_program(DF_WASM_OPT wasm-opt REQUIRED)
  add_custom_command(TARGET dudeforge POST_BUILD
    COMMAND "${DF_WASM_OPT}" --mvp-features --low-memory-unused --zero-filled-memory -O3
      "${site}/dudeforge.wasm" -o "${site}/dudeforge.wasm"
    COMMENT "Optimising the site's .wasm once more")
  # The page, its manifest and icons, copied whenever one changes.
  file(GLOB page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/web/site/*")
  set(page_copies)
  foreach(f ${page_files})
    get_filename_component(name "${f}" NAME)
    add_custom_command(OUTPUT "${site}/${name}" COMMAND ${CMAKE_COMMAND} -E copy "${f}" "${site}/${name}"
      DEPENDS "${f}")
    list(APPEND page_copies "${site}/${name}")
  endforeach()
  add_custom_target(df_site_page ALL DEPENDS ${page_copies})
  # The service worker, named after this build's files: written after the program and the page.
  add_custom_target(df_site_worker ALL
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/site_worker.py" "${site}"
    DEPENDS "${CMAKE_SOURCE_DIR}/src/web/ServiceWorker.js" "${CMAKE_SOURCE_DIR}/tools/site_worker.py"
    COMMENT "Service worker for the site")
  add_dependencies(df_site_worker dudeforge df_site_page)

  # The node program: the native command line and trace, run by CI against the native one.
  add_executable(dudeforge_node "${CMAKE_SOURCE_DIR}/src/app/main.cpp" "${assets_dir_src}")
  target_link_libraries(dudeforge_node PRIVATE df_app df_game df_engine)
  target_compile_definitions(dudeforge_node PRIVATE DF_VERSION="${PROJECT_VERSION}" DF_ASSETS_DIR="${DF_ASSETS_DIR}")
  set_target_properties(dudeforge_node PROPERTIES OUTPUT_NAME "dudeforge" SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")
  target_link_options(dudeforge_node PRIVATE ${common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    --pre-js "${CMAKE_SOURCE_DIR}/src/web/NodeWasm.js")
  set_property(TARGET dudeforge_node APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/web/NodeWasm.js")
endfunction()
